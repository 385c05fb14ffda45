#include "richtext/ParagraphReader.h"

#include "richtext/RichText.h"

#include <QTextBlock>
#include <QTextDocument>

#include <limits>

namespace {

constexpr qsizetype untouched = std::numeric_limits<qsizetype>::max();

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
    m_ends = {};
}

void ParagraphReader::reset()
{
    forgetVersions();
    m_valid = false;
    m_paras.clear();
    m_taken.reset();
    m_firstChanged = 0;
    m_lastChanged = -1;
    m_parasOwn = false;
    m_countChanged = false;
    m_spareOf = {};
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
    }
    m_taken = std::max(*m_taken, count);
    if (*m_taken < m_paras.size())
        return;
    m_taken.reset();
    m_valid = true;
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
        m_paras.remove(from, replacedTo - from + 1);
        m_paras.insert(from, to - from + 1, RichPara{});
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
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
        m_paras.append(RichText::blockPara(block));
    m_valid = true;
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
    QTextBlock block = m_document.findBlockByNumber(int(first));
    for (qsizetype number = first; number <= last && block.isValid();
         ++number, block = block.next()) {
        RichPara para = RichText::blockPara(block);
        if (!(m_paras.at(number) == para)) {
            m_paras[number] = std::move(para);
            changed = true;
        }
    }
    m_firstChanged = 0;
    m_lastChanged = -1;
    if (changed)
        ++m_version;
}

bool ParagraphReader::previousWritable() const
{
    return !m_previous.isEmpty() && m_previous.isDetached()
           && m_ends.head <= std::min(m_previous.size(), m_paras.size());
}

std::optional<QList<RichPara>> ParagraphReader::spareWanted() const
{
    if (!m_valid || m_taken || m_parasOwn || m_paras.size() < spareFrom || previousWritable()
        || spareFits())
        return std::nullopt;
    return m_paras;
}

bool ParagraphReader::spareFits() const
{
    return !m_spare.isEmpty() && !m_parasOwn && m_spareOf.constData() == m_paras.constData()
           && m_spareOf.size() == m_paras.size() && m_spare.size() == m_paras.size();
}

bool ParagraphReader::takeSpare(const QList<RichPara> &source, QList<RichPara> &spare)
{
    if (!m_valid || m_taken || m_parasOwn || previousWritable()
        || m_paras.constData() != source.constData() || m_paras.size() != source.size()
        || spare.size() != source.size())
        return false;
    std::swap(m_spare, spare);
    m_spareOf = source;
    return true;
}

QList<RichPara> ParagraphReader::takeStaleSpare()
{
    if (m_spare.isEmpty() || spareFits())
        return {};
    m_spareOf = {};
    return std::exchange(m_spare, {});
}

void ParagraphReader::makeParagraphsOwn()
{
    if (m_parasOwn)
        return;
    // The version handed out before this one is written no more: nobody
    // may read its ends from here.
    SharedParagraphEnds::forget(this);
    const qsizetype shorter = std::min(m_previous.size(), m_paras.size());
    if (previousWritable()) {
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
    } else if (spareFits()) {
        // The copy made ahead is written instead: the version handed out
        // before is let go to its other holders.
        m_previous = std::exchange(m_paras, std::exchange(m_spare, {}));
        m_spareOf = {};
    } else {
        m_previous = m_paras;
        m_paras.detach();
    }
    m_spareOf = {}; // a copy kept and not written fits no more
    m_ends = {untouched, untouched};
    m_parasOwn = true;
}
