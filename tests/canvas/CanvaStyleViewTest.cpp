#include "CanvaEditing.h"

#include "canvas/CanvaRender.h"
#include "canvas/CanvaSession.h"
#include "canvas/CanvaStyle.h"

#include <cmath>

using namespace CanvaEditing;
using Kind = CanvaElement::Kind;
using Row = CanvaStyleRow;
using namespace Qt::StringLiterals;

// The style the panel shows and changes, and the view's zoom and fit, on a
// session without a window.
class CanvaStyleViewTest : public LibraryFixture
{
protected:
    CanvaSession &open(const QList<CanvaElement> &elements = {}, double zoom = 1,
                       QPointF offset = {})
    {
        setDoc(elements, zoom, offset);
        session = std::make_unique<CanvaSession>(*library, docID, clock);
        EXPECT_TRUE(session->load());
        session->setViewSize({800, 600});
        return *session;
    }
    QList<Row> rows() const { return session->styleRows().rows(session->shownStyle()); }

    std::unique_ptr<CanvaSession> session;
};

TEST_F(CanvaStyleViewTest, TheRowsFollowTheToolWithNothingSelected)
{
    CanvaSession &s = open();
    const QList<Row> shape{Row::Stroke, Row::Background, Row::Width, Row::Roughness, Row::Opacity};
    const struct
    {
        CanvaTool tool;
        bool panel;
        QList<Row> rows;
    } table[] = {
            {CanvaTool::Hand, false, {}},
            {CanvaTool::Select, false, {}},
            {CanvaTool::Eraser, false, {}},
            {CanvaTool::Rectangle, true, shape},
            {CanvaTool::Diamond, true, shape},
            {CanvaTool::Ellipse, true, shape},
            {CanvaTool::Arrow,
             true,
             {Row::Stroke, Row::Width, Row::Roughness, Row::LineShape, Row::Opacity}},
            {CanvaTool::Line,
             true,
             {Row::Stroke, Row::Width, Row::Roughness, Row::LineShape, Row::Opacity}},
            {CanvaTool::Pencil, true, {Row::Stroke, Row::Width, Row::Roughness, Row::Opacity}},
            {CanvaTool::Text, true, {Row::Stroke, Row::TextSize, Row::Align, Row::Opacity}},
    };
    for (const auto &row : table) {
        s.setTool(row.tool);
        EXPECT_EQ(s.showsStylePanel(), row.panel) << CanvaCases::raw(row.tool).toStdString();
        if (row.panel) {
            EXPECT_EQ(rows(), row.rows) << CanvaCases::raw(row.tool).toStdString();
        }
    }

    // A fill picked with nothing selected brings "Riempimento" and touches
    // neither the drawing nor the history.
    s.setTool(CanvaTool::Rectangle);
    const QDateTime written = library->doc(docID)->updatedAt;
    s.changeStyle(true, [](CanvaStyle &style) { style.fill = 0xA5D8FF; });
    EXPECT_EQ(rows(), (QList<Row>{Row::Stroke, Row::Background, Row::FillStyle, Row::Width,
                                  Row::Roughness, Row::Opacity}));
    EXPECT_EQ(s.shownStyle().fillStyle, CanvaFill::Hachure);
    EXPECT_TRUE(s.undoStack().isEmpty());
    EXPECT_TRUE(s.elements().isEmpty());
    EXPECT_EQ(library->doc(docID)->updatedAt, written);
}

TEST_F(CanvaStyleViewTest, AChoiceChangesOnePropertyOfEverySelectedElement)
{
    CanvaElement rectangle = rect(0, 0, 100, 80);
    rectangle.stroke = 0xE03131;
    rectangle.strokeWidth = 4;
    CanvaElement arrow = connector({200, 0}, {300, 0});
    arrow.strokeWidth = 1;
    CanvaElement text = box(Kind::Text, 0, 200, 0, 0);
    text.text = QStringLiteral("Ciao");
    text.w = 400; // stretched by hand
    text.h = CanvaText::size(text.text, 24).height();
    CanvaSession &s = open({rectangle, arrow, text});

    // The rows of all selected kinds, with the actions last; the panel
    // shows the first selected element in drawing order.
    s.setSelection({rectangle.id, arrow.id});
    EXPECT_EQ(rows(), (QList<Row>{Row::Stroke, Row::Background, Row::Width, Row::Roughness,
                                  Row::LineShape, Row::Opacity, Row::Actions}));
    EXPECT_EQ(s.shownStyle().stroke, 0xE03131u);
    s.changeStyle(true, [](CanvaStyle &style) { style.stroke = 0x2F9E44; });
    EXPECT_EQ(s.elements()[0].stroke, 0x2F9E44u);
    EXPECT_EQ(s.elements()[1].stroke, 0x2F9E44u);
    EXPECT_EQ(s.elements()[0].strokeWidth, 4);
    EXPECT_EQ(s.elements()[1].strokeWidth, 1);
    EXPECT_EQ(s.undoStack().size(), 1);
    EXPECT_EQ(s.style().stroke, 0x2F9E44u); // the next element's too
    EXPECT_EQ(stored().elements, s.elements());

    // A fill goes to the closed shape only.
    s.changeStyle(true, [](CanvaStyle &style) { style.fill = 0xFFEC99; });
    EXPECT_EQ(s.elements()[0].fill, 0xFFEC99u);
    EXPECT_EQ(s.elements()[1].fill, std::nullopt);

    // Curved gives the arrow 0.22 of its length as its bend.
    s.changeStyle(true, [](CanvaStyle &style) { style.curved = true; });
    EXPECT_DOUBLE_EQ(s.elements()[1].bend.value_or(0), 22);

    // The opacity slider takes no undo step.
    s.changeStyle(false, [](CanvaStyle &style) { style.opacity = 0.5; });
    EXPECT_EQ(s.elements()[0].opacity, 0.5);
    EXPECT_EQ(s.undoStack().size(), 3);

    // "XL" on the text: its box is measured again from the same corner,
    // the stretched width included.
    s.setSelection({text.id});
    EXPECT_EQ(rows(),
              (QList<Row>{Row::Stroke, Row::TextSize, Row::Align, Row::Opacity, Row::Actions}));
    s.changeStyle(true, [](CanvaStyle &style) { style.fontSize = 52; });
    const CanvaElement &resized = s.elements()[2];
    EXPECT_EQ(resized.fontSize, 52);
    EXPECT_EQ(QSizeF(resized.w, resized.h), CanvaText::size(QStringLiteral("Ciao"), 52));
    EXPECT_EQ(QPointF(resized.x, resized.y), QPointF(0, 200));
    EXPECT_EQ(resized.fill, std::nullopt);

    // Undo takes back one choice at a time.
    s.undo();
    EXPECT_EQ(s.elements()[2].fontSize, 24);
    s.undo();
    EXPECT_EQ(s.elements()[1].bend, std::nullopt);
    EXPECT_EQ(s.elements()[0].opacity, 1); // went with the curve's step
}

TEST_F(CanvaStyleViewTest, AShortArrowStaysStraightWhenMadeCurved)
{
    const CanvaElement arrow = connector({0, 0}, {3, 0});
    CanvaSession &s = open({arrow});
    s.setSelection({arrow.id});
    s.changeStyle(true, [](CanvaStyle &style) { style.curved = true; });
    EXPECT_EQ(s.elements()[0].bend, std::nullopt);
    EXPECT_FALSE(s.shownStyle().curved); // the panel shows the arrow
    EXPECT_TRUE(s.style().curved);
    EXPECT_TRUE(CanvaStyleChoices::isTextSize(24, 24.4));
    EXPECT_FALSE(CanvaStyleChoices::isTextSize(24, 25));
}

TEST_F(CanvaStyleViewTest, ZoomStepsGoByOneFifthUpToTheLimits)
{
    CanvaSession &s = open({rect(0, 0, 10, 10)});
    const auto percent = [&s] {
        return int(std::lround(s.doc().zoom * 100));
    };
    QList<int> in;
    for (int i = 0; i < 13; ++i) {
        s.zoomIn();
        in.append(percent());
    }
    EXPECT_EQ(in, (QList<int>{120, 144, 173, 207, 249, 299, 358, 430, 516, 619, 743, 800, 800}));
    s.zoomOut();
    EXPECT_EQ(percent(), 667);

    s.zoomReset();
    QList<int> out;
    for (int i = 0; i < 14; ++i) {
        s.zoomOut();
        out.append(percent());
    }
    EXPECT_EQ(out, (QList<int>{83, 69, 58, 48, 40, 33, 28, 23, 19, 16, 13, 11, 10, 10}));

    // At a limit nothing moves at all; 100 % keeps the middle in place.
    const CanvaDoc atLimit = s.doc();
    s.zoomOut();
    EXPECT_EQ(s.doc().offsetX, atLimit.offsetX);
    EXPECT_EQ(s.doc().offsetY, atLimit.offsetY);
    const QPointF middle = s.viewport().world(s.viewCentre());
    s.zoomReset();
    EXPECT_EQ(s.doc().zoom, 1);
    EXPECT_NEAR(s.viewport().screen(middle).x(), 400, 1e-9);
    EXPECT_NEAR(s.viewport().screen(middle).y(), 300, 1e-9);
}

TEST_F(CanvaStyleViewTest, FitFramesTheDrawingWithinTheLimits)
{
    const struct
    {
        const char *name;
        QList<CanvaElement> elements;
        double zoom;
        QPointF centre; // the sheet point shown in the middle
    } table[] = {
            // 100 × 100 and the margins: 220 high in 600 gives 2.73, capped.
            {"small", {rect(0, 0, 100, 100)}, 2, {50, 50}},
            // A point: a square of 120 around it.
            {"point", {rect(500, 500, 0, 0)}, 2, {500, 500}},
            // 1,000 × 400 with margins: 800 / 1,120 across is the smaller.
            {"wide", {rect(0, 0, 400, 400), rect(600, 0, 400, 400)}, 800.0 / 1120, {500, 200}},
            // Far too large: never below 10 %.
            {"huge", {rect(0, 0, 100000, 100)}, 0.1, {50000, 50}},
    };
    for (const auto &row : table) {
        CanvaSession &s = open(row.elements, 1.5, {30, 40});
        const QDateTime written = library->doc(docID)->updatedAt;
        s.fitAll();
        EXPECT_DOUBLE_EQ(s.doc().zoom, row.zoom) << row.name;
        const QPointF shown = s.viewport().screen(row.centre);
        EXPECT_NEAR(shown.x(), 400, 1e-9) << row.name;
        EXPECT_NEAR(shown.y(), 300, 1e-9) << row.name;
        // Written back as a view: the file has it, the change time stays.
        EXPECT_DOUBLE_EQ(stored().zoom, row.zoom) << row.name;
        EXPECT_EQ(library->doc(docID)->updatedAt, written) << row.name;
    }

    // An empty drawing goes back to 100 % around the middle, unwritten.
    CanvaSession &s = open({}, 2, {10, 10});
    const QPointF middle = s.viewport().world({400, 300});
    s.fitAll();
    EXPECT_EQ(s.doc().zoom, 1);
    EXPECT_EQ(s.viewport().world({400, 300}), middle);
    EXPECT_EQ(library->doc(docID)->zoom, 2);
}

TEST_F(CanvaStyleViewTest, APinchZoomsFromWhereItStartedAndIsWrittenAtItsEnd)
{
    CanvaSession &s = open({}, 1);
    const QPointF at(200, 100);
    const QPointF sheet = s.viewport().world(at);
    s.pinchChanged(1.5, at);
    s.pinchChanged(20, at); // beyond the limit
    EXPECT_EQ(s.doc().zoom, 8);
    s.pinchChanged(2, at); // back: no jump
    EXPECT_EQ(s.doc().zoom, 2);
    EXPECT_EQ(s.viewport().screen(sheet), at);
    EXPECT_EQ(library->doc(docID)->zoom, 1);
    s.pinchEnded();
    EXPECT_EQ(library->doc(docID)->zoom, 2);
    s.pinchChanged(0.5, at); // a new pinch starts from 2
    EXPECT_EQ(s.doc().zoom, 1);
}

TEST_F(CanvaStyleViewTest, TheSheetIsAViewChangeNotAnUndoStep)
{
    CanvaSession &s = open({rect(0, 0, 10, 10)});
    const QDateTime written = library->doc(docID)->updatedAt;
    s.setBackground(0x121214);
    s.setPattern(CanvaPattern::Dots);
    EXPECT_EQ(stored().background, 0x121214u);
    EXPECT_EQ(stored().pattern, CanvaPattern::Dots); // stored explicitly
    EXPECT_TRUE(s.undoStack().isEmpty());
    EXPECT_EQ(library->doc(docID)->updatedAt, written);
    s.setBackground(std::nullopt);
    EXPECT_EQ(stored().background, std::nullopt);
}
