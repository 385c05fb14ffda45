#include "importexport/WorkProgressDialog.h"
#include "importexport/BackgroundWork.h"

#include "support/Waits.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <gtest/gtest.h>

#include <atomic>

namespace {

QPointer<QProgressDialog> shownProgress()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QProgressDialog *>(widget))
            return dialog;
    }
    return nullptr;
}

} // namespace

// Work that goes before it finishes, as when whoever started it closes,
// takes its progress dialog along: nothing is left on screen asking a work
// that is no longer there.
TEST(WorkProgressDialog, GoesWithWorkThatEndsUnfinished)
{
    auto work = std::make_unique<BackgroundWork>();
    std::atomic_bool reported = false;
    ASSERT_TRUE(work->start([&reported](const BackgroundWork::Progress &progress) {
        for (int done = 0; progress(done, 1000); done = (done + 1) % 1000)
            reported = true;
    }));
    WorkProgressDialog::show(*work, QStringLiteral("Esportazione…"), 0);
    const QPointer<QProgressDialog> dialog = shownProgress();
    ASSERT_TRUE(dialog);
    ASSERT_EVENTUALLY(reported && dialog->maximum() == 1000);

    work.reset(); // stops the work and waits for its thread
    ASSERT_EVENTUALLY(!dialog);
}
