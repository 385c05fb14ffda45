#include "BoardFixture.h"

#include "appearance/ReadingOrder.h"
#include "board/BoardResults.h"
#include "support/Waits.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace {

QStringList namesOf(const QList<BoardFolderHit *> &cards)
{
    QStringList names;
    for (const BoardFolderHit *card : cards)
        names.append(card->folder().name);
    return names;
}

} // namespace

// A search that finds many folders on a short board: 120 folders called
// "Scatola", and a note called "Scatola" found below them.
class FolderHitsFixture : public BoardFixture
{
protected:
    static constexpr int boxes = 120;

    FolderHitsFixture()
    {
        QList<Folder> folders = store->folders();
        for (int i = 0; i < boxes; ++i) {
            folders.append(fixture::folder(200 + i, QStringLiteral("Scatola %1").arg(i + 1), {},
                                           archivio));
            m_names.append(QStringLiteral("Scatola %1").arg(i + 1));
        }
        store->setFolders(folders);
        QList<Note> notes = store->notes();
        notes.append(fixture::note(1000, QStringLiteral("Scatola dei bottoni"), fixture::at(9)));
        store->setNotes(notes);
    }

    HomepageView &searched()
    {
        HomepageView &view = board();
        view.resize(900, 600);
        store->setSearchText(QStringLiteral("scatola"));
        view.flush();
        return view;
    }

    QScrollBar *scrollBar() { return board().scrollArea()->verticalScrollBar(); }

    // Presses Tab (or Shift+Tab) as the program does, its controls linked in
    // reading order first.
    QWidget *tab(bool forward)
    {
        QCoreApplication::processEvents();
        QWidget *focus = QApplication::focusWidget();
        ReadingOrder::apply(focus->window());
        QTest::keyClick(focus, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        return QApplication::focusWidget();
    }

    QStringList m_names;
};

// Only the cards around the part of the board shown are made, and the grid
// is as tall as all of them: scrolling down shows the last folders, and
// back up the first, each in its place.
TEST_F(FolderHitsFixture, CardsAreMadeForThePartShownAndFollowScrolling)
{
    HomepageView &view = searched();
    BoardResults *results = view.results();
    ASSERT_EVENTUALLY(!results->folderCards().isEmpty());
    const QStringList top = namesOf(results->folderCards());
    EXPECT_LT(top.size(), boxes);
    EXPECT_EQ(top, m_names.mid(0, top.size()));
    const QList<BoardFolderHit *> firstCards = results->folderCards();
    const int columns =
            int(std::count_if(firstCards.cbegin(), firstCards.cend(),
                              [](const BoardFolderHit *card) { return card->y() == 0; }));
    ASSERT_GT(columns, 0);
    const int rows = (boxes + columns - 1) / columns;
    QWidget *grid = firstCards.first()->parentWidget();
    ASSERT_EVENTUALLY(grid->height() >= rows * BoardFolderHit::cardHeight);

    for (const bool down : {true, false}) {
        SCOPED_TRACE(down ? "down" : "up");
        scrollBar()->setValue(down ? scrollBar()->maximum() : 0);
        const QList<BoardFolderHit *> cards = results->folderCards();
        const QStringList names = namesOf(cards);
        ASSERT_FALSE(names.isEmpty());
        EXPECT_EQ(names.contains(m_names.last()), down);
        EXPECT_EQ(names.contains(m_names.first()), !down);
        // Each card stands where its folder's place in the grid is.
        for (const BoardFolderHit *card : cards) {
            const int place = int(m_names.indexOf(card->folder().name));
            EXPECT_EQ(card->y(), place / columns * (BoardFolderHit::cardHeight + 10))
                    << card->folder().name.toStdString();
        }
    }
}

// Tab reaches every folder found in order, and then the note found below
// them; Shift+Tab from that note goes back through every folder.
TEST_F(FolderHitsFixture, TabAndShiftTabReachEveryFolderFound)
{
    HomepageView &view = searched();
    BoardResults *results = view.results();
    ASSERT_EVENTUALLY(!results->folderCards().isEmpty());
    QWidget *grid = results->folderCards().first()->parentWidget();
    ASSERT_EVENTUALLY(grid->height() > 20 * BoardFolderHit::cardHeight);
    results->folderCards().first()->setFocus(Qt::TabFocusReason);
    ASSERT_EVENTUALLY(QApplication::focusWidget() == results->folderCards().first());

    QStringList forward{m_names.first()};
    QWidget *focus = QApplication::focusWidget();
    while (auto *card = qobject_cast<BoardFolderHit *>(focus = tab(true))) {
        forward.append(card->folder().name);
        ASSERT_LE(forward.size(), boxes);
    }
    EXPECT_EQ(forward, m_names);
    ASSERT_EQ(results->noteCards().size(), 1);
    EXPECT_TRUE(focus == results->noteCards().first()
                || results->noteCards().first()->isAncestorOf(focus));

    QStringList backward;
    while (auto *card = qobject_cast<BoardFolderHit *>(focus = tab(false))) {
        backward.prepend(card->folder().name);
        ASSERT_LE(backward.size(), boxes);
    }
    EXPECT_EQ(backward, m_names);
}
