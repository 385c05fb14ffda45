/*
 * Lays a text document out paragraph by paragraph, so that a long text can be shown before all of
 * it is measured. Each block has a row with its gap, its height, measured or guessed, and the
 * looks it wears. settle turns a guess into a measurement: it styles the paragraph, breaks its
 * lines and stores the row. documentChanged keeps the rows in step with the blocks, draw settles
 * what it is about to paint, and places are running sums over the rows, taken when asked for. The
 * column and the device's scale must be taken before anything is settled.
 */
#include "richtext/ParagraphFlowLayout.h"

#include "richtext/ParagraphFlowUnits.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <climits>
#include <cmath>

namespace {

// The alignment a paragraph shows in its direction: leading and trailing
// become left and right.
Qt::Alignment flowVisualAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment)
{
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    // AlignAbsolute marks an alignment as settled already, so it is not flipped a second time. In
    // a right-to-left paragraph AlignLeft becomes AlignRight with AlignAbsolute; centred and
    // justified text pass unchanged.
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (direction == Qt::RightToLeft)
            alignment ^= (Qt::AlignLeft | Qt::AlignRight);
        alignment |= Qt::AlignAbsolute;
    }
    return alignment;
}

// The resolution lengths in points are written for.
int flowDefaultDpi()
{
    // Divides the device's resolution in dpiScale, so it must not be 0: without a screen 100
    // stands in.
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    return 100;
}

} // namespace

ParagraphFlowLayout::ParagraphFlowLayout(QTextDocument *document)
    : QAbstractTextDocumentLayout(document)
{
    // With an interval of 0 the timer fires once control is back in the event loop, and starting
    // it again before that only restarts it. Several changes in a row therefore cost one layout.
    m_pendingTimer.setSingleShot(true);
    m_pendingTimer.setInterval(0);
    connect(&m_pendingTimer, &QTimer::timeout, this, [this] {
        // The column may be gone, or the text grown long, between the timer's start and its
        // firing.
        if (!m_laidColumn || !isShort())
            return;
        settleShortText();
        reportSize();
    });
}

// The band the text lies in, from the root frame's format. With a page 600 wide, a margin of 4 on
// each side and no border or padding, left is 4, right is 596 and margins is 8. A negative page
// width, which stands for no wrapping, counts as 0 here.
ParagraphFlowLayout::Column ParagraphFlowLayout::column() const
{
    const QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    const qreal pageWidth = std::max(qreal(0), document()->pageSize().width());
    const Fixed width = flowFixed(frame.width().value(pageWidth));
    const Fixed border = flowFixed(frame.border()), padding = flowFixed(frame.padding());
    const Fixed left = flowFixed(frame.leftMargin()), right = flowFixed(frame.rightMargin());
    Column column;
    column.left = left + border + padding;
    column.right = column.left + width - 2 * (border + padding) - left - right;
    column.top = flowFixed(frame.topMargin()) + border + padding;
    column.bottom = border + padding + flowFixed(frame.bottomMargin());
    column.margins = 2 * (border + padding) + left + right;
    return column;
}

qreal ParagraphFlowLayout::dpiScale() const
{
    const QPaintDevice *device = paintDevice();
    if (!device)
        return 1;
    return qreal(device->logicalDpiY()) / qreal(flowDefaultDpi());
}

// Asks the device once for the many paragraphs that follow. m_dpiRatio scales gaps and indents,
// m_scale the line heights; both go stale when the device changes, so each path that lays out or
// makes rows calls this first.
void ParagraphFlowLayout::takeDevice()
{
    m_dpiRatio = dpiScale();
    m_scale = (paintDevice() && paintDevice()->logicalDpiY() != flowDefaultDpi()) ? m_dpiRatio : 1;
}

// How far a line moves the next one down (height), where it ends itself (bottom), and how far it
// is shifted up in its slot (adjustment, negative for down).
ParagraphFlowLayout::LineMetrics ParagraphFlowLayout::metrics(const QTextBlockFormat &format,
                                                              const QTextLine &line) const
{
    const qreal scaling = m_scale;
    const qreal raw = std::ceil(line.ascent() + line.descent() + line.leading());
    LineMetrics metrics;
    metrics.height = flowFixed(format.lineHeight(raw, scaling));
    metrics.bottom = flowFixed(format.lineHeight(line.height(), scaling));
    const int type = format.lineHeightType();
    // A fixed height puts the baseline four fifths of the way down: for a height of 20, an ascent
    // of 12 and no leading the adjustment is 12 - 16 = -4, so the line begins 4 lower. With a
    // minimum height the spare room goes above the line: 15 in a slot of 20 gives -5.
    if (type == QTextBlockFormat::FixedHeight)
        metrics.adjustment = flowFixed(line.ascent() + std::max(line.leading(), qreal(0)))
                             - (metrics.height * 4) / 5;
    else if (type == QTextBlockFormat::MinimumHeight)
        metrics.adjustment = flowFixed(line.height()) - metrics.height;
    return metrics;
}

// The space above a paragraph. Neighbouring margins overlap instead of adding up: 8 below the one
// and 12 above the next give 12. It depends on the previous block, so a change to a paragraph can
// change the gap of the one after it. The first paragraph has none.
ParagraphFlowLayout::Fixed ParagraphFlowLayout::gap(const QTextBlockFormat &format,
                                                    const QTextBlock &previous) const
{
    if (!previous.isValid())
        return 0;
    qreal margin = std::max(format.topMargin(), previous.blockFormat().bottomMargin());
    if (margin > 0 && paintDevice())
        margin *= m_dpiRatio;
    return flowFixed(margin);
}

// Breaks the paragraph into lines with its top edge at top, the gap already left out above it, and
// returns its height without the gap. It touches no row; settle stores the result.
ParagraphFlowLayout::Fixed ParagraphFlowLayout::layOut(const QTextBlock &block,
                                                       const QTextBlockFormat &format, Fixed top,
                                                       const Column &column)
{
    const Qt::LayoutDirection direction = block.textDirection();
    const bool rightToLeft = direction == Qt::RightToLeft;
    QTextOption option = document()->defaultTextOption();
    // Room for the mark shown at a paragraph's end, kept on the trailing side, while the indent
    // goes on the leading side. Both change sides in right-to-left text.
    Fixed extra = 0;
    if (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        extra = flowFixed(
                QFontMetricsF(block.charFormat().font()).horizontalAdvance(QChar(0x21B5)));
    Fixed indent = 0;
    if (const qreal steps = format.indent(); steps != 0)
        indent = flowFixed(steps * (paintDevice() ? m_dpiRatio : 1.0) * document()->indentWidth());
    const Fixed totalLeft = flowFixed(format.leftMargin()) + (rightToLeft ? extra : indent);
    const Fixed totalRight = flowFixed(format.rightMargin()) + (rightToLeft ? indent : extra);

    QTextLayout *layout = block.layout();
    layout->setPosition(QPointF(flowReal(column.left), flowReal(top)));
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    Qt::Alignment alignment = option.alignment();
    // The paragraph's own alignment counts only when it was set; otherwise the document's default
    // option decides.
    if (format.hasProperty(QTextFormat::BlockAlignment))
        alignment = format.alignment();
    option.setAlignment(flowVisualAlignment(direction, alignment));
    if (format.nonBreakableLines() || document()->pageSize().width() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    const Fixed l = column.left + totalLeft;
    const Fixed r = column.right - totalRight;
    Fixed y = 0, bottom = 0;
    bool firstLine = true;
    layout->beginLayout();
    while (true) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        // Negative margins cannot take a line outside the column: both edges are held to it before
        // the first line's indent is applied.
        Fixed left = std::max(column.left, l);
        Fixed right = std::min(column.right, r);
        if (firstLine) {
            const Fixed textIndent = flowFixed(format.textIndent());
            if (rightToLeft)
                right -= textIndent;
            else
                left += textIndent;
            firstLine = false;
        }
        line.setLineWidth(flowReal(right - left));
        // A word longer than the line: the line takes the word's width.
        if (flowFixed(line.naturalTextWidth()) > right - left) {
            line.setLineWidth(flowReal(right - left));
            if (flowFixed(line.naturalTextWidth()) > right - left) {
                // The wrap mode is changed on the layout only while this line's width is set, then
                // set to word wrap for the lines after it. wordOrAnywhere was read before the
                // loop, so a later line that is too wide comes through here again.
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WrapAnywhere);
                    layout->setTextOption(option);
                }
                line.setLineWidth(std::max(line.naturalTextWidth(), flowReal(right - left)));
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WordWrap);
                    layout->setTextOption(option);
                }
            }
        }
        const LineMetrics m = metrics(format, line);
        // The layout itself already sits at column.left, so a line's position is relative to that,
        // not to the document.
        line.setPosition(QPointF(flowReal(left - column.left), flowReal(y - m.adjustment)));
        bottom = y + m.bottom;
        y += m.height;
        // The widest line so far, for frameWidth. It never shrinks here; documentChanged sets it
        // back to 0 when the column changes.
        m_contentsWidth = std::max(m_contentsWidth,
                                   flowFixed(line.x() + line.naturalTextWidth()) + totalRight);
    }
    layout->endLayout();
    return std::max(y, bottom);
}

// ----- Guesses for the paragraphs not laid out yet -----

void ParagraphFlowLayout::learn(const QTextBlock &block, int format, Fixed extent)
{
    const QTextLayout *layout = block.layout();
    const int lines = layout->lineCount();
    if (lines == 0)
        return;
    FormatSizes &sizes = m_formatSizes[format];
    sizes.lines += extent;
    sizes.count += lines;
    // Full lines tell how wide a character is; a paragraph's last line does not.
    for (int i = 0; i + 1 < lines; ++i) {
        const QTextLine line = layout->lineAt(i);
        m_fullLineWidth += line.naturalTextWidth();
        m_fullLineCharacters += line.textLength();
    }
}

// The likely height of a paragraph, without its gap: characters times their mean width, over the
// column's width, rounded up to lines. A length of 501 holds 500 characters and the separator; at
// 8 each in a column of 400 that is 10 lines, and at 20 a line the guess is 200. An empty
// paragraph still counts as one line.
ParagraphFlowLayout::Fixed ParagraphFlowLayout::guess(const Row &row) const
{
    if (row.hidden)
        return 0;
    qreal lineHeight = 0;
    if (const auto sizes = m_formatSizes.constFind(row.format);
        sizes != m_formatSizes.cend() && sizes->count > 0) {
        lineHeight = flowReal(sizes->lines) / sizes->count;
    } else {
        const QFontMetricsF font(document()->defaultFont());
        lineHeight = std::ceil(font.height()) * m_scale + 4;
    }
    // Asked for every paragraph a long text is written with: the font is
    // measured only while the lines laid out cannot tell.
    const qreal character = m_fullLineCharacters >= 200
                                    ? m_fullLineWidth / qreal(m_fullLineCharacters)
                                    : QFontMetricsF(document()->defaultFont()).averageCharWidth();
    const qreal width =
            m_laidColumn ? std::max(flowReal(m_laidColumn->right - m_laidColumn->left), 1.0) : 400;
    // Held to at least 1, as the division below needs a width above 0 even when margins use up the
    // whole page.
    const qreal lines = std::max(1.0, std::ceil(std::max(row.length - 1, 0) * character / width));
    return flowFixed(lines * lineHeight);
}

// ----- The rows -----

ParagraphFlowLayout::Row ParagraphFlowLayout::rowOf(const QTextBlock &block) const
{
    Row row;
    row.length = block.length();
    row.format = block.blockFormatIndex();
    row.hidden = !block.isVisible();
    row.measured = row.hidden;
    if (!row.hidden) {
        row.gap = gap(block.blockFormat(), block.previous());
        row.extent = guess(row);
    }
    return row;
}

// Starts over with one row for each block, none of the visible ones measured. The old layouts are
// cleared because their lines were broken for another text or width. m_total holds gaps and
// extents only; the column's top and bottom are added in documentSize.
void ParagraphFlowLayout::rebuildRows()
{
    m_rows.clear();
    m_rows.reserve(document()->blockCount());
    m_total = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        block.clearLayout();
        m_rows.append(rowOf(block));
        m_total += m_rows.constLast().gap + m_rows.constLast().extent;
    }
    m_starts.resize(m_rows.size() + 1);
    m_startsValid = 0;
    m_settled = false;
}

// Only remembers where the view begins. settle and documentChanged read it to find the paragraph
// that should not move under the reader, so it has to be up to date before they run.
void ParagraphFlowLayout::keepInPlace(qreal viewTop)
{
    m_viewTop = flowFixed(viewTop);
}

// Stretches or shrinks the guessed heights above a row until the row, its gap included, begins at
// y. With guesses of 1000 in all and the row at 1300 instead of 1500, wanted is 1200 and each
// guess grows by a fifth. Measured heights and gaps stay.
void ParagraphFlowLayout::moveGuessesAbove(qsizetype row, Fixed y)
{
    Fixed guessed = 0;
    for (qsizetype i = 0; i < row; ++i) {
        if (!m_rows.at(i).measured)
            guessed += m_rows.at(i).extent;
    }
    const Fixed wanted = guessed + (y - (start(row) - m_rows.at(row).gap));
    // With no guesses above there is nothing to stretch, and a sum of 0 or less cannot be shared
    // out. A positive sum also means that lastGuess below names a real row.
    if (guessed <= 0 || wanted <= 0)
        return;
    const double factor = double(wanted) / double(guessed);
    Fixed given = 0;
    qsizetype lastGuess = -1;
    for (qsizetype i = 0; i < row; ++i) {
        Row &above = m_rows[i];
        if (above.measured)
            continue;
        const Fixed extent = Fixed(std::llround(double(above.extent) * factor));
        m_total += extent - above.extent;
        above.extent = extent;
        given += extent;
        lastGuess = i;
    }
    // What rounding left over goes to the last of them.
    m_rows[lastGuess].extent += wanted - given;
    m_total += wanted - given;
    m_startsValid = 0;
}

// The way to replace a single row: it keeps m_total and the running sums true.
void ParagraphFlowLayout::setRow(qsizetype index, Row row)
{
    Row &old = m_rows[index];
    const Fixed change = (row.gap + row.extent) - (old.gap + old.extent);
    old = row;
    if (change != 0) {
        m_total += change;
        // A row's entry in m_starts lies before its own gap, so the entries up to and including
        // index stay good and only those after it are summed again.
        m_startsValid = std::min(m_startsValid, index + 1);
    }
}

// The top of a paragraph's text, below its gap. m_startsValid counts the entries of m_starts that
// hold; the sums are carried on from there as far as index, which must be an existing row.
ParagraphFlowLayout::Fixed ParagraphFlowLayout::start(qsizetype index)
{
    if (m_startsValid == 0) {
        m_starts[0] = m_laidColumn ? m_laidColumn->top : 0;
        m_startsValid = 1;
    }
    while (m_startsValid <= index) {
        const Row &above = m_rows.at(m_startsValid - 1);
        m_starts[m_startsValid] = m_starts[m_startsValid - 1] + above.gap + above.extent;
        ++m_startsValid;
    }
    return m_starts.at(index) + m_rows.at(index).gap;
}

// The row whose span, gap included, holds y. With starts at 4, 24 and 60, a y of 30 gives row 1. A
// y above the first row gives row 0, one below the text the last row.
qsizetype ParagraphFlowLayout::rowAt(Fixed y)
{
    const qsizetype count = m_rows.size();
    if (count == 0)
        return 0;
    // The places are summed only as far as y.
    start(0);
    while (m_startsValid < count && m_starts.at(m_startsValid - 1) <= y)
        start(m_startsValid);
    // The last row that begins at or above y.
    const auto begins = m_starts.cbegin();
    const auto found = std::upper_bound(begins, begins + m_startsValid, y);
    return std::clamp<qsizetype>(found - begins - 1, 0, count - 1);
}

// True when the row needs no work: its height is measured and its looks are of the present
// generation. A hidden row needs no looks.
bool ParagraphFlowLayout::current(qsizetype index) const
{
    const Row &row = m_rows.at(index);
    return row.measured && (row.hidden || row.styled == m_generation);
}

// Makes one paragraph ready to be drawn: places it if its row is current, otherwise styles it,
// lays it out and stores the row. It needs m_laidColumn to be set and the device's scale to be
// taken.
void ParagraphFlowLayout::settle(qsizetype index, const QTextBlock &block)
{
    Row row = m_rows.at(index);
    if (row.hidden)
        return;
    if (current(index)) {
        // In place, unless paragraphs above it moved.
        const Fixed top = start(index);
        QTextLayout *layout = block.layout();
        if (flowFixed(layout->position().y()) != top)
            layout->setPosition(QPointF(layout->position().x(), flowReal(top)));
        return;
    }
    // Styling comes before the layout because the looks can change the widths and heights of the
    // text.
    if (row.styled != m_generation && m_styler) {
        // The looks are laid over the text without the text changing: the
        // document's report of it comes back here and is let pass.
        m_styling = true;
        m_styler(block);
        document()->markContentsDirty(block.position(), block.length());
        m_styling = false;
        ++m_styledCount;
        ++m_styledSinceDrop;
    }
    const QTextBlockFormat format = block.blockFormat();
    const Fixed size = row.gap + row.extent;
    const bool guessed = !row.measured;
    row.styled = m_generation;
    row.gap = gap(format, block.previous());
    row.format = block.blockFormatIndex();
    row.length = block.length();
    // start still adds the old gap, as the new row is not stored yet, so the old gap is swapped
    // for the new one.
    const Fixed top = start(index) - m_rows.at(index).gap + row.gap;
    row.extent = layOut(block, format, top, *m_laidColumn);
    if (guessed)
        learn(block, row.format, row.extent);
    row.measured = true;
    // The paragraph at the top of the view, as the user sees it now.
    const qsizetype kept = guessed && !isShort() && m_viewTop > 0 ? rowAt(m_viewTop) : -1;
    setRow(index, row);
    // Only a paragraph above the kept one can push it. What it differs from its guess is taken
    // from other guesses; at or below the kept one, -1 included, nothing needs balancing.
    if (index < kept && row.gap + row.extent != size)
        keepInView(index, kept, row.gap + row.extent - size);
    if (!m_guessedAfterFirstScreen && m_fullLineCharacters >= 200) {
        // The guesses made before any paragraph was measured are made again
        // once a screen's worth has been, below the view's top.
        m_guessedAfterFirstScreen = true;
        for (qsizetype i = std::max(index, rowAt(m_viewTop)) + 1; i < m_rows.size(); ++i) {
            if (!m_rows.at(i).measured) {
                Row again = m_rows.at(i);
                again.extent = guess(again);
                setRow(i, again);
            }
        }
    }
}

void ParagraphFlowLayout::keepInView(qsizetype index, qsizetype kept, Fixed grown)
{
    // The guesses nearest to it above the view's top take what the paragraph
    // grew by (or give what it shrank by), so that the view's top stays.
    constexpr qsizetype reach = 4096;
    const auto take = [&](qsizetype i) {
        Row row = m_rows.at(i);
        if (row.measured || row.hidden)
            return;
        // With grown at 30 and guesses of 20 and 50 in turn, the first goes to 0 and leaves 10,
        // the second goes to 40 and ends it. When the paragraph shrank, grown is negative and the
        // first guess takes all of it.
        const Fixed extent = std::max<Fixed>(row.extent - grown, 0);
        grown -= row.extent - extent;
        row.extent = extent;
        setRow(i, row);
    };
    // Guesses above the paragraph come first, then those between it and the kept one. The reach
    // bounds the work on a long text; what neither side can take moves the view's top after all.
    for (qsizetype i = index - 1; i >= 0 && i >= index - reach && grown != 0; --i)
        take(i);
    for (qsizetype i = index + 1; i < kept && i <= index + reach && grown != 0; ++i)
        take(i);
}

void ParagraphFlowLayout::settleShortText()
{
    if (m_settled || !m_laidColumn)
        return;
    takeDevice();
    qsizetype index = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next(), ++index)
        settle(index, block);
    // Set before reportSize, which asks documentSize, which calls this method again for a short
    // text: the flag ends that circle.
    m_settled = true;
    // The text view's scroll range follows at once: whoever asked may be
    // about to scroll to what was just laid out.
    reportSize();
}

bool ParagraphFlowLayout::laidOutWhole() const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (!current(i))
            return false;
    }
    return true;
}

int ParagraphFlowLayout::laidOutCount() const
{
    // Hidden rows count as measured without ever being laid out, so they are left out.
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(),
                             [](const Row &row) { return row.measured && !row.hidden; }));
}

int ParagraphFlowLayout::styledNowCount() const
{
    // Counts looks of older generations too, since they still lie on the paragraphs until those
    // are settled again.
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(),
                             [](const Row &row) { return row.styled != 0 && !row.hidden; }));
}

void ParagraphFlowLayout::dropFarLooks(qsizetype first, qsizetype last)
{
    // A paragraph's looks cost a few hundred bytes: some screens' worth
    // around the view are kept, for scrolling back and forth.
    constexpr int styledBeforeDropping = 2000;
    constexpr qsizetype keptAround = 500;
    // The count since the last drop keeps the walk over all rows rare: it runs only after 2000
    // more paragraphs were styled.
    if (m_styledSinceDrop < styledBeforeDropping || isShort())
        return;
    m_styledSinceDrop = 0;
    const qsizetype keptFrom = first - keptAround, keptTo = last + keptAround;
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        // Jumps over the kept stretch in one step. With rows 1000 to 1040 given, it goes from 500
        // to 1540.
        if (index >= keptFrom && index <= keptTo) {
            index = keptTo;
            continue;
        }
        Row &row = m_rows[index];
        if (row.styled == 0 || row.hidden)
            continue;
        QTextLayout *layout = document()->findBlockByNumber(int(index)).layout();
        if (!layout->preeditAreaText().isEmpty())
            continue; // input being composed keeps its own looks
        // Its size stays: given its looks again, it is laid out as it was.
        layout->clearFormats();
        row.styled = 0;
    }
}

// ----- Changes -----

void ParagraphFlowLayout::documentChanged(int from, int, int charsAdded)
{
    if (m_styling)
        return; // the looks just laid over a paragraph
    QTextDocument *doc = document();
    // Without a page size there is no width to break lines for. The rows are dropped, and the next
    // change with a size builds them again.
    if (doc->pageSize().isNull()) {
        m_laidColumn.reset();
        m_rows.clear();
        return;
    }
    takeDevice();
    const Column column = this->column();
    const bool whole = !m_laidColumn || m_laidColumn->left != column.left
                       || m_laidColumn->right != column.right || m_laidColumn->top != column.top
                       || m_laidColumn->bottom != column.bottom
                       || m_laidColumn->margins != column.margins;
    m_lastWalk = 0;
    const QTextBlock first =
            doc->findBlock(from).isValid() ? doc->findBlock(from) : doc->lastBlock();
    QTextBlock last = doc->findBlock(from + charsAdded);
    if (!last.isValid())
        last = doc->lastBlock();
    const qsizetype firstRow = first.blockNumber(), lastRow = last.blockNumber();
    const qsizetype grown = doc->blockCount() - m_rows.size();
    // The last old row the change touched, found from how the number of blocks changed. Splitting
    // paragraph 5 gives rows 5 to 6 for the old row 5; joining 5 and 6 gives row 5 for the old
    // rows 5 to 6. A result outside the old rows leads to a full rebuild.
    const qsizetype replacedTo = lastRow - grown;
    if (whole || (from == 0 && charsAdded == doc->characterCount()) || replacedTo < firstRow
        || replacedTo >= m_rows.size()) {
        // A new text or a new width: everything waits to be laid out. For a
        // new width the paragraph at the top of the view stays where it was.
        std::optional<std::pair<qsizetype, Fixed>> kept;
        const bool newWidth =
                m_laidColumn && whole && !m_rows.isEmpty() && m_rows.size() == doc->blockCount();
        // The place has to be read from the old rows, before the column and the rows are replaced
        // below.
        if (newWidth && !isShort() && m_viewTop > 0) {
            const qsizetype row = rowAt(m_viewTop);
            kept = std::pair{row, start(row) - m_rows.at(row).gap};
        }
        // The new column must be in place before the rows are rebuilt, because their guesses
        // divide by its width.
        if (whole) {
            m_laidColumn = column;
            m_contentsWidth = 0;
        }
        rebuildRows();
        if (kept)
            moveGuessesAbove(kept->first, kept->second);
        // A short text is soon measured whole, so its size waits for that; a long one reports a
        // size made of guesses right away.
        if (isShort())
            m_pendingTimer.start();
        else
            reportSize();
        Q_EMIT update(QRectF(0, 0, qreal(INT_MAX), qreal(INT_MAX)));
        return;
    }

    // The rows firstRow..replacedTo held what the rows firstRow..lastRow hold now.
    const Fixed top = start(firstRow) - m_rows.at(firstRow).gap;
    const bool wasLaidOut = m_rows.at(firstRow).measured && !m_rows.at(firstRow).hidden;
    // The old height of the changed stretch, with the gap of the paragraph below it, as that gap
    // can change too. now is summed the same way further down, so the two can be compared.
    Fixed before = 0;
    for (qsizetype i = firstRow; i <= replacedTo; ++i)
        before += m_rows.at(i).gap + m_rows.at(i).extent;
    const QTextBlock after = last.next();
    if (after.isValid())
        before += m_rows.at(replacedTo + 1).gap;
    QList<Row> rows;
    rows.reserve(lastRow - firstRow + 1);
    for (QTextBlock block = first;; block = block.next()) {
        block.clearLayout();
        rows.append(rowOf(block));
        if (block == last)
            break;
    }
    for (qsizetype i = firstRow; i <= replacedTo; ++i)
        m_total -= m_rows.at(i).gap + m_rows.at(i).extent;
    m_rows.remove(firstRow, replacedTo - firstRow + 1);
    m_rows.insert(firstRow, rows.size(), Row());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        m_rows[firstRow + i] = rows.at(i);
        m_total += rows.at(i).gap + rows.at(i).extent;
    }
    m_starts.resize(m_rows.size() + 1);
    m_startsValid = std::min(m_startsValid, firstRow);
    // The paragraph below may lie closer or farther now.
    if (after.isValid() && !m_rows.at(lastRow + 1).hidden) {
        Row below = m_rows.at(lastRow + 1);
        below.gap = gap(after.blockFormat(), last);
        setRow(lastRow + 1, below);
    }

    // A change to what was laid out (a keystroke, a command) is laid out at
    // once; what lies below moves with it and is laid out when asked for.
    Fixed now = 0;
    // A large insertion, 65 paragraphs or more, is left to be laid out when needed, so that a
    // paste does not hold up the view.
    const bool layNow = wasLaidOut && rows.size() <= 64;
    qsizetype index = firstRow;
    for (QTextBlock block = first;; block = block.next(), ++index) {
        if (layNow) {
            settle(index, block);
            ++m_lastWalk;
        }
        now += m_rows.at(index).gap + m_rows.at(index).extent;
        if (block == last)
            break;
    }
    if (after.isValid())
        now += m_rows.at(lastRow + 1).gap;
    if (!layNow) {
        m_settled = false;
        if (isShort())
            m_pendingTimer.start();
    }
    reportSize();
    const qreal changedTop = flowReal(top);
    // If the stretch kept its height, as when a typed letter adds no line, only that band is
    // painted again. Otherwise everything below it moved, and the repaint runs to the end.
    const qreal reach = layNow && now == before ? flowReal(top + now) : qreal(INT_MAX);
    Q_EMIT update(QRectF(0, changedTop, qreal(INT_MAX), reach - changedTop));
}

// Gives the paragraphs of a stretch their looks again though the text did not change. Those
// already measured are settled now; the others only lose their mark and are styled when settled.
// Positions outside the document are clamped, and a negative length counts as 0.
void ParagraphFlowLayout::restyle(int from, int length)
{
    QTextDocument *doc = document();
    if (m_rows.isEmpty() || !m_laidColumn)
        return;
    const int last = doc->characterCount() - 1;
    QTextBlock block = doc->findBlock(std::clamp(from, 0, last));
    const QTextBlock end = doc->findBlock(std::clamp(from + std::max(length, 0), 0, last));
    takeDevice();
    for (qsizetype index = block.blockNumber(); block.isValid(); block = block.next(), ++index) {
        Row &row = m_rows[index];
        // No longer matches the present generation, so settle calls the styler instead of just
        // placing the paragraph.
        row.styled = 0;
        if (row.measured && !row.hidden) {
            const Fixed top = start(index) - row.gap;
            const Fixed before = row.gap + row.extent;
            settle(index, block);
            const Fixed after = m_rows.at(index).gap + m_rows.at(index).extent;
            Q_EMIT update(QRectF(0, flowReal(top), qreal(INT_MAX),
                                 before == after ? flowReal(after) : qreal(INT_MAX)));
        } else {
            m_settled = false;
        }
        if (block == end)
            break;
    }
    reportSize();
}

// Lets the paragraph at a position keep its shaped text between paints, and takes that from the
// one that had it before, so the memory is not spent on each paragraph visited. A cursor remembers
// it, since block numbers shift when text above is edited.
void ParagraphFlowLayout::keepShaped(int position)
{
    QTextDocument *doc = document();
    const QTextBlock block = doc->findBlock(std::clamp(position, 0, doc->characterCount() - 1));
    if (m_shaped.isNull() || m_shaped.block() != block) {
        if (!m_shaped.isNull())
            m_shaped.block().layout()->setCacheEnabled(false);
        m_shaped = QTextCursor(block);
    }
    // The paragraph it held may have been joined to this one by an edit.
    if (block.isValid())
        block.layout()->setCacheEnabled(true);
}

void ParagraphFlowLayout::restyleAll()
{
    // Raising the generation makes each visible row out of date without touching any. The old
    // heights stand until a paragraph is settled again, so the scroll range does not jump.
    ++m_generation;
    m_settled = false;
    Q_EMIT update(QRectF(0, 0, qreal(INT_MAX), qreal(INT_MAX)));
}

void ParagraphFlowLayout::reportSize()
{
    const QSizeF size = documentSize();
    if (size != m_reportedSize) {
        // Stored before the signal, so that a listener whose call leads back here finds the size
        // already reported.
        m_reportedSize = size;
        Q_EMIT documentSizeChanged(size);
    }
}

// ----- Geometry -----

QSizeF ParagraphFlowLayout::documentSize() const
{
    if (!m_laidColumn)
        return QSizeF();
    if (isShort())
        self()->settleShortText();
    return QSizeF(frameWidth(), flowReal(m_laidColumn->top + m_total + m_laidColumn->bottom));
}

// The column's width with its margins, or more when a line sticks out: a column of 592 with
// contents 700 wide and margins of 8 gives 708.
qreal ParagraphFlowLayout::frameWidth() const
{
    if (!m_laidColumn)
        return 0;
    const Column &column = *m_laidColumn;
    return flowReal(std::max(column.right - column.left, m_contentsWidth) + column.margins);
}

void ParagraphFlowLayout::draw(QPainter *painter, const PaintContext &context)
{
    // Kept even when nothing is painted: with m_contextOnly set, a paint serves just to get hold
    // of the context.
    m_lastContext = context;
    if (m_contextOnly || !m_laidColumn)
        return;
    if (isShort())
        settleShortText();
    const QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    const QRectF frameRect(0, 0, frameWidth(), qreal(INT_MAX));
    if (frame.background() != Qt::NoBrush)
        painter->fillRect(QRectF(frameRect.topLeft(), documentSize()), frame.background());
    const QRectF clip = context.clip.isValid() ? context.clip : frameRect;
    qsizetype index = rowAt(flowFixed(std::max(clip.top(), 0.0)));
    const qsizetype firstDrawn = index;
    for (QTextBlock block = document()->findBlockByNumber(int(index)); block.isValid();
         block = block.next(), ++index) {
        // Asked anew for each paragraph, because settling the one before may have replaced a guess
        // and moved this one. Without a valid clip the bottom is so far down that every paragraph
        // is drawn.
        if (flowReal(start(index)) > clip.bottom())
            break;
        // The device is asked for its resolution only to lay a paragraph out.
        if (!current(index))
            takeDevice();
        settle(index, block);
        if (block.isVisible())
            drawBlock(painter, context, block);
    }
    // Comes after the loop, when the rows just drawn are known; their looks are inside the kept
    // stretch. The size is reported last, as drawing may have turned guesses into measurements.
    dropFarLooks(firstDrawn, index);
    reportSize();
}

// Paints a paragraph that draw has just settled: background, then text with its selections, then
// the caret on top.
void ParagraphFlowLayout::drawBlock(QPainter *painter, const PaintContext &context,
                                    const QTextBlock &block) const
{
    const QTextLayout *layout = block.layout();
    QRectF bounds = layout->boundingRect();
    bounds.translate(layout->position());
    if (context.clip.isValid()
        && (bounds.bottom() < context.clip.y() || bounds.top() > context.clip.bottom()))
        return;
    const QTextBlockFormat format = block.blockFormat();
    if (const QBrush background = format.background(); background != Qt::NoBrush) {
        painter->save();
        painter->setBrushOrigin(bounds.topLeft());
        painter->fillRect(bounds, background);
        painter->restore();
    }
    const int start = block.position(), length = block.length();
    QList<QTextLayout::FormatRange> selections;
    for (const Selection &range : context.selections) {
        // Selections are in document positions, the layout wants them counted from the block's
        // start. For a block at 100, a selection from 90 to 110 becomes -10 to 10; one that ends
        // just where the block begins is left out.
        const int from = range.cursor.selectionStart() - start;
        const int to = range.cursor.selectionEnd() - start;
        if (from < length && to > 0 && to > from) {
            selections.append({from, to - from, range.format});
        } else if (!range.cursor.hasSelection()
                   && range.format.hasProperty(QTextFormat::FullWidthSelection)
                   && block.contains(range.cursor.position())) {
            // A whole line marked from a caret alone.
            const QTextLine line = layout->lineForTextPosition(range.cursor.position() - start);
            QTextLayout::FormatRange whole{line.textStart(), line.textLength(), range.format};
            // length counts the paragraph separator and the line's text does not, so this is true
            // only for the paragraph's last line.
            if (whole.start + whole.length == length - 1)
                ++whole.length; // the line break too
            selections.append(whole);
        }
    }
    const QPen pen = painter->pen();
    painter->setPen(context.palette.color(QPalette::Text));
    const QRectF frameRect(0, 0, frameWidth(), qreal(INT_MAX));
    layout->draw(painter, QPointF(), selections,
                 context.clip.isValid() ? (context.clip & frameRect) : frameRect);
    const int caret = context.cursorPosition;
    if ((caret >= start && caret < start + length)
        || (caret < -1 && !layout->preeditAreaText().isEmpty())) {
        // A caret of -1 means none. Lower values point into the text being composed: -2 is its
        // start, and -5 is 3 characters in, since -(-5 + 2) is 3.
        const int at = caret < -1 ? layout->preeditAreaPosition() - (caret + 2) : caret - start;
        bool ok = false;
        const int width = property("cursorWidth").toInt(&ok);
        layout->drawCursor(painter, QPointF(), at, ok ? width : 1);
    }
    painter->setPen(pen);
}
