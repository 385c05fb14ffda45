#include "ShellFixture.h"

#include "app/MainToolbar.h"
#include "support/Waits.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPalette>
#include <QTest>
#include <QToolButton>

namespace {

// A column of the bar's pixels, x points from its left edge.
QList<QRgb> column(QWidget *bar, int x)
{
    const QImage image = bar->grab().toImage();
    QList<QRgb> pixels;
    for (int y = 0; y < image.height(); ++y)
        pixels.append(image.pixel(x, y));
    return pixels;
}

} // namespace

// The toolbar draws its backdrop as any toolbar of a main window does, and
// follows its palette and size however often it is drawn: the backdrop it
// keeps is drawn anew for a new look.
TEST_F(ShellTest, TheToolbarDrawsTheBackdropOfAnyToolbarForItsPaletteAndSize)
{
    QMainWindow window;
    auto *bar = new MainToolbar(*navigation, &window);
    window.addToolBar(bar);
    // An empty bar of the same style, size and palette to compare with.
    QMainWindow plainWindow;
    auto *plain = new QToolBar(&plainWindow);
    plain->setMovable(false);
    plain->setFloatable(false);
    plainWindow.addToolBar(plain);

    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(0x30, 0x2c, 0x28));
    dark.setColor(QPalette::Button, QColor(0x40, 0x3a, 0x36));
    struct Case
    {
        const char *look;
        int width;
        QPalette palette;
    };
    const QList<Case> cases = {
            {"light", 900, window.palette()},
            {"dark", 900, dark},
            {"dark and wider", 1400, dark},
            {"light again", 1400, window.palette()},
    };
    for (const Case &c : cases) {
        for (QMainWindow *each : {&window, &plainWindow}) {
            each->setPalette(c.palette);
            each->resize(c.width, 300);
            each->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(each));
        }
        bar->setPalette(c.palette);
        plain->setPalette(c.palette);
        plain->setFixedHeight(bar->height());
        ASSERT_EVENTUALLY(plain->size() == bar->size());
        ASSERT_EQ(bar->width(), c.width) << c.look;
        // Drawn twice, the second time from what the first kept.
        for (int round = 0; round < 2; ++round) {
            // Between the bar's buttons and its search field, the second
            // beyond where a narrower bar ends.
            const int search = bar->searchField()->mapTo(bar, QPoint()).x();
            for (const int x : {bar->dashboardButton()->geometry().right() + 20, search - 10})
                EXPECT_EQ(column(bar, x), column(plain, x)) << c.look << " " << round << " " << x;
        }
    }
}
