/*
 * Finds the misspelt words of the paragraphs near the view and paints wavy underlines below them.
 * Scrolling goes through a timer and edits come in directly; both end in checkVisible(), which
 * hands stale paragraphs to check(). That stores an Entry per paragraph and asks for a repaint
 * when its ranges changed. paint() and marks() only read these entries and pass over one whose
 * text no longer matches the paragraph. m_typing links the steps: it holds the word being typed,
 * which stays unchecked until the caret leaves it or wordAt() asks about its paragraph.
 */
#include "richtext/SpellingMarks.h"

#include "richtext/BlockGeometry.h"
#include "richtext/RichText.h"
#include "richtext/SpellChecker.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>

namespace {

// Paragraphs checked beyond either edge of the view, so that a short scroll
// finds them done.
constexpr int windowMargin = 5;
const QColor underlineColour(0xE0, 0x3B, 0x3B);

// A wavy line from a point, as wide as asked.
QPainterPath wave(QPointF from, qreal width)
{
    // A quadratic curve rises only half as far as its control point, so the control point lies at
    // twice the height and the wave peaks 1.2 from the middle.
    constexpr qreal half = 2.0, height = 1.2;
    QPainterPath path(from);
    bool up = true;
    // The last step is cut to the width: 5 gives pieces 0 to 2, 2 to 4 and 4 to 5.
    for (qreal x = from.x(); x < from.x() + width; x += half) {
        const qreal next = std::min(x + half, from.x() + width);
        path.quadTo(QPointF((x + next) / 2, from.y() + (up ? -height : height) * 2),
                    QPointF(next, from.y()));
        up = !up;
    }
    return path;
}

// The wavy line as a kept picture: a long strip drawn once, of which each
// word's underline copies the part as wide as the word. (A path stroked
// per word, each time the text repaints, cost more than the text itself.)
constexpr int waveStripWidth = 1024; // a whole number of waves: strips join up
constexpr int waveStripHeight = 8;
constexpr int waveStripMiddle = 4;

// Holds one strip per thread, for the last ratio asked for. A window on a screen with another
// ratio makes it anew, so the returned reference should be used before the next call.
const QImage &waveStrip(qreal ratio)
{
    thread_local QImage strip;
    if (strip.isNull() || strip.devicePixelRatio() != ratio) {
        QImage made(QSize(waveStripWidth, waveStripHeight) * ratio,
                    QImage::Format_ARGB32_Premultiplied);
        // The ratio has to be set before the painter opens: the image has ratio times as many
        // pixels, and from here on drawing is in logical units.
        made.setDevicePixelRatio(ratio);
        made.fill(Qt::transparent);
        QPainter painter(&made);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(underlineColour, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(wave(QPointF(0, waveStripMiddle), waveStripWidth));
        painter.end();
        strip = made;
    }
    return strip;
}

// Copies the strip under a word, from a point on the line's middle, in
// whole device pixels so that each part is a plain copy.
void drawWave(QPainter &painter, QPointF from, qreal width)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QImage &strip = waveStrip(ratio);
    const int left = qRound(from.x());
    const int top = qRound(from.y()) - waveStripMiddle;
    // Rounds the right edge rather than the width, so that both ends sit on the nearest pixel.
    // From 10.4 with width 20.3, the ends are 10 and 31, thus 21 wide.
    const int wide = qRound(from.x() + width) - left;
    // A word wider than the strip is laid out in parts: 1500 becomes 1024 and 476. The target is
    // in logical units, the source in the strip's own pixels, hence the ratio.
    for (int done = 0; done < wide; done += waveStripWidth) {
        const int part = std::min(waveStripWidth, wide - done);
        painter.drawImage(QRect(left + done, top, part, waveStripHeight), strip,
                          QRectF(0, 0, part * ratio, waveStripHeight * ratio));
    }
}

} // namespace

SpellingMarks::SpellingMarks(QTextDocument &document, QTextEdit &view)
    : QObject(&view)
    , m_document(document)
    , m_view(&view)
{
    // Scrolling and resizing check the paragraphs that come into view once
    // they pause.
    m_timer = new QTimer(this);
    // Starting a running timer begins its wait again, so a burst of scroll signals leads to one
    // check, 120 ms after the last of them.
    m_timer->setSingleShot(true);
    m_timer->setInterval(120);
    connect(m_timer, &QTimer::timeout, this, &SpellingMarks::checkVisible);
    connect(view.verticalScrollBar(), &QScrollBar::valueChanged, this, &SpellingMarks::schedule);
    connect(view.verticalScrollBar(), &QScrollBar::rangeChanged, this, &SpellingMarks::schedule);
}

SpellingMarks::~SpellingMarks() = default;

// Entries hold the answers of one checker, so a new one drops them all, along with the word being
// typed. The viewport is repainted even without a new checker, which removes the old underlines.
void SpellingMarks::setChecker(std::shared_ptr<SpellChecker> checker)
{
    if (checker == m_checker)
        return;
    m_checker = std::move(checker);
    m_entries.clear();
    m_typing.reset();
    if (m_view)
        m_view->viewport()->update();
    if (m_checker)
        schedule();
}

void SpellingMarks::schedule()
{
    if (m_checker)
        m_timer->start();
}

// Gives paragraph numbers, both included. The lower end is clamped to 0, while the upper may pass
// the last paragraph, where checkVisible() stops at the invalid block. With 3 to 20 in view the
// result is 0 to 25. m_view must not be null here.
std::pair<int, int> SpellingMarks::window() const
{
    const int top = m_view->verticalScrollBar()->value();
    const int bottom = top + m_view->viewport()->height();
    const int last = m_document.blockCount() - 1;
    const QTextBlock first = BlockGeometry::firstReaching(m_document, top);
    const QTextBlock end = BlockGeometry::firstReaching(m_document, bottom);
    const int from = first.isValid() ? first.blockNumber() : last;
    const int to = end.isValid() ? end.blockNumber() : last;
    return {std::max(0, from - windowMargin), std::max(from, to) + windowMargin};
}

void SpellingMarks::checkVisible()
{
    if (!m_checker || !m_view)
        return;
    const int caret = m_view->textCursor().position();
    const auto [first, last] = window();
    for (QTextBlock block = m_document.findBlockByNumber(first);
         block.isValid() && block.blockNumber() <= last; block = block.next()) {
        if (!block.isVisible())
            continue;
        const auto entry = m_entries.constFind(block.fragmentIndex());
        const bool typedHere = m_typing && m_typing->paragraph == block.fragmentIndex();
        const bool fresh = entry != m_entries.constEnd() && entry->text == block.text();
        // A word left alone while typed keeps waiting while the caret is on it.
        const int wordStart = typedHere ? block.position() + m_typing->word.first : 0;
        // Both ends count as on the word: in a paragraph at 100, the word (4, 5) holds the caret
        // from 104 to 109.
        const bool stillTyping =
                typedHere && caret >= wordStart && caret <= wordStart + m_typing->word.second;
        // Unchanged text is not enough to skip the paragraph that has a word left alone: once the
        // caret is off that word, the paragraph is checked again with no exception.
        if (fresh && (!typedHere || stillTyping))
            continue;
        check(block, stillTyping ? std::optional(caret) : std::nullopt);
    }
    forgetGoneParagraphs();
}

void SpellingMarks::afterEdit(std::optional<int> typingCaret)
{
    if (!m_checker || !m_view)
        return;
    if (typingCaret) {
        // The edited paragraph goes first, with the caret. Its entry is then fresh, so
        // checkVisible() leaves it be; the other way round, the half-typed word would be looked
        // up.
        const QTextBlock block = m_document.findBlock(*typingCaret);
        if (block.isValid() && block.isVisible())
            check(block, typingCaret);
    }
    checkVisible();
}

void SpellingMarks::caretMoved(int)
{
    // The caret's position is not kept: checkVisible() reads it when the timer fires.
    if (m_typing)
        schedule();
}

// Checks one paragraph and replaces its entry. skipWordAt is a position in the document, turned
// into an index of the paragraph for the checker. Monospaced paragraphs get an entry without
// ranges, so they too count as checked until their text changes.
void SpellingMarks::check(const QTextBlock &block, std::optional<int> skipWordAt)
{
    const int key = block.fragmentIndex();
    // Forgotten first and set again below only if the checker reports a word left alone.
    if (m_typing && m_typing->paragraph == key)
        m_typing.reset();
    Entry entry{block.text(), {}};
    if (RichText::para(block.blockFormat()).block != RichBlock::Mono) {
        // The word being typed is not even looked up: each keystroke makes
        // it a word the checker has never seen.
        std::optional<Range> typed;
        const std::optional<int> typedAt =
                skipWordAt ? std::optional(*skipWordAt - block.position()) : std::nullopt;
        for (const auto &[start, length] : m_checker->misspellings(entry.text, typedAt, &typed)) {
            // Links, attachments and tables are no words of the text.
            const QTextCharFormat stored = RichText::formatAt(m_document, block.position() + start);
            if (stored.hasProperty(RichText::rLink) || stored.objectType() == RichText::objectType)
                continue;
            entry.ranges.append({start, length});
        }
        if (typed)
            m_typing = Typing{key, *typed};
    }
    // Compared before the insert, which replaces the old ranges and may invalidate the iterator.
    const auto old = m_entries.constFind(key);
    const bool changed = old == m_entries.constEnd() || old->ranges != entry.ranges;
    m_entries.insert(key, std::move(entry));
    if (changed)
        repaint(block);
}

void SpellingMarks::repaint(const QTextBlock &block) const
{
    if (!m_view)
        return;
    // The layout answers in document coordinates, so the scroll offset is taken off for the
    // viewport. The extra 2 above and 4 below leave room for the wave.
    const QRectF bounds = m_document.documentLayout()->blockBoundingRect(block);
    const QPointF offset(m_view->horizontalScrollBar()->value(),
                         m_view->verticalScrollBar()->value());
    m_view->viewport()->update(bounds.translated(-offset).adjusted(0, -2, 0, 4).toAlignedRect());
}

void SpellingMarks::forgetGoneParagraphs()
{
    // Entries of deleted paragraphs are dropped now and then, not on every
    // edit.
    if (m_entries.size() <= 2 * m_document.blockCount() + 64)
        return;
    // Reached only above twice the paragraph count plus 64, so 100 paragraphs allow 264 entries.
    // The walk over the whole document is thereby rare.
    QHash<int, Entry> live;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        const auto entry = m_entries.constFind(block.fragmentIndex());
        if (entry != m_entries.constEnd())
            live.insert(block.fragmentIndex(), *entry);
    }
    m_entries = std::move(live);
}

// An empty list means checked with nothing misspelt; nothing at all means not checked for this
// text.
std::optional<QList<SpellingMarks::Range>> SpellingMarks::marks(const QTextBlock &block) const
{
    const auto entry = m_entries.constFind(block.fragmentIndex());
    if (!m_checker || entry == m_entries.constEnd() || entry->text != block.text())
        return std::nullopt;
    return entry->ranges;
}

std::optional<SpellingMarks::Range> SpellingMarks::wordAt(int index)
{
    if (!m_checker || index < 0 || index >= m_document.characterCount())
        return std::nullopt;
    const QTextBlock block = m_document.findBlock(index);
    const bool typedHere = m_typing && m_typing->paragraph == block.fragmentIndex();
    // Checks on demand, even outside the window, and without sparing the word being typed, so that
    // the answer covers it too.
    if (typedHere || !marks(block))
        check(block, std::nullopt);
    const int offset = index - block.position();
    const QList<Range> found = marks(block).value_or(QList<Range>());
    for (const auto &[start, length] : found) {
        // The place just behind the last letter still belongs to the word: (4, 5) answers for
        // offsets 4 to 9.
        if (offset >= start && offset <= start + length)
            return Range{block.position() + start, length};
    }
    return std::nullopt;
}

void SpellingMarks::paint(QPainter &painter, const QRectF &exposed) const
{
    if (!m_checker || m_entries.isEmpty())
        return;
    const QAbstractTextDocumentLayout *layout = m_document.documentLayout();
    QTextBlock block = BlockGeometry::firstReaching(m_document, exposed.top());
    for (; block.isValid(); block = block.next()) {
        if (!block.isVisible())
            continue;
        const QRectF bounds = layout->blockBoundingRect(block);
        if (bounds.top() > exposed.bottom())
            break;
        const auto entry = m_entries.constFind(block.fragmentIndex());
        // A stale entry is not drawn, as its ranges could fall on other letters.
        if (bounds.bottom() < exposed.top() || entry == m_entries.constEnd()
            || entry->text != block.text() || !block.layout())
            continue;
        const QTextLayout &lines = *block.layout();
        for (const auto &[start, length] : entry->ranges) {
            for (int i = 0; i < lines.lineCount(); ++i) {
                const QTextLine line = lines.lineAt(i);
                // A wrapped word is underlined line by line. With start 10 and length 8, a line
                // ending at 14 takes 10 to 14 and the next one 14 to 18.
                const int from = std::max(start, line.textStart());
                const int to = std::min(start + length, line.textStart() + line.textLength());
                if (from >= to)
                    continue;
                // Each look-up walks the line's glyphs: two, not four.
                const auto [left, right] = std::minmax({line.cursorToX(from), line.cursorToX(to)});
                // Just below the baseline, within the line's descent.
                const qreal y = line.y() + line.ascent() + std::max(2.0, line.descent() * 0.5);
                drawWave(painter, lines.position() + QPointF(left, y), right - left);
            }
        }
    }
}
