#include "appearance/WindowSheet.h"
#include "importexport/CommandDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Once a question shows in window with the focus inside it, notes whether
// it is a sheet of window and presses key where the focus is.
void pressInNextQuestion(QWidget &window, Qt::Key key, bool *asSheet)
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &window, key, asSheet] {
        QMessageBox *shown = nullptr;
        for (QMessageBox *box : window.findChildren<QMessageBox *>()) {
            if (box->isVisible())
                shown = box;
        }
        QWidget *focus = QApplication::focusWidget();
        if (!shown || !focus || !shown->isAncestorOf(focus))
            return;
        poll->stop();
        poll->deleteLater();
        *asSheet = !shown->isWindow() && WindowSheet::of(shown);
        QTest::keyClick(focus, key);
    });
    poll->start(10);
}

} // namespace

// The questions and notices of imports and exports are sheets of the window
// in front, answered from the keyboard.
TEST(FileDialogs, AskAndTellInSheetsOfTheWindowInFront)
{
    QWidget window;
    window.resize(900, 600);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    FileDialogs dialogs;

    struct Case
    {
        Qt::Key key;
        bool confirmed;
    };
    for (const Case c : {Case{Qt::Key_Escape, false}, Case{Qt::Key_Return, true}}) {
        bool asSheet = false;
        pressInNextQuestion(window, c.key, &asSheet);
        EXPECT_EQ(dialogs.confirm(QStringLiteral("Esportare 3 note?"), QString(),
                                  QStringLiteral("Esporta")),
                  c.confirmed)
                << c.key;
        EXPECT_TRUE(asSheet) << c.key;
    }

    bool asSheet = false;
    pressInNextQuestion(window, Qt::Key_Return, &asSheet);
    dialogs.showFailure(QStringLiteral("Esportazione non riuscita"),
                        QStringLiteral("La cartella non è scrivibile."));
    EXPECT_TRUE(asSheet);
    EXPECT_TRUE(window.findChildren<QMessageBox *>().isEmpty());
}
