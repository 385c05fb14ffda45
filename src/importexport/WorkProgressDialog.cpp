#include "importexport/WorkProgressDialog.h"

#include "importexport/BackgroundWork.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QTimer>

namespace WorkProgressDialog {

void show(BackgroundWork &work, const QString &label, int delayMs)
{
    auto *dialog =
            new QProgressDialog(label, QApplication::translate("WorkProgressDialog", "Annulla"), 0,
                                0, QApplication::activeWindow());
    // The label may name a note: its text is shown as it is, never as markup.
    auto *text = new QLabel(label, dialog);
    text->setTextFormat(Qt::PlainText);
    dialog->setLabel(text);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(delayMs);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setValue(0);
    QObject::connect(dialog, &QProgressDialog::canceled, &work, &BackgroundWork::cancel);
    auto *poll = new QTimer(dialog);
    // Asked only while the work is there.
    QObject::connect(poll, &QTimer::timeout, &work, [dialog, &work] {
        if (work.total() > 0) {
            dialog->setMaximum(work.total());
            dialog->setValue(work.done());
        }
    });
    poll->start(100);
    // Hidden at once, before anything that reports the outcome opens a
    // dialog of its own (whose event loop would otherwise still show this
    // one), and deleted once the event loop is back: the news may come while
    // the dialog is updating its own bar, which lets events through. Work
    // that goes before it finishes (its owner closed) takes the dialog along.
    const auto close = [dialog, poll] {
        poll->stop();
        dialog->reset(); // nor does its own timer show it later
        dialog->hide();
        dialog->deleteLater();
    };
    QObject::connect(&work, &BackgroundWork::finished, dialog, close, Qt::SingleShotConnection);
    QObject::connect(&work, &QObject::destroyed, dialog, close);
}

} // namespace WorkProgressDialog
