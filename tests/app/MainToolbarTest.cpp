#include "ShellFixture.h"

#include "app/MainToolbar.h"
#include "app/SearchHandOver.h"
#include "appearance/Theme.h"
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

// The toolbar is drawn flat in the window's background with a hairline of
// the divider along its bottom, as the program's own bars are, not with the
// style's gradient; and so for every palette and width.
TEST_F(ShellTest, TheToolbarIsDrawnFlatInThePalettesBackground)
{
    QMainWindow window;
    auto *bar = new MainToolbar(*navigation, &window);
    window.addToolBar(bar);
    struct Case
    {
        const char *look;
        int width;
        Palette palette;
    };
    const QList<Case> cases = {
            {"light", 900, Palette::qLight()},
            {"dark", 900, Palette::qDark()},
            {"dark and wider", 1400, Palette::qDark()},
            {"light again", 1400, Palette::qLight()},
    };
    for (const Case &c : cases) {
        PaletteEnvironment::set(&window, c.palette);
        window.resize(c.width, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        bar->refresh();
        ASSERT_EVENTUALLY(bar->width() == c.width);
        // Past the dashboard button, where no control lies: the bar's own
        // pixels (a narrow bar leaves only the room between its items).
        const QList<QWidget *> controls =
                bar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        int x = bar->dashboardButton()->geometry().right() + 1;
        while (std::any_of(controls.cbegin(), controls.cend(), [x](const QWidget *control) {
            return control->isVisible() && control->width() > 0 && control->geometry().left() <= x
                   && control->geometry().right() >= x;
        }))
            ++x;
        ASSERT_LT(x, bar->width()) << c.look;
        const QList<QRgb> pixels = column(bar, x);
        // The hairline is one point high, however many pixels that is.
        const qsizetype hairline = qRound(bar->devicePixelRatioF());
        ASSERT_GT(pixels.size(), 2 * hairline);
        for (qsizetype y = 0; y < pixels.size() - hairline; ++y)
            ASSERT_EQ(QColor(pixels.at(y)).rgb(), c.palette.background.rgb())
                    << c.look << " y " << y;
        EXPECT_NE(QColor(pixels.last()).rgb(), c.palette.background.rgb()) << c.look;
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
    // The first look through 60,000 notes is prepared on the workers, which
    // a loaded machine may keep waiting a while.
    ASSERT_EVENTUALLY_WITHIN(30'000, store->searchText() == QStringLiteral("Spesa"));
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
