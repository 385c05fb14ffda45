#include "pdf/PDFDialogs.h"

#include "appearance/QuestionSheet.h"
#include "appearance/WindowSheet.h"
#include "pdf/PDFImportJob.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace PDFDialogs {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PDFDialogs", text);
}

void openSheet(QDialog *dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    WindowSheet::adopt(dialog);
    dialog->open();
}

} // namespace

QDialog *openRename(QWidget *parent, const QString &title,
                    std::function<void(const QString &)> rename)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("pdfRename"));
    dialog->setWindowTitle(tr("Rinomina il PDF"));

    auto *heading = new QLabel(tr("Rinomina il PDF"), dialog);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignHCenter);
    auto *field = new QLineEdit(title, dialog);
    field->setObjectName(QStringLiteral("pdfRenameField"));
    field->setPlaceholderText(tr("Titolo"));
    field->setMinimumWidth(260);
    field->selectAll();
    auto *cancel = new QPushButton(tr("Annulla"), dialog);
    auto *confirm = new QPushButton(tr("Rinomina"), dialog);
    confirm->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    auto *layout = new QVBoxLayout(dialog);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addWidget(field);
    layout->addLayout(buttons);

    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog,
                     [dialog, field, rename = std::move(rename)] {
                         if (rename)
                             rename(field->text());
                         dialog->accept();
                     });
    openSheet(dialog);
    field->setFocus();
    return dialog;
}

QString deleteTitle(const QString &title)
{
    return tr("Eliminare “%1”?").arg(title);
}

QuestionSheet *openDelete(QWidget *parent, const QString &title, std::function<void()> remove)
{
    auto *box = new QuestionSheet(parent);
    box->setObjectName(QStringLiteral("pdfDelete"));
    box->setText(deleteTitle(title));
    box->setInformativeText(tr("Il file va nel Cestino di questo computer."));
    box->addButton(tr("Annulla"), QuestionSheet::Role::Cancel);
    QPushButton *confirm = box->addButton(tr("Elimina"), QuestionSheet::Role::Destructive);
    QObject::connect(confirm, &QPushButton::clicked, box, [remove = std::move(remove)] {
        if (remove)
            remove();
    });
    box->ask();
    return box;
}

QMessageBox *openFailure(QWidget *parent, const QString &title, const QString &message)
{
    auto *box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("pdfFailure"));
    box->setInformativeText(message);
    // Room for a file name on one line.
    if (auto *text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        text->setMinimumWidth(320);
    openSheet(box);
    return box;
}

QMessageBox *openImportProblems(QWidget *parent, const PDFImportReport &report)
{
    const std::optional<QString> title = report.problemTitle();
    if (!title)
        return nullptr;
    QMessageBox *box = openFailure(parent, *title, report.problemLines().join(u'\n'));
    box->setObjectName(QStringLiteral("pdfImportProblems"));
    return box;
}

void follow(PDFImportJob *job, QWidget *parent, qint64 minimumBytes)
{
    QPointer<QWidget> owner(parent);
    QPointer<QProgressDialog> progress;
    if (minimumBytes < 0)
        minimumBytes = PDFImportCopy::progressShownFromBytes;
    if (job->totalBytes() >= minimumBytes) {
        progress = new QProgressDialog(tr("Copio i PDF nella cartella di Plumora…"),
                                       tr("Interrompi"), 0, 1000, parent);
        progress->setObjectName(QStringLiteral("pdfImportProgress"));
        progress->setWindowTitle(tr("Importazione dei PDF"));
        progress->setWindowModality(Qt::NonModal);
        progress->setAttribute(Qt::WA_DeleteOnClose);
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        progress->setMinimumDuration(0);
        progress->setValue(0);
        QObject::connect(progress, &QProgressDialog::canceled, job, &PDFImportJob::cancel);
        QObject::connect(job, &PDFImportJob::progress, progress,
                         [progress](qint64 done, qint64 total) {
                             if (total > 0)
                                 progress->setValue(int(done * 1000 / total));
                         });
        progress->show();
    }
    QObject::connect(job, &PDFImportJob::finished, job,
                     [owner, progress](const PDFImportReport &report) {
                         if (progress)
                             progress->close();
                         if (owner)
                             openImportProblems(owner, report);
                     });
}

} // namespace PDFDialogs
