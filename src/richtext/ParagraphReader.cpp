#include "richtext/ParagraphReader.h"

#include "richtext/RichText.h"

#include <QTextBlock>
#include <QTextDocument>

#include <numeric>

ParagraphReader::ParagraphReader(const QTextDocument &document)
    : m_document(document)
{ }

void ParagraphReader::reset()
{
    m_valid = false;
    m_paras.clear();
    m_lengths.clear();
    m_plain.clear();
    m_firstChanged = 0;
    m_lastChanged = -1;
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
    if (grown != 0) {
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
    return RichDoc(m_paras);
}

QString ParagraphReader::plain()
{
    catchUp();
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
    m_paras.clear();
    m_lengths.clear();
    m_plain.clear();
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
    m_firstChanged = 0;
    m_lastChanged = -1;
}

void ParagraphReader::readChanged()
{
    if (m_firstChanged > m_lastChanged)
        return;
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
        m_paras[number] = std::move(para);
    }
    replacePlain(offset, span, texts);
    m_firstChanged = 0;
    m_lastChanged = -1;
}

void ParagraphReader::replacePlain(qsizetype offset, qsizetype span, const QString &text)
{
    if (m_plain.isDetached()) {
        m_plain.replace(offset, span, text);
        return;
    }
    // Shared with the text last handed out: one copy with the new part in
    // place, rather than a copy and then a move of everything after it.
    const QStringView before(m_plain);
    QString joined;
    joined.reserve(m_plain.size() - span + text.size());
    joined.append(before.first(offset));
    joined.append(text);
    joined.append(before.sliced(offset + span));
    m_plain = std::move(joined);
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
