#include "ShellFixture.h"

#include "app/MainToolbar.h"
#include "app/SearchHandOver.h"
#include "support/Waits.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPalette>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace {

// A column of the bar's pixels, x points from its left edge.
QList<QRgb> column(QWidget *bar, int x)
{
    const QImage image = bar->grab().toImage();
    const int pixelX = qRound(x * image.devicePixelRatio());
    QList<QRgb> pixels;
    for (int y = 0; y < image.height(); ++y)
        pixels.append(image.pixel(pixelX, y));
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

// In a large library the search field's text reaches the store once the
// store has looked through the notes for it, a step a turn: the field keeps
// what was typed meanwhile, each text typed is handed over, and a search set
// from elsewhere while a text waits holds.
TEST_F(ShellTest, TheSearchFieldHandsItsTextOverOnceTheNotesAreLookedThrough)
{
    QList<Note> notes;
    for (int i = 0; i < 60'000; ++i) {
        const QString title =
                i % 3 ? QStringLiteral("Lista %1").arg(i) : QStringLiteral("Spesa %1").arg(i);
        notes.append(fixture::note(1000 + i, title, fixture::at(9, i % 60)));
    }
    store->setNotes(notes);
    const auto titled = [&notes](const QString &text) {
        return std::count_if(notes.cbegin(), notes.cend(),
                             [&](const Note &note) { return note.title.contains(text); });
    };
    MainToolbar bar(*navigation);
    bar.searchHandOver()->setStep(std::chrono::nanoseconds(0));
    QLineEdit *field = bar.searchField();

    QTest::keyClicks(field, QStringLiteral("Spesa"));
    EXPECT_EQ(store->searchText(), QString()) << "the look takes more than one turn";
    bar.refresh();
    EXPECT_EQ(field->text(), QStringLiteral("Spesa")) << "what was typed stays meanwhile";
    ASSERT_EVENTUALLY_EQ(store->searchText(), QStringLiteral("Spesa"));
    EXPECT_EQ(store->filteredNoteIDs().size(), 20'000);

    QTest::keyClicks(field, QStringLiteral(" 3"));
    ASSERT_EVENTUALLY_EQ(store->searchText(), QStringLiteral("Spesa 3"));
    EXPECT_EQ(store->filteredNoteIDs().size(), titled(QStringLiteral("Spesa 3")));

    // A text that waits gives way to a search cleared from elsewhere.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("L"));
    ASSERT_EQ(bar.searchHandOver()->text(), QStringLiteral("L"));
    ASSERT_EQ(store->searchText(), QStringLiteral("Spesa 3"));
    store->setSearchText(QString());
    EXPECT_EQ(bar.searchHandOver()->text(), QString());
    bar.refresh();
    EXPECT_EQ(field->text(), QString());
    QTest::keyClicks(field, QStringLiteral("Lista 9"));
    ASSERT_EVENTUALLY_EQ(store->searchText(), QStringLiteral("Lista 9"));
    EXPECT_EQ(store->filteredNoteIDs().size(), titled(QStringLiteral("Lista 9")));
}
