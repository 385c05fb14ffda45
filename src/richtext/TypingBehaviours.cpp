/*
 * Turns typed characters into formatting: prefixes at the start of a paragraph, emphasis between
 * paired markers, and the paragraph that follows a newline. markdownShortcuts() works before the
 * typed character is in the text and returns true when it has made the whole change, so the
 * character is not to be inserted as well. handleNewline() makes its edit itself and returns false
 * on every path, so its result does not tell which branch ran. Text changes go through the
 * coordinator, which also holds the format for further typing.
 */
#include "richtext/TypingBehaviours.h"

#include "richtext/NoteTextCoordinator.h"
#include "richtext/RichText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace {

// One prefix and the paragraph kind it leads to. Without a value, done leaves the paragraph's tick
// as it was.
struct Shortcut
{
    QLatin1StringView prefix;
    RichBlock block;
    RichList list;
    std::optional<bool> done;
};

// Compared in this order with the text from the paragraph start to the caret,
// the typed space included.
const std::array<Shortcut, 12> shortcutTable{{
        {"# "_L1, RichBlock::Title, RichList::None, std::nullopt},
        {"## "_L1, RichBlock::Heading, RichList::None, std::nullopt},
        {"### "_L1, RichBlock::Subheading, RichList::None, std::nullopt},
        {"- "_L1, RichBlock::Body, RichList::Bullet, std::nullopt},
        {"* "_L1, RichBlock::Body, RichList::Bullet, std::nullopt},
        {"1. "_L1, RichBlock::Body, RichList::Number, std::nullopt},
        {"[] "_L1, RichBlock::Body, RichList::Check, false},
        {"[ ] "_L1, RichBlock::Body, RichList::Check, false},
        {"- [ ] "_L1, RichBlock::Body, RichList::Check, false},
        {"[x] "_L1, RichBlock::Body, RichList::Check, true},
        {"> "_L1, RichBlock::Quote, RichList::None, std::nullopt},
        {"``` "_L1, RichBlock::Mono, RichList::None, std::nullopt},
}};

bool isLineBreak(QChar ch)
{
    return ch == u'\n' || ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator
           || ch == u'\r';
}

} // namespace

TypingBehaviours::TypingBehaviours(NoteTextCoordinator &coordinator)
    : m_coordinator(coordinator)
{ }

bool TypingBehaviours::markdownShortcuts(QChar typed)
{
    if (!m_coordinator.editable())
        return false;
    const QTextCursor cursor = m_coordinator.selection();
    if (cursor.hasSelection())
        return false;
    const QTextDocument &document = *m_coordinator.document();
    const int caret = cursor.position();
    const QTextBlock block = document.findBlock(caret);
    const int start = block.position();
    // The typed character is added by hand, as the document does not hold it yet.
    const QString before = block.text().left(caret - start) + typed;

    if (typed == u' ') {
        RichPara para = RichText::para(block.blockFormat());
        const bool inList = para.list != RichList::None;
        for (const Shortcut &entry : shortcutTable) {
            // Within a list only the empty boxes work. Typing "- [ ] " therefore takes two steps:
            // "- " makes a bullet at the first space, then "[ ] " turns that bullet into a check
            // item.
            if (inList && entry.prefix != "[] "_L1 && entry.prefix != "[ ] "_L1)
                continue;
            // The whole text up to the caret has to match, so "## " is not taken for "# ", and a
            // prefix after other text does nothing.
            if (before != entry.prefix)
                continue;
            para.block = entry.block;
            para.list = entry.list;
            if (entry.done)
                para.done = *entry.done;
            const RichPara changed = para;
            m_coordinator.edit(
                    [&](QTextCursor &c) {
                        c.setPosition(start);
                        // Removes only what is in the text: for "# " that is the one "#", as the
                        // space was never inserted.
                        c.setPosition(caret, QTextCursor::KeepAnchor);
                        c.removeSelectedText();
                        QTextBlockFormat format = block.blockFormat();
                        RichText::applyPara(format, changed, m_coordinator.inputs().style);
                        c.setBlockFormat(format);
                        return std::pair{start, 0};
                    },
                    start);
            return true;
        }
        return false;
    }

    if (typed != u'*' && typed != u'~')
        return false;
    const QString marker = typed == u'*' ? QStringLiteral("**") : QStringLiteral("~~");
    const int key = typed == u'*' ? RichText::rBold : RichText::rStrike;
    // Five characters are the least that can hold two markers and a letter, as in "**a**".
    if (!before.endsWith(marker) || before.size() <= 4)
        return false;
    const QString head = before.chopped(2);
    // The nearest opening marker counts. With "a **b*" in the text and "*" typed, head is "a **b",
    // open is 2 and the inner text is "b".
    const qsizetype open = head.lastIndexOf(marker);
    // Refuses a pair with nothing inside: "x****" leaves the head "x**", where the marker ends at
    // the end.
    if (open < 0 || open + 2 >= head.size())
        return false;
    const QString inner = head.mid(open + 2);
    if (inner.startsWith(u' ') || inner.endsWith(u' ')
        || std::any_of(inner.begin(), inner.end(), isLineBreak))
        return false;
    const int openAt = start + int(open);
    QTextCharFormat format = RichText::semanticRun(RichText::formatAt(document, openAt + 2));
    format.setProperty(key, true);
    // The object type has to go with these properties: TableOverlays::tables(), for one, looks at
    // it before reading any rows.
    if (format.hasProperty(RichText::rAttach) || format.hasProperty(RichText::rTable))
        format.setObjectType(RichText::objectType);
    const int innerEnd = openAt + int(inner.size());
    m_coordinator.edit(
            [&](QTextCursor &c) {
                c.setPosition(openAt);
                // The range up to the caret holds the opening marker, the inner text and the first
                // closing character, so "**b*" is replaced by "b".
                c.setPosition(caret, QTextCursor::KeepAnchor);
                c.insertText(inner, format);
                return std::pair{openAt, int(inner.size())};
            },
            innerEnd);
    // Typing goes on without the emphasis.
    QTextCharFormat typing = m_coordinator.typingRun();
    typing.clearProperty(key);
    m_coordinator.setTyping(RichText::para(document.findBlock(openAt).blockFormat()), typing);
    return true;
}

bool TypingBehaviours::handleNewline(int location, int length)
{
    if (!m_coordinator.editable())
        return false;
    const QTextDocument &document = *m_coordinator.document();
    const QTextBlock block = document.findBlock(location);
    const RichPara para = RichText::para(block.blockFormat());
    // A block's length counts its separator, so an empty paragraph has length 1.
    const bool empty = block.length() == 1;

    // Enter on an empty item adds no paragraph but steps outwards: from indent 2 to 1, then 0, and
    // then out of the list.
    if (para.list != RichList::None && empty && length == 0) {
        m_coordinator.setParagraphs({{block.position(), 0}}, [](RichPara p) {
            if (p.indent() > 0) {
                p.setIndent(p.indent() - 1);
            } else {
                p.list = RichList::None;
                p.done = false;
            }
            return p;
        });
        return false;
    }
    if (para.block == RichBlock::Quote && para.list == RichList::None && empty && length == 0) {
        m_coordinator.setParagraphs({{block.position(), 0}}, [](RichPara p) {
            p.block = RichBlock::Body;
            return p;
        });
        return false;
    }

    RichPara next = para;
    next.runs.clear();
    next.list = m_coordinator.inputs().autoList ? para.list : RichList::None;
    // A heading is followed by body text, while the other kinds carry on.
    if (richBlockIsHeading(para.block))
        next.block = RichBlock::Body;
    next.done = false;
    // At the start of a paragraph with text, the inserted block is the one that takes the text. It
    // gets the old format back, so a heading stays a heading and a ticked item stays ticked.
    if (length == 0 && location == block.position() && !empty)
        next = RichText::para(block.blockFormat());

    QTextCharFormat typing = m_coordinator.typingRun();
    // Keeps text typed after the newline from extending a link.
    typing.clearProperty(RichText::rLink);
    m_coordinator.edit(
            [&](QTextCursor &c) {
                c.setPosition(location);
                c.setPosition(location + length, QTextCursor::KeepAnchor);
                c.removeSelectedText();
                c.insertBlock(RichText::blockFormat(next, m_coordinator.inputs().style),
                              QTextCharFormat());
                return std::pair{location, 1};
            },
            location + 1, true);
    // An empty paragraph has no character to take a format from, so the one for typing is set by
    // hand.
    if (document.findBlock(location + 1).length() == 1)
        m_coordinator.setTyping(next, typing);
    return false;
}

void TypingBehaviours::toggleCheck(int index)
{
    const auto [start, length] = m_coordinator.paraRange(index);
    // An empty range means there is no paragraph text to act on, and nothing changes.
    if (length == 0)
        return;
    m_coordinator.setParagraphs({{start, length}}, [](RichPara p) {
        p.done = !p.done;
        return p;
    });
}
