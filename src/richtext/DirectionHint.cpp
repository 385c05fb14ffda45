/*
 * Switches the document's default text direction between fixed left to right and automatic. An
 * edit is handled in two steps: changed() only notes a right-to-left letter, and settle() then
 * applies the switch. Going back to left to right takes a reset(), even when the letter has been
 * deleted again.
 */
#include "richtext/DirectionHint.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>

DirectionHint::DirectionHint(QTextDocument &document)
    : m_document(document)
{ }

bool DirectionHint::holdsRightToLeft(QStringView text)
{
    // No letter before the Hebrew ones is written right to left.
    constexpr char16_t firstRightToLeft = 0x0590;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t letter = text[i].unicode();
        if (letter < firstRightToLeft)
            continue;
        // Direction belongs to the whole code point, so a surrogate pair is joined first and its
        // second half passed over.
        if (QChar::isHighSurrogate(letter) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            letter = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const QChar::Direction direction = QChar::direction(letter);
        if (direction == QChar::DirR || direction == QChar::DirAL)
            return true;
    }
    return false;
}

void DirectionHint::reset()
{
    m_sawRightToLeft = false;
    apply(true);
}

void DirectionHint::changed(int position, int added)
{
    if (!m_leftToRight || m_sawRightToLeft)
        return;
    // When the end lies beyond the text, this block is invalid and the loop runs to the document's
    // last block.
    const QTextBlock last = m_document.findBlock(position + added);
    for (QTextBlock block = m_document.findBlock(position); block.isValid(); block = block.next()) {
        if (holdsRightToLeft(block.text())) {
            m_sawRightToLeft = true;
            return;
        }
        if (block == last)
            return;
    }
}

void DirectionHint::settle()
{
    if (m_sawRightToLeft && m_leftToRight)
        apply(false);
}

void DirectionHint::apply(bool leftToRight)
{
    // The option is compared as well as the flag, because the flag starts out false whatever the
    // document is set to.
    if (leftToRight == m_leftToRight
        && m_document.defaultTextOption().textDirection()
                   == (leftToRight ? Qt::LeftToRight : Qt::LayoutDirectionAuto))
        return;
    m_leftToRight = leftToRight;
    QTextOption option = m_document.defaultTextOption();
    option.setTextDirection(leftToRight ? Qt::LeftToRight : Qt::LayoutDirectionAuto);
    m_document.setDefaultTextOption(option);
}
