#include "appearance/SearchKey.h"

#include "support/Waits.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A window of a page with its search field and a panel inside it with its
// own, as the board and its quick look are; an unmarked field beside them.
struct SearchWindow
{
    QWidget window;
    QLineEdit *pageSearch = new QLineEdit(&window);
    QPushButton *pageButton = new QPushButton(QStringLiteral("Pagina"), &window);
    QWidget *panel = new QWidget(&window);
    QLineEdit *panelSearch = new QLineEdit(panel);
    QPushButton *panelButton = new QPushButton(QStringLiteral("Pannello"), panel);
    QLineEdit *title = new QLineEdit(&window);

    SearchWindow()
    {
        auto *column = new QVBoxLayout(&window);
        column->addWidget(pageSearch);
        column->addWidget(pageButton);
        column->addWidget(panel);
        column->addWidget(title);
        auto *panelColumn = new QVBoxLayout(panel);
        panelColumn->addWidget(panelSearch);
        panelColumn->addWidget(panelButton);
        SearchKey::mark(pageSearch);
        SearchKey::mark(panelSearch);
        SearchKey::install(&window);
        pageSearch->setText(QStringLiteral("viaggio"));
        window.show();
        window.activateWindow();
    }

    static void pressCtrlF(QWidget *from)
    {
        from->setFocus();
        QTest::keyClick(from, Qt::Key_F, Qt::ControlModifier);
    }
};

} // namespace

TEST(SearchKey, CtrlFGoesToTheSearchFieldNearestTheFocus)
{
    SearchWindow shown;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));

    // From the panel: the panel's own field.
    shown.pressCtrlF(shown.panelButton);
    ASSERT_EVENTUALLY(shown.panelSearch->hasFocus());

    // From the page: the page's field, its text selected to be typed over.
    shown.pressCtrlF(shown.pageButton);
    ASSERT_EVENTUALLY(shown.pageSearch->hasFocus());
    EXPECT_EQ(shown.pageSearch->selectedText(), QStringLiteral("viaggio"));

    // From a field that is no search field, and with the panel's field
    // hidden: the page's.
    shown.panelSearch->hide();
    shown.pressCtrlF(shown.panelButton);
    ASSERT_EVENTUALLY(shown.pageSearch->hasFocus());
    shown.pressCtrlF(shown.title);
    ASSERT_EVENTUALLY(shown.pageSearch->hasFocus());

    // No search field shown: the focus stays where it is.
    shown.pageSearch->hide();
    shown.pressCtrlF(shown.title);
    QApplication::processEvents();
    EXPECT_TRUE(shown.title->hasFocus());
    EXPECT_EQ(SearchKey::nearest(&shown.window), nullptr);
}
