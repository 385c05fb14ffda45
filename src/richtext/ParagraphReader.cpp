#include "richtext/ParagraphReader.h"

#include "richtext/RichText.h"

#include <QTextBlock>
#include <QTextDocument>

#include <limits>
#include <numeric>

namespace {

constexpr qsizetype untouched = std::numeric_limits<qsizetype>::max();

// The room a plain text of the length is given, to type into without
// moving it to fresh memory: a long note's pages cost their clearing.
qsizetype roomFor(qsizetype length)
{
    return length + length / 16 + 64;
}

} // namespace

ParagraphReader::ParagraphReader(const QTextDocument &document)
    : m_document(document)
{ }

ParagraphReader::~ParagraphReader()
{
    SharedParagraphEnds::forget(this);
}

void ParagraphReader::forgetVersions()
{
    SharedParagraphEnds::forget(this);
    m_previous = {};
    m_previousPlain = {};
    m_ends = {};
}

void ParagraphReader::reset()
{
    forgetVersions();
    m_valid = false;
    m_paras.clear();
    m_taken.reset();
    m_lengths.clear();
    m_plain.clear();
    m_firstChanged = 0;
    m_lastChanged = -1;
    m_parasOwn = m_plainOwn = false;
    m_countChanged = false;
}

void ParagraphReader::take(const RichDoc &doc)
{
    startTaking(doc);
    takeWritten(doc.paras.size());
}

void ParagraphReader::startTaking(const RichDoc &doc)
{
    reset();
    // Kept as they are, shared with the note, unless the text gives one
    // back in another form.
    m_paras = doc.paras;
    m_taken = 0;
    m_lengths.reserve(m_paras.size());
    qsizetype length = std::max<qsizetype>(m_paras.size() - 1, 0);
    for (const RichPara &para : std::as_const(m_paras)) {
        for (const RichRun &run : para.runs)
            length += run.text.size();
    }
    // Room to type into, and a second copy for the next version to be
    // written into while the note holds this one: neither is allocated
    // afresh, a long text's pages cleared, on the first keys.
    const qsizetype room = roomFor(length);
    m_plain.reserve(room);
    m_previousPlain.reserve(room);
    if (m_paras.isEmpty())
        takeWritten(0);
}

void ParagraphReader::takeWritten(qsizetype count)
{
    if (!m_taken)
        return;
    count = std::min(count, m_paras.size());
    for (qsizetype p = *m_taken; p < count; ++p) {
        if (!RichText::isAsRead(m_paras.at(p)))
            m_paras[p] = RichText::asRead(m_paras.at(p));
        if (p > 0) {
            m_plain += QLatin1Char('\n');
            m_previousPlain += QLatin1Char('\n');
        }
        qsizetype own = 0;
        for (const RichRun &run : m_paras.at(p).runs) {
            m_plain += run.text;
            m_previousPlain += run.text;
            own += run.text.size();
        }
        m_lengths.append(own);
    }
    m_taken = std::max(*m_taken, count);
    if (*m_taken < m_paras.size())
        return;
    m_taken.reset();
    m_valid = true;
    m_plainOwn = true; // nobody holds it yet
    m_plainHead = m_plainTail = untouched; // the copy is the same
    ++m_version;
}

void ParagraphReader::changed(int position, int added)
{
    if (!m_valid)
        return;
    const QTextBlock first = m_document.findBlock(position);
    if (!first.isValid()) {
        reset();
        return;
    }
    const QTextBlock last = m_document.findBlock(position + added);
    const qsizetype count = m_document.blockCount();
    // The blocks from..to hold the change now; before it, the blocks from
    // from..replacedTo held that part of the text. The blocks before and
    // after are the same, only renumbered after.
    const qsizetype from = first.blockNumber();
    const qsizetype to = last.isValid() ? last.blockNumber() : count - 1;
    const qsizetype grown = count - m_paras.size();
    const qsizetype replacedTo = to - grown;
    if (to < from || replacedTo < from || replacedTo >= m_paras.size()) {
        reset(); // a change this reading cannot place: read everything again
        return;
    }
    makeParagraphsOwn();
    m_ends.head = std::min(m_ends.head, from);
    m_ends.tail = std::min(m_ends.tail, m_paras.size() - 1 - replacedTo);
    if (grown != 0) {
        m_countChanged = true;
        // Paragraphs came or went: the replaced ones make way for empty
        // ones, read at the next reading.
        const qsizetype replaced = replacedTo - from + 1;
        const qsizetype now = to - from + 1;
        replacePlain(plainOffset(from), plainSpan(from, replacedTo),
                     QString(now - 1, QLatin1Char('\n')));
        m_paras.remove(from, replaced);
        m_paras.insert(from, now, RichPara{});
        m_lengths.remove(from, replaced);
        m_lengths.insert(from, now, 0);
        // The paragraphs changed earlier, renumbered.
        const auto renumbered = [&](qsizetype number, qsizetype inside) {
            if (number < from)
                return number;
            return number > replacedTo ? number + grown : inside;
        };
        if (m_firstChanged <= m_lastChanged) {
            m_firstChanged = renumbered(m_firstChanged, from);
            m_lastChanged = renumbered(m_lastChanged, to);
        }
    }
    if (m_firstChanged > m_lastChanged) {
        m_firstChanged = from;
        m_lastChanged = to;
    } else {
        m_firstChanged = std::min(m_firstChanged, from);
        m_lastChanged = std::max(m_lastChanged, to);
    }
}

RichDoc ParagraphReader::doc()
{
    catchUp();
    if (m_parasOwn && !m_previous.isEmpty()) {
        const qsizetype shorter = std::min(m_previous.size(), m_paras.size());
        const qsizetype head = std::min(m_ends.head, shorter);
        SharedParagraphEnds::remember(m_previous, m_paras,
                                      {head, std::min(m_ends.tail, shorter - head)}, this);
    }
    m_parasOwn = false;
    return RichDoc(m_paras);
}

QString ParagraphReader::plain()
{
    catchUp();
    m_plainOwn = false;
    return m_plain;
}

void ParagraphReader::catchUp()
{
    // A change that went unreported leaves a count that differs.
    if (!m_valid || m_paras.size() != m_document.blockCount())
        readAll();
    else
        readChanged();
}

void ParagraphReader::readAll()
{
    reset();
    m_paras.reserve(m_document.blockCount());
    m_lengths.reserve(m_document.blockCount());
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        RichPara para = RichText::blockPara(block);
        const QString text = para.text();
        if (!m_paras.isEmpty())
            m_plain += QLatin1Char('\n');
        m_plain += text;
        m_lengths.append(text.size());
        m_paras.append(std::move(para));
    }
    m_valid = true;
    m_plainOwn = true;
    ++m_version;
}

void ParagraphReader::readChanged()
{
    bool changed = std::exchange(m_countChanged, false);
    if (m_firstChanged > m_lastChanged)
        return;
    makeParagraphsOwn();
    const qsizetype first = m_firstChanged;
    const qsizetype last = std::min(m_lastChanged, m_paras.size() - 1);
    const qsizetype offset = plainOffset(first);
    const qsizetype span = plainSpan(first, last);
    QString texts;
    QTextBlock block = m_document.findBlockByNumber(int(first));
    for (qsizetype number = first; number <= last && block.isValid();
         ++number, block = block.next()) {
        RichPara para = RichText::blockPara(block);
        const QString text = para.text();
        if (number > first)
            texts += QLatin1Char('\n');
        texts += text;
        m_lengths[number] = text.size();
        if (!(m_paras.at(number) == para)) {
            m_paras[number] = std::move(para);
            changed = true;
        }
    }
    if (texts != QStringView(m_plain).sliced(offset, span))
        replacePlain(offset, span, texts);
    m_firstChanged = 0;
    m_lastChanged = -1;
    if (changed)
        ++m_version;
}

void ParagraphReader::makeParagraphsOwn()
{
    if (m_parasOwn)
        return;
    // The version handed out before this one is written no more: nobody
    // may read its ends from here.
    SharedParagraphEnds::forget(this);
    const qsizetype shorter = std::min(m_previous.size(), m_paras.size());
    if (!m_previous.isEmpty() && m_previous.isDetached() && m_ends.head <= shorter) {
        // Only this reader holds it: it takes the paragraphs changed since,
        // and becomes the one written.
        const qsizetype head = m_ends.head;
        const qsizetype tail = std::min(m_ends.tail, shorter - head);
        const qsizetype was = m_previous.size() - head - tail;
        const qsizetype now = m_paras.size() - head - tail;
        const qsizetype kept = std::min(was, now);
        for (qsizetype i = 0; i < kept; ++i)
            m_previous[head + i] = m_paras.at(head + i);
        if (was > now)
            m_previous.remove(head + kept, was - now);
        else if (now > was)
            m_previous.insert(head + kept, now - was, RichPara{});
        for (qsizetype i = kept; i < now; ++i)
            m_previous[head + i] = m_paras.at(head + i);
        std::swap(m_previous, m_paras);
    } else {
        m_previous = m_paras;
        m_paras.detach();
    }
    m_ends = {untouched, untouched};
    m_parasOwn = true;
}

void ParagraphReader::makePlainOwn()
{
    if (m_plainOwn)
        return;
    const qsizetype shorter = std::min(m_previousPlain.size(), m_plain.size());
    if (!m_previousPlain.isNull() && m_previousPlain.isDetached() && m_plainHead <= shorter) {
        const qsizetype head = m_plainHead;
        const qsizetype tail = std::min(m_plainTail, shorter - head);
        const QStringView changed = QStringView(m_plain).sliced(head, m_plain.size() - head - tail);
        m_previousPlain.replace(head, m_previousPlain.size() - head - tail, changed.data(),
                                changed.size());
        std::swap(m_previousPlain, m_plain);
    } else {
        m_previousPlain = m_plain;
        m_plain.reserve(roomFor(m_plain.size()));
    }
    m_plainHead = m_plainTail = untouched;
    m_plainOwn = true;
}

void ParagraphReader::replacePlain(qsizetype offset, qsizetype span, const QString &text)
{
    if (!m_plainOwn && (m_previousPlain.isNull() || !m_previousPlain.isDetached())) {
        // Shared with the text last handed out and nothing to write into:
        // one copy with the new part in place, rather than a copy and then a
        // move of everything after it.
        const QStringView before(m_plain);
        QString joined;
        joined.reserve(roomFor(m_plain.size() - span + text.size()));
        joined.append(before.first(offset));
        joined.append(text);
        joined.append(before.sliced(offset + span));
        m_previousPlain = std::exchange(m_plain, std::move(joined));
        m_plainHead = offset;
        m_plainTail = m_previousPlain.size() - offset - span;
        m_plainOwn = true;
        return;
    }
    const qsizetype shorter = std::min(m_previousPlain.size(), m_plain.size());
    if (!m_plainOwn && m_plainHead <= shorter) {
        // The version handed out before is brought up to date and given the
        // new part in one replacement: the text after both moves once.
        const qsizetype head = std::min(m_plainHead, offset);
        const qsizetype tail = std::min(std::min(m_plainTail, shorter - m_plainHead),
                                        m_plain.size() - offset - span);
        const QStringView now(m_plain);
        QString middle;
        middle.reserve(m_plain.size() - span + text.size() - head - tail);
        middle.append(now.sliced(head, offset - head));
        middle.append(text);
        middle.append(now.sliced(offset + span, m_plain.size() - offset - span - tail));
        m_previousPlain.replace(head, m_previousPlain.size() - head - tail, middle);
        const qsizetype after = m_plain.size() - offset - span;
        std::swap(m_previousPlain, m_plain);
        m_plainHead = offset;
        m_plainTail = after;
        m_plainOwn = true;
        return;
    }
    makePlainOwn();
    m_plainHead = std::min(m_plainHead, offset);
    m_plainTail = std::min(m_plainTail, m_plain.size() - offset - span);
    m_plain.replace(offset, span, text);
}

qsizetype ParagraphReader::plainOffset(qsizetype index) const
{
    return std::accumulate(m_lengths.cbegin(), m_lengths.cbegin() + index, qsizetype(0)) + index;
}

qsizetype ParagraphReader::plainSpan(qsizetype first, qsizetype last) const
{
    return std::accumulate(m_lengths.cbegin() + first, m_lengths.cbegin() + last + 1, qsizetype(0))
           + (last - first);
}
