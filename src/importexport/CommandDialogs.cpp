#include "importexport/CommandDialogs.h"

#include "appearance/WindowSheet.h"
#include "platform/FileReveal.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

QWidget *window()
{
    return QApplication::activeWindow();
}

// Both lines of a message box show their text as it is.
void showPlain(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    for (auto *label : box.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
}

void alert(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, title, QMessageBox::Ok, window());
    box.setInformativeText(text);
    showPlain(box);
    WindowSheet::adopt(&box);
    box.exec();
}

} // namespace

std::optional<QString> FileDialogs::saveFile(const QString &title, const QString &proposedPath,
                                             const QString &filter, const QString &suffix)
{
    QFileDialog dialog(window(), title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    const QFileInfo proposed(proposedPath);
    dialog.setDirectory(proposed.absolutePath());
    dialog.selectFile(proposed.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> FileDialogs::chooseDirectory(const QString &title, const QString &message,
                                                    const QString &prompt,
                                                    const QString &startDirectory)
{
    QFileDialog dialog(window(), title, startDirectory);
    // Qt's own dialog, which can show the message under the file list.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, prompt);
    if (!message.isEmpty()) {
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
            auto *label = new QLabel(message, &dialog);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

bool FileDialogs::confirm(const QString &title, const QString &message, const QString &accept)
{
    QMessageBox box(QMessageBox::Question, title, title, QMessageBox::NoButton, window());
    box.setInformativeText(message);
    QPushButton *go = box.addButton(accept, QMessageBox::AcceptRole);
    box.addButton(QApplication::translate("CommandDialogs", "Annulla"), QMessageBox::RejectRole);
    box.setDefaultButton(go);
    showPlain(box);
    WindowSheet::adopt(&box);
    box.exec();
    return box.clickedButton() == go;
}

void FileDialogs::showFailure(const QString &title, const QString &description)
{
    alert(QMessageBox::Warning, title, description);
}

void FileDialogs::showNotice(const QString &title, const QString &text)
{
    alert(QMessageBox::Information, title, text);
}

void FileDialogs::reveal(const QStringList &paths)
{
    FileReveal::reveal(paths);
}
