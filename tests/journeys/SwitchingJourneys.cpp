// Moving to another note, drawing or PDF while something is still open in
// the one shown: a text being typed, a text box being placed, a rename. What
// was typed is kept, and the next item shows.

#include "Journey.h"

#include "appearance/CommandKeys.h"
#include "canvas/CanvaDocCard.h"
#include "canvas/CanvaEditor.h"
#include "canvas/CanvaHome.h"
#include "canvas/CanvaLibrary.h"
#include "canvas/CanvaSession.h"
#include "canvas/CanvaTextInput.h"
#include "editor/EditorView.h"
#include "editor/TitleField.h"
#include "richtext/NoteTextView.h"
#include "store/Store.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QListView>
#include <QTest>

using fixture::id;

class SwitchingJourneys : public Journey
{
protected:
    SwitchingJourneys()
    {
        writeLibrary(JourneyLibrary::make());
        start();
    }

    CanvaHome *canvaHome() const { return content().findChild<CanvaHome *>(); }

    void clickDrawingCard(const QUuid &drawing)
    {
        CanvaHome *home = canvaHome();
        ASSERT_NE(home, nullptr);
        const int row = home->model()->row(drawing);
        ASSERT_GE(row, 0);
        const QModelIndex index = home->model()->index(row);
        home->list()->scrollTo(index);
        QTest::mouseClick(home->list()->viewport(), Qt::LeftButton, {},
                          home->list()->visualRect(index).center());
        settle();
    }
    static void clickBoard(CanvaEditor *board, QPoint at)
    {
        QTest::mouseClick(board, Qt::LeftButton, {}, at);
        settle();
    }
};

// On a drawing last seen zoomed in, brought back to 100 % and with a text
// box placed, the other drawing's card is clicked: the text is kept in its
// drawing and the other drawing opens.
TEST_F(SwitchingJourneys, AnotherDrawingOpensWhileATextIsPlaced)
{
    struct Case
    {
        const char *name;
        bool placeText;
        QString typed;
        bool escape;
        bool zoomLast; // Ctrl+0 after the text rather than before
    };
    const Case cases[] = {
            {"zoomed back to 100 % only", false, {}, false, false},
            {"an empty text box left with Escape", true, {}, true, false},
            {"a text typed and left with Escape", true, QStringLiteral("Ciao"), true, false},
            {"a text still being typed", true, QStringLiteral("Appunti"), false, false},
            {"a text left, then zoomed back to 100 %", true, QStringLiteral("Fine"), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid first = drawings().create();
        const QUuid second = drawings().create();
        // The first was last looked at zoomed in, as a large drawing is.
        CanvaDoc zoomed = *drawings().doc(first);
        zoomed.zoom = 1.6;
        drawings().update(zoomed, false);
        showPage(CommandKeys::canvas);
        clickDrawingCard(first);
        CanvaEditor *board = canvaHome()->editor();
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(board->docID(), first);
        const qsizetype before = drawings().doc(first)->elements.size();

        clickBoard(board, QPoint(600, 400));
        if (!c.zoomLast)
            press(Qt::CTRL | Qt::Key_0);
        if (c.placeText) {
            press(Qt::Key_T);
            clickBoard(board, QPoint(400, 300));
            ASSERT_NE(board->textInput(), nullptr);
            if (!c.typed.isEmpty())
                type(c.typed);
            if (c.escape)
                press(Qt::Key_Escape);
        }
        if (c.zoomLast)
            press(Qt::CTRL | Qt::Key_0);
        clickDrawingCard(second);

        ASSERT_NE(canvaHome()->editor(), nullptr);
        EXPECT_EQ(canvaHome()->editor()->docID(), second);
        const CanvaDoc *kept = drawings().doc(first);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->zoom, 1);
        if (c.typed.isEmpty()) {
            EXPECT_EQ(kept->elements.size(), before);
        } else {
            ASSERT_EQ(kept->elements.size(), before + 1);
            EXPECT_EQ(kept->elements.last().text, c.typed);
        }
    }
    quit();
    expectLibraryWhole();
}
