#include "importexport/CommandDialogs.h"

#include "appearance/FileChooser.h"
#include "appearance/WindowSheet.h"
#include "platform/FileReveal.h"

#include <QApplication>
#include <QFileInfo>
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
    return FileChooser::saveFile(window(), title, proposedPath, filter, suffix);
}

std::optional<QString> FileDialogs::chooseDirectory(const QString &title, const QString &message,
                                                    const QString &prompt,
                                                    const QString &startDirectory)
{
    return FileChooser::folder(window(), title, startDirectory, prompt, message);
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
