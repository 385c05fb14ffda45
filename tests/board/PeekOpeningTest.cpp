#include "BoardFixture.h"

#include "board/HomePeekPanel.h"
#include "board/PeekListColumn.h"
#include "support/Waits.h"

#include <algorithm>

namespace {

// The heights of the rows a quick look's list shows.
QList<int> peekRowHeights(const PeekListColumn &column)
{
    QList<int> heights;
    const QAbstractItemModel *model = column.list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        heights.append(column.list()->visualRect(model->index(row, 0)).height());
    return heights;
}

bool peekRowsLaidOut(const PeekListColumn &column)
{
    const QList<int> heights = peekRowHeights(column);
    return !heights.isEmpty()
           && std::all_of(heights.cbegin(), heights.cend(), [](int height) { return height > 0; });
}

} // namespace

// The panel keeps its rows' preview measures: a list opened again measures
// only the note whose text changed since, and its rows have the heights a
// board measuring every preview afresh gives them.
TEST_F(BoardFixture, QuickLookOpenedAgainMeasuresOnlyChangedPreviews)
{
    const auto openAll = [this]() -> PeekListColumn * {
        board().routed().openList(SidebarItem::all());
        HomePeekPanel *panel = board().peekPanel();
        PeekListColumn *column = panel ? panel->listColumn() : nullptr;
        if (column) {
            EXPECT_TRUE(QTest::qWaitFor([column] { return peekRowsLaidOut(*column); }, 5000));
        }
        return column;
    };
    const auto measured = [](const PeekListColumn *column) {
        return column->rowDelegate()->previewLineCounts().measured();
    };
    PeekListColumn *column = openAll();
    ASSERT_NE(column, nullptr);
    const int first = measured(column);
    EXPECT_GE(first, 5);
    board().closePeek();

    store->update(gamma, false, [](Note &note) {
        note.body = QStringLiteral("una riga lunga che va a capo perché parla di molte cose "
                                   "diverse, della spesa, del giardino e del tempo che fa");
    });
    column = openAll();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(measured(column), first + 1);
    const QList<int> kept = peekRowHeights(*column);
    ASSERT_EQ(kept.size(), 5);
    // The changed preview now takes two lines: its row is the tallest.
    const int gammaRow = int(column->shownNotes().indexOf(*store->note(gamma)));
    EXPECT_EQ(kept.at(gammaRow), *std::max_element(kept.cbegin(), kept.cend()));
    EXPECT_GT(kept.at(gammaRow), *std::min_element(kept.cbegin(), kept.cend()));

    m_board.reset();
    column = openAll();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(measured(column), 5);
    EXPECT_EQ(peekRowHeights(*column), kept);
}

// The panel lays its backdrop from kept rows: around the card, in either
// palette and at a size taller or lower, it looks as the backdrop drawn
// whole over the same board.
TEST_F(BoardFixture, QuickLookBackdropLooksAsDrawnWhole)
{
    const QColor boardColour(232, 226, 214);
    board().routed().openList(SidebarItem::all());
    HomePeekPanel *panel = board().peekPanel();
    ASSERT_NE(panel, nullptr);
    for (const bool dark : {false, true}) {
        for (const int height : {1400, 700, 380}) {
            SCOPED_TRACE(testing::Message() << "dark " << dark << " height " << height);
            PaletteEnvironment::set(&board(), dark ? Palette::qDark() : Palette::qLight());
            board().resize(1180, height);
            ASSERT_EVENTUALLY_EQ(panel->size(), board().size());
            QImage laid(panel->size(), QImage::Format_ARGB32_Premultiplied);
            laid.fill(boardColour);
            panel->render(&laid, QPoint(), QRegion(), QWidget::DrawChildren);
            QImage whole(panel->size(), QImage::Format_ARGB32_Premultiplied);
            whole.fill(boardColour);
            {
                QPainter painter(&whole);
                HomePeekPanel::paintBackdrop(painter, QRectF(whole.rect()), dark);
            }
            // The card and what it holds cover the rest.
            const QRect card = panel->cardGeometry();
            int worst = 0;
            for (int y = 0; y < laid.height(); ++y) {
                for (int x = 0; x < laid.width(); ++x) {
                    if (card.contains(x, y))
                        continue;
                    const QRgb a = laid.pixel(x, y);
                    const QRgb b = whole.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(a) - qRed(b)),
                                      std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b))});
                }
            }
            EXPECT_LE(worst, 2);
            // The shadow shows: darker under the card than at the panel's
            // top corner.
            const QPoint under(panel->width() / 2, panel->cardGeometry().bottom() + 8);
            if (under.y() < laid.height()) {
                EXPECT_LT(qGray(laid.pixel(under)), qGray(laid.pixel(2, 2)));
            }
        }
    }
}
