/*
 * Checks the pieces the dashboard is built from, one at a time. Many checks call a static function
 * with values on both sides of a boundary, so a changed rounding rule or gap shows up as a single
 * failing case. Others build a widget, give it a size and data, and read back geometry or painted
 * pixels. Size and palette have to be set before a pixel is read, since positions are worked out
 * from the one and colours compared with the other. The helpers supply fixed days and hours, so no
 * clock or store is needed.
 */
#include "appearance/Theme.h"
#include "dashboard/AdaptiveGrid.h"
#include "dashboard/DashboardCards.h"
#include "dashboard/DashboardCharts.h"
#include "dashboard/DashboardLists.h"
#include "dashboard/DashboardTexts.h"
#include "dashboard/HeatMap.h"
#include "dashboard/OrderGauge.h"
#include "support/Pixels.h"
#include "support/QtPrinters.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Gives consecutive days from 1 January 2025, so a position is also a date: counts[7] belongs to 8
// January.
QList<NotesStats::Day> daysWithCounts(const QList<qint64> &counts)
{
    QList<NotesStats::Day> days;
    const QDate first(2025, 1, 1);
    for (qsizetype i = 0; i < counts.size(); ++i)
        days.append({first.addDays(i), counts[i]});
    return days;
}

QList<NotesStats::Bucket> hourBuckets(const QList<qint64> &values)
{
    QList<NotesStats::Bucket> buckets;
    for (qsizetype i = 0; i < values.size(); ++i)
        buckets.append({u"%1"_s.arg(i, 2, 10, QLatin1Char('0')), values[i], int(i)});
    return buckets;
}

// Renders through grab, which works on a widget that is not shown. The point is rounded to a whole
// pixel, so callers aim well inside a shape.
QColor pixel(QWidget &widget, QPointF point)
{
    return Pixels::at(widget.grab().toImage(), point.toPoint());
}

} // namespace

TEST(DashboardTexts, ReadingTimeIsWholeMinutesAtTwoHundredTwentyWords)
{
    // Minutes are words divided by 220, rounded down: 13199 is still 59 minutes, while 13200 is
    // exactly 60 and moves to the form with hours, which keeps its 0 min. A negative count reads
    // as zero.
    const std::pair<qint64, QString> cases[] = {
            {0, u"0 min"_s},
            {219, u"0 min"_s},
            {220, u"1 min"_s},
            {13199, u"59 min"_s},
            {13200, u"1 h 0 min"_s},
            {220 * 65, u"1 h 5 min"_s},
            {220 * 1000, u"16 h 40 min"_s},
            {-5, u"0 min"_s},
    };
    for (const auto &[words, text] : cases)
        EXPECT_EQ(DashboardTexts::readTime(words), text) << words;
}

TEST(DashboardTexts, ThePeakHourIsTheFirstWithTheMostNotes)
{
    QList<qint64> values(24, 0);
    EXPECT_EQ(DashboardTexts::peakHour(hourBuckets(values)), std::nullopt);
    EXPECT_EQ(DashboardTexts::peakHour({}), std::nullopt);
    // Hours 9 and 21 tie at 4 and the earlier one wins. The 2 at hour 3 rules out simply taking
    // the first hour with notes.
    values[9] = 4;
    values[21] = 4;
    values[3] = 2;
    EXPECT_EQ(DashboardTexts::peakHour(hourBuckets(values)), u"picco alle 09:00"_s);
}

TEST(DashboardTexts, DatesFollowTheLocale)
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(DashboardTexts::abbreviatedDate(QDate(2025, 3, 4), italian), u"4 mar 2025"_s);
    EXPECT_EQ(DashboardTexts::abbreviatedDate(QDate(2025, 3, 4), american), u"Mar 4, 2025"_s);
}

TEST(HeatMap, ThePeakIsTheLargestCountButNeverBelowOne)
{
    EXPECT_EQ(HeatMap::peak({}), 1);
    EXPECT_EQ(HeatMap::peak(daysWithCounts({0, 1, 0})), 1);
    EXPECT_EQ(HeatMap::peak(daysWithCounts({0, 4, 2})), 4);
}

TEST(HeatMap, OpacityRisesFromAQuarterToFullAtThePeak)
{
    struct Case
    {
        qint64 count;
        qint64 peak;
        double opacity;
    };
    // Above zero the opacity is 0.25 + 0.75 * count / peak: 1 of 4 gives 0.25 + 0.1875 = 0.4375.
    // Zero is a case apart and gets 0, not the 0.25 of the formula.
    const Case cases[] = {{0, 1, 0}, {1, 1, 1}, {1, 4, 0.4375}, {2, 4, 0.625}, {4, 4, 1}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(HeatMap::opacity(c.count, c.peak), c.opacity) << c.count << "/" << c.peak;
}

TEST(HeatMap, DaysGoIntoWeeksOfSevenWithTheRemainderLast)
{
    // Weeks are cut by position, not by calendar: the first starts on 1 January 2025, a Wednesday,
    // and the second seven days later.
    const QList<QList<NotesStats::Day>> weeks =
            HeatMap::weeks(daysWithCounts(QList<qint64>(10, 0)));
    ASSERT_EQ(weeks.size(), 2);
    EXPECT_EQ(weeks[0].size(), 7);
    EXPECT_EQ(weeks[1].size(), 3);
    EXPECT_EQ(weeks[1][0].date, QDate(2025, 1, 8));
    EXPECT_TRUE(HeatMap::weeks({}).isEmpty());
}

TEST(HeatMap, ShowsTheLargestVariantThatFits)
{
    // 26 weeks: 12-point squares need 396 points, 8-point squares 264.
    EXPECT_DOUBLE_EQ(HeatMap::gridWidth(26, 12), 26 * 12 + 25 * 3.36);
    // The gap is 0.28 of the square, 3.36 for 12 and 2.24 for 8, hence 26 * 8 + 25 * 2.24 = 264.
    // An exact fit counts as fitting. Below 264 the squares stay at 8 and the first number becomes
    // 10, even at a width of 50.
    const std::pair<qreal, HeatMap::Variant> cases[] = {
            {400, {0, 12}}, {396, {0, 12}}, {395, {0, 8}},
            {264, {0, 8}},  {263, {10, 8}}, {50, {10, 8}},
    };
    for (const auto &[width, variant] : cases) {
        EXPECT_EQ(HeatMap::variantFor(width, 26), variant) << width;
    }
    // Twelve weeks of 8-point squares need 120.64 points, more than the 100 given, and yet the
    // first number stays 0.
    EXPECT_EQ(HeatMap::variantFor(100, 12), (HeatMap::Variant{0, 8}));
}

TEST(HeatMap, EachDayShowsItsShadeAndTellsItsDateOnHover)
{
    HeatMap map;
    PaletteEnvironment::set(&map, Palette::qLight());
    const QList<NotesStats::Day> days = daysWithCounts({0, 1, 4, 0, 0, 0, 0, 2, 0, 0});
    map.setDays(days, QLocale(QLocale::Italian, QLocale::Italy));
    map.resize(400, map.heightForWidth(400));
    EXPECT_EQ(map.variant(), (HeatMap::Variant{0, 12}));
    EXPECT_EQ(map.heightForWidth(400), qCeil(7 * 12 + 6 * 3.36));
    // Two columns of 12-point squares need 27.36 points, so at 20 the height follows the smaller
    // squares, whose columns need 18.24.
    EXPECT_EQ(map.heightForWidth(20), qCeil(7 * 8 + 6 * 2.24));

    const qreal step = 12 + 3.36;
    const auto centre = [&](int week, int row) {
        return QPointF(week * step + 6, row * step + 6);
    };
    ASSERT_TRUE(map.dayAt(centre(1, 0)));
    EXPECT_EQ(map.dayAt(centre(1, 0))->date, QDate(2025, 1, 8));
    EXPECT_FALSE(map.dayAt(centre(1, 4))); // the second week holds three days
    EXPECT_FALSE(map.dayAt(QPointF(12 + 1.5, 6))); // the gap between columns
    EXPECT_EQ(HeatMap::helpText(days[2], QLocale(QLocale::Italian, QLocale::Italy)),
              u"3 gen 2025: 4"_s);

    const Palette &palette = Palette::qLight();
    EXPECT_EQ(pixel(map, centre(0, 0)), palette.card); // an empty day is never a faint accent
    EXPECT_EQ(pixel(map, centre(0, 2)), palette.accent); // the peak is fully opaque
    const QColor quarter = pixel(map, centre(0, 1)); // 1 of 4: 0.4375 of the accent
    EXPECT_NE(quarter, palette.accent);
    EXPECT_NE(quarter, palette.card);
}

TEST(AdaptiveGrid, FitsAsManyColumnsAsTheWidthHoldsAndNeverFewerThanOne)
{
    struct Case
    {
        int width;
        int minimum;
        int columns;
    };
    // With a gap of 10 the count is (width + 10) / (minimum + 10), rounded down. The extra 10 on
    // the width is there because no gap follows the last column: 650 gives 660 / 330 = 2, while
    // 649 falls just short and gives 1.
    const Case cases[] = {
            {0, 320, 1},    {319, 320, 1},  {649, 320, 1},  {650, 320, 2}, {980, 320, 3},
            {1160, 320, 3}, {1160, 150, 7}, {1160, 300, 3}, {610, 300, 2}, {860, 150, 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AdaptiveGrid::columnCount(c.width, c.minimum), c.columns)
                << c.width << "/" << c.minimum;
}

TEST(AdaptiveGrid, RowsAreFilledEvenlySoNoCellSitsAloneUnderAFullRow)
{
    struct Case
    {
        int fitting;
        int cells;
        int columns;
    };
    // The rows come first, cells / fitting rounded up, then the cells are spread over them, again
    // rounded up: 8 cells with 7 fitting take 2 rows, so 4 columns. When one row is enough the
    // fitting count stays as it is, so 7 cells with 8 fitting give 8.
    const Case cases[] = {
            {7, 8, 4}, {5, 8, 4}, {3, 8, 3}, {4, 8, 4}, {2, 8, 2}, {1, 8, 1},
            {7, 7, 7}, {8, 7, 8}, {3, 7, 3}, {3, 5, 3}, {6, 7, 4}, {3, 4, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AdaptiveGrid::balancedColumnCount(c.fitting, c.cells), c.columns)
                << c.fitting << " fit, " << c.cells << " cells";
}

namespace {

// A cell that would like a given height.
class SizedCell : public QWidget
{
public:
    SizedCell(int height, QWidget *parent)
        : QWidget(parent)
        , m_height(height)
    { }
    QSize sizeHint() const override { return QSize(50, m_height); }

private:
    int m_height;
};

} // namespace

TEST(AdaptiveGrid, RowsAreAsTallAsTheirTallestCellAndEveryCellFillsItsRow)
{
    QWidget host;
    auto *grid = new AdaptiveGrid(100, &host);
    QList<QWidget *> cells;
    for (int height : {40, 80, 20}) {
        auto *cell = new SizedCell(height, &host);
        grid->addWidget(cell);
        cells.append(cell);
    }
    // 250 wide: two columns of 120.
    EXPECT_EQ(grid->heightForWidth(250), 80 + 10 + 20);
    host.resize(250, 110);
    grid->activate();
    grid->setGeometry(QRect(0, 0, 250, 110));
    EXPECT_EQ(cells[0]->geometry(), QRect(0, 0, 120, 80));
    EXPECT_EQ(cells[1]->geometry(), QRect(130, 0, 120, 80));
    EXPECT_EQ(cells[2]->geometry(), QRect(0, 90, 120, 20));
    cells[1]->hide(); // hidden cells leave no gap
    // The 40 and the 20 now share one row. The host is never shown, so the grid has to go by
    // explicit hiding; isVisible would be false for the other cells too.
    EXPECT_EQ(grid->heightForWidth(250), 40);

    // Eight cells where seven would fit: two rows of four.
    QWidget wide;
    auto *eight = new AdaptiveGrid(100, &wide);
    QList<QWidget *> tiles;
    for (int n = 0; n < 8; ++n) {
        tiles.append(new SizedCell(30, &wide));
        eight->addWidget(tiles.constLast());
    }
    // (790 + 10) / 110 rounds down to 7 fitting columns, balanced to 4. A cell is (790 - 30) / 4 =
    // 190 wide, and the two rows need 30 + 10 + 30 = 70.
    wide.resize(790, 70);
    eight->setGeometry(QRect(0, 0, 790, 70));
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(tiles[n]->geometry(), QRect((n % 4) * 200, (n / 4) * 40, 190, 30)) << n;
}

TEST(DashboardLists, NoteRowsAreNumberedAndOpenTheirNoteOnClick)
{
    EXPECT_EQ(NoteRow::number(1), u"01"_s);
    EXPECT_EQ(NoteRow::number(99), u"99"_s);
    EXPECT_EQ(NoteRow::number(100), u"100"_s);

    // Declared before the list, whose callback refers to it, so that it outlives the list.
    QList<QUuid> opened;
    NoteList list([&](const QUuid &id) { opened.append(id); }, u"Tutto aggiornato."_s);
    list.resize(320, 200);
    list.setNotes({}, [](const Note &) { return QString(); });
    list.show();
    EXPECT_TRUE(list.emptyLine()->isVisible());

    Note first;
    first.title = u"Prima"_s;
    Note second;
    second.title = u"Seconda"_s;
    list.setNotes({first, second}, [](const Note &note) { return note.title.left(1); });
    ASSERT_EQ(list.rows().size(), 2);
    EXPECT_FALSE(list.emptyLine()->isVisible());
    EXPECT_EQ(list.rows()[1]->accessibleName(), u"Seconda"_s);
    EXPECT_EQ(list.rows()[1]->detail(), u"S"_s);
    NoteRow *kept = list.rows()[0];
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.rows()[1]->isVisible(); }));
    QTest::mouseClick(list.rows()[1], Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUuid>{second.id});

    // The rows are refilled in place.
    list.setNotes({second}, [](const Note &) { return QString(); });
    ASSERT_EQ(list.rows().size(), 1);
    EXPECT_EQ(list.rows()[0], kept);
    EXPECT_EQ(list.rows()[0]->noteID(), second.id);
}

TEST(DashboardLists, BarsAreProportionalWithAStubForZero)
{
    EXPECT_DOUBLE_EQ(BarRow::barWidth(0, 10, 200), 4);
    EXPECT_DOUBLE_EQ(BarRow::barWidth(5, 10, 200), 100);
    EXPECT_DOUBLE_EQ(BarRow::barWidth(10, 10, 200), 200);
    EXPECT_DOUBLE_EQ(BarRow::barWidth(0, 0, 200), 4); // every entry at zero: max is 1
    const Palette &dark = Palette::qDark();
    EXPECT_EQ(BarRow::Color::secondary().resolve(dark), dark.secondary);
    EXPECT_EQ(BarRow::Color::ofTag(u"idee"_s).resolve(dark), dark.tagColor(u"idee"_s));
}

TEST(DashboardStyle, ALineCutsTheLongerTextAndKeepsAShortOneWhole)
{
    struct Case
    {
        qreal leading, trailing, available;
        qreal wantLeading, wantTrailing;
    };
    // When the two do not fit together, a text of at most half the space stays whole and the other
    // takes the rest: 200 - 60 leaves 140. If both are longer than half, they get 100 each.
    // Negative space counts as 0.
    for (const Case &c : {
                 Case{50, 40, 200, 50, 40}, // both fit
                 Case{300, 60, 200, 140, 60}, // a short detail stays whole
                 Case{60, 300, 200, 60, 140}, // a short title stays whole
                 Case{300, 300, 200, 100, 100}, // two long texts share
                 Case{10, 10, -5, 0, 0}, // no room at all
         }) {
        const DashboardStyle::SharedLine line =
                DashboardStyle::shareLine(c.leading, c.trailing, c.available);
        EXPECT_DOUBLE_EQ(line.leading, c.wantLeading) << c.leading << ' ' << c.trailing;
        EXPECT_DOUBLE_EQ(line.trailing, c.wantTrailing) << c.leading << ' ' << c.trailing;
    }
}

TEST(OrderGauge, PartsShowWholePercentagesAndTheRingFillsWithTheScore)
{
    EXPECT_EQ(OrderGauge::percent(0.125), u"13%"_s);
    EXPECT_EQ(OrderGauge::percent(0.5), u"50%"_s);
    EXPECT_EQ(OrderGauge::percent(2.0 / 3.0), u"67%"_s);

    const Palette &palette = Palette::qLight();
    OrderGauge gauge;
    PaletteEnvironment::set(&gauge, palette);
    gauge.resize(360, 150);
    // A point on the ring just right of its top: inside the arc from 25 on.
    const QPointF nearTop(50 + 12, (150 - 100) / 2.0 + 5 + 0.5);
    // The ring is 100 across, centred at (50, 75), and fills clockwise from the top, so a score of
    // 50 must leave this point unpainted.
    const QPointF leftSide(5, 75); // three quarters of the way round
    gauge.setScore(0, {});
    EXPECT_EQ(pixel(gauge, nearTop), palette.card);
    gauge.setScore(50, {{u"In una cartella"_s, 0.5}});
    EXPECT_EQ(pixel(gauge, nearTop), palette.accent);
    EXPECT_EQ(pixel(gauge, leftSide), palette.card);
    gauge.setScore(100, {});
    EXPECT_EQ(pixel(gauge, leftSide), palette.accent);
}

TEST(MetricTile, ATooLongValueShrinksToSixtyPercentBeforeItIsCut)
{
    EXPECT_DOUBLE_EQ(MetricTile::fittedValueSize(u"12"_s, 200), MetricTile::valueSize);
    // Text widths depend on the font at hand, so this case is held between the two limits instead
    // of to a number.
    const qreal shrunk = MetricTile::fittedValueSize(u"1.234.567.890"_s, 150);
    EXPECT_LT(shrunk, MetricTile::valueSize);
    EXPECT_GT(shrunk, MetricTile::valueSize * MetricTile::smallestValueScale);
    EXPECT_DOUBLE_EQ(MetricTile::fittedValueSize(u"1.234.567.890.123.456.789"_s, 60),
                     MetricTile::valueSize * MetricTile::smallestValueScale);
}

TEST(DashboardCharts, ValueMarksAreEvenStepsUpToTheLargestValue)
{
    // Marks rise in equal steps until one reaches or passes the value: 37 takes steps of 10 and
    // ends at 40, 1234 takes steps of 500 and ends at 1500. Zero still gets a mark at 1, so the
    // scale has some height.
    EXPECT_EQ(DashboardChart::valueMarks(0), (QList<qint64>{0, 1}));
    EXPECT_EQ(DashboardChart::valueMarks(3), (QList<qint64>{0, 1, 2, 3}));
    EXPECT_EQ(DashboardChart::valueMarks(10), (QList<qint64>{0, 5, 10}));
    EXPECT_EQ(DashboardChart::valueMarks(37), (QList<qint64>{0, 10, 20, 30, 40}));
    EXPECT_EQ(DashboardChart::valueMarks(1234), (QList<qint64>{0, 500, 1000, 1500}));
}

TEST(DashboardCharts, BarsKeepTheirPlaceAndTheHoursCurvePassesEveryPoint)
{
    BarChart chart(BarChart::Fill::Accent);
    chart.resize(300, DashboardChart::chartHeight);
    chart.setBuckets({{u"a"_s, 2, 0}, {u"b"_s, 0, 1}, {u"c"_s, 4, 2}});
    const QRectF plot = chart.plotRect();
    EXPECT_DOUBLE_EQ(chart.barRect(1, plot).height(), 0);
    EXPECT_DOUBLE_EQ(chart.barRect(2, plot).top(), plot.top());
    EXPECT_DOUBLE_EQ(chart.barRect(0, plot).height() * 2, chart.barRect(2, plot).height());
    EXPECT_LT(chart.barRect(0, plot).right(), chart.barRect(1, plot).left());

    const QList<QPointF> points{{0, 100}, {10, 20}, {20, 80}, {30, 80}};
    const QPainterPath curve = HoursChart::smoothCurve(points);
    // One move plus three elements for each cubic segment. Segment i ends at element 3 * i; the
    // two elements before it are control points, which need not lie on the data.
    EXPECT_EQ(curve.elementCount(), 1 + 3 * 3);
    for (int i = 0; i < points.size(); ++i) {
        const QPainterPath::Element element = curve.elementAt(i == 0 ? 0 : 3 * i);
        EXPECT_EQ(QPointF(element), points[i]);
    }
    // A lone peak between zeros: the bounded curve stays between zero and
    // the peak, where the free one dips below zero beside it.
    const QList<QPointF> peak{{0, 100}, {10, 100}, {20, 0}, {30, 100}, {40, 100}};
    // Here y grows downwards and zero sits at 100, so a dip below zero is a bottom edge beyond
    // 100.
    EXPECT_GT(HoursChart::smoothCurve(peak).boundingRect().bottom(), 100);
    const QRectF bounded = HoursChart::smoothCurve(peak, std::pair(0.0, 100.0)).boundingRect();
    EXPECT_GE(bounded.top(), 0);
    EXPECT_LE(bounded.bottom(), 100);
    EXPECT_DOUBLE_EQ(bounded.left(), 0);
    EXPECT_DOUBLE_EQ(bounded.right(), 40);

    HoursChart hours;
    hours.resize(300, DashboardChart::chartHeight);
    hours.setBuckets(hourBuckets(QList<qint64>(24, 1)));
    const QList<QPointF> placed = hours.points(hours.plotRect());
    EXPECT_DOUBLE_EQ(placed.first().x(), hours.plotRect().left());
    EXPECT_DOUBLE_EQ(placed.last().x(), hours.plotRect().right());
}
