/*
 * Carries out the formatting commands on runs and paragraphs and inserts tables and links, all
 * through the coordinator. Run commands go through changeRuns: a selection is rewritten piece by
 * piece, while a bare caret changes only the format used for the next typing. After a caret
 * change, toggles and setters also update the controller's state to match. listRule and blockRule
 * change just the RichPara they are given, and setParagraph applies such a change to the selected
 * paragraphs.
 */
#include "richtext/RichCommands.h"

#include "richtext/NoteTextCoordinator.h"
#include "richtext/RichFragments.h"
#include "richtext/RichText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Must name the same trait as traitField, since toggleTrait writes the key to the text and the
// field to the state. A value outside the enum falls back to bold in both.
int traitKey(RichTrait trait)
{
    switch (trait) {
    case RichTrait::Bold:
        return RichText::rBold;
    case RichTrait::Italic:
        return RichText::rItalic;
    case RichTrait::Underline:
        return RichText::rUnder;
    case RichTrait::Strike:
        return RichText::rStrike;
    }
    return RichText::rBold;
}

bool &traitField(RichState &state, RichTrait trait)
{
    switch (trait) {
    case RichTrait::Bold:
        return state.bold;
    case RichTrait::Italic:
        return state.italic;
    case RichTrait::Underline:
        return state.underline;
    case RichTrait::Strike:
        return state.strike;
    }
    return state.bold;
}

// The pieces of text of a range, each with its own char format.
struct Piece
{
    int from = 0;
    int length = 0;
    QTextCharFormat format;
};

QList<Piece> pieces(const QTextDocument &document, int from, int to)
{
    QList<Piece> result;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Fragments are cut to the range, whose end is exclusive: one covering 10 to 20 in a
            // range of 15 to 30 gives start 15, length 5. Paragraph separators are in no fragment,
            // so a range holding only a break gives no pieces.
            const int start = std::max(fragment.position(), from);
            const int end = std::min(fragment.position() + fragment.length(), to);
            if (end > start)
                result.append({start, end - start, fragment.charFormat()});
        }
    }
    return result;
}

// The attributes clearFormatting takes off a selection. Links, attachments and tables are not
// listed and so survive it.
const QList<int> &characterFormatKeys()
{
    static const QList<int> keys{RichText::rBold,   RichText::rItalic, RichText::rUnder,
                                 RichText::rStrike, RichText::rColor,  RichText::rHigh,
                                 RichText::rFont,   RichText::rSize};
    return keys;
}

} // namespace

RichCommands::RichCommands(NoteTextCoordinator &coordinator)
    : m_coordinator(coordinator)
{ }

// Moves a size along sizeScale. An empty result means no size attribute, which stands for the
// normal size 1.0; zero steps ask for exactly that.
std::optional<double> RichCommands::steppedSize(std::optional<double> current, int steps)
{
    if (steps == 0)
        return std::nullopt;
    // The small margin lets a stored size with a rounding error find its own entry: 1.0004 still
    // matches 1.0 instead of the next larger one. A size between two entries counts as the larger.
    const double z = current.value_or(1.0) - 0.001;
    int index = 2;
    for (int i = 0; i < int(sizeScale.size()); ++i) {
        if (sizeScale[i] >= z) {
            index = i;
            break;
        }
    }
    // Steps past either end of the scale stop at its first or last entry.
    const int next = std::clamp(index + steps, 0, int(sizeScale.size()) - 1);
    const double size = sizeScale[next];
    if (size == 1.0)
        return std::nullopt;
    return size;
}

bool RichCommands::caretOnly() const
{
    return !m_coordinator.selection().hasSelection();
}

void RichCommands::changeRuns(const std::function<void(QTextCharFormat &)> &change)
{
    const QTextCursor selection = m_coordinator.selection();
    if (!selection.hasSelection()) {
        // With no selection the document is not touched; the changed run is handed back as the
        // typing format, along with the attributes of the caret's paragraph.
        QTextCharFormat typing = RichText::semanticRun(m_coordinator.typingRun());
        change(typing);
        const QTextBlock block = m_coordinator.document()->findBlock(selection.position());
        m_coordinator.setTyping(RichText::para(block.blockFormat()), typing);
        return;
    }
    const int from = selection.selectionStart(), to = selection.selectionEnd();
    // Collected before the edit. Format changes move no text, so these positions hold even when
    // fragments split or merge while the loop writes.
    const QList<Piece> parts = pieces(*m_coordinator.document(), from, to);
    m_coordinator.editFormats(from, to, [&](QTextCursor &cursor) {
        for (const Piece &piece : parts) {
            QTextCharFormat format = piece.format;
            change(format);
            cursor.setPosition(piece.from);
            cursor.setPosition(piece.from + piece.length, QTextCursor::KeepAnchor);
            // The full format is set, not merged, because a merge could not remove a property that
            // the change cleared.
            cursor.setCharFormat(format);
        }
    });
}

void RichCommands::toggleTrait(RichTrait trait)
{
    const int key = traitKey(trait);
    const QTextCursor selection = m_coordinator.selection();
    bool allOn = RichText::flag(m_coordinator.typingRun(), key);
    if (selection.hasSelection()) {
        const auto parts = pieces(*m_coordinator.document(), selection.selectionStart(),
                                  selection.selectionEnd());
        // A mixed selection counts as off: with one bold and one plain piece the first toggle
        // makes both bold, and the second clears both.
        allOn = std::all_of(parts.begin(), parts.end(), [key](const Piece &piece) {
            return RichText::flag(piece.format, key);
        });
    }
    const bool caret = caretOnly();
    changeRuns([&](QTextCharFormat &format) {
        if (allOn)
            format.clearProperty(key);
        else
            format.setProperty(key, true);
    });
    if (caret) {
        if (EditorController *controller = m_coordinator.inputs().controller) {
            RichState state = controller->state();
            traitField(state, trait) = !allOn;
            controller->setState(state);
        }
    }
}

// An empty value removes the property from the runs, so they fall back to the default instead of
// storing one.
void RichCommands::setRunAttribute(int key, std::optional<int> value)
{
    const bool caret = caretOnly();
    changeRuns([&](QTextCharFormat &format) {
        if (value)
            format.setProperty(key, qint64(*value));
        else
            format.clearProperty(key);
    });
    if (caret)
        m_coordinator.syncState(m_coordinator.typingRun());
}

void RichCommands::setRunValue(int key, const std::optional<QString> &value)
{
    const bool caret = caretOnly();
    changeRuns([&](QTextCharFormat &format) {
        if (value)
            format.setProperty(key, *value);
        else
            format.clearProperty(key);
    });
    if (caret) {
        if (EditorController *controller = m_coordinator.inputs().controller) {
            RichState state = controller->state();
            // Read back from the typing run, so the state shows the font in force even when
            // another key was set.
            state.font = RichText::stringValue(m_coordinator.typingRun(), RichText::rFont);
            controller->setState(state);
        }
    }
}

void RichCommands::resizeText(int steps)
{
    const bool caret = caretOnly();
    changeRuns([&](QTextCharFormat &format) {
        // Each piece steps from its own size, so a selection of mixed sizes keeps its differences
        // until an end of the scale is reached.
        if (const auto size = steppedSize(RichText::sizeFactor(format), steps))
            format.setProperty(RichText::rSize, *size);
        else
            format.clearProperty(RichText::rSize);
    });
    if (caret) {
        if (EditorController *controller = m_coordinator.inputs().controller) {
            RichState state = controller->state();
            state.size = RichText::sizeFactor(m_coordinator.typingRun()).value_or(1.0);
            controller->setState(state);
        }
    }
}

void RichCommands::clearFormatting()
{
    const QTextCursor selection = m_coordinator.selection();
    if (selection.hasSelection()) {
        changeRuns([](QTextCharFormat &format) {
            for (int key : characterFormatKeys())
                format.clearProperty(key);
        });
        return;
    }
    const QTextBlock block = m_coordinator.document()->findBlock(selection.position());
    // At a caret the typing format is emptied completely, links included, while the paragraph
    // keeps its attributes.
    m_coordinator.setTyping(RichText::para(block.blockFormat()), QTextCharFormat());
    m_coordinator.resyncTyping();
}

void RichCommands::setParagraph(const std::function<void(RichPara &)> &change)
{
    m_coordinator.setParagraphs(m_coordinator.selectedParagraphs(), [&](RichPara para) {
        change(para);
        return para;
    });
}

// Keeps lists apart from headings and Mono paragraphs, together with blockRule: here the block
// gives way to the list, there the list gives way to the block. Removing ignores kind and also
// resets the indent; adding leaves the indent alone.
void RichCommands::listRule(RichPara &para, RichList kind, bool removing)
{
    if (removing) {
        para.list = RichList::None;
        para.setIndent(0);
        return;
    }
    para.list = kind;
    if (richBlockIsHeading(para.block) || para.block == RichBlock::Mono)
        para.block = RichBlock::Body;
    // Choosing a check list always starts unticked, even for a paragraph that was ticked before.
    if (kind == RichList::Check)
        para.done = false;
}

void RichCommands::blockRule(RichPara &para, RichBlock kind)
{
    para.block = kind;
    if (richBlockIsHeading(kind) || kind == RichBlock::Mono)
        para.list = RichList::None;
}

int RichCommands::insertTable(const QList<QStringList> &rows)
{
    const QTextCursor selection = m_coordinator.selection();
    const int caret = selection.selectionStart();
    const QString text = m_coordinator.text();
    // Worked out before the insertion changes the text. With "abc" and the caret at 3 the
    // character before is no line break, so the result is 4; at the start of a paragraph the caret
    // itself is returned. The bounds test comes first because at() needs a valid index.
    const bool afterText = caret >= 1 && caret <= text.size() && text.at(caret - 1) != u'\n';
    RichRun run;
    // A table is a single object character in the text, with its rows held as an attribute of that
    // run.
    run.text = richAttachmentChar;
    run.setTable(rows);
    RichPara para;
    para.runs = {run};
    m_coordinator.fragments().insertFragment(RichDoc({para}), true);
    return afterText ? caret + 1 : caret;
}

// Replaces the range with linked text, or inserts it when length is 0, and makes sure a space
// follows. A range outside the text, or a note that cannot be edited, leaves everything as it was.
void RichCommands::insertLink(const QString &target, const QString &text, int location, int length)
{
    const QTextDocument &document = *m_coordinator.document();
    const int size = document.characterCount() - 1;
    if (location < 0 || length < 0 || location + length > size || !m_coordinator.editable())
        return;
    QTextCharFormat run =
            length == 0 ? m_coordinator.typingRun() : RichText::formatAt(document, location);
    run = RichText::semanticRun(run);
    // The run may come from an attachment or a table, whose attributes belong on object characters
    // and not on the link's text.
    run.clearProperty(RichText::rAttach);
    run.clearProperty(RichText::rTable);
    run.clearProperty(RichText::rTableW);
    QTextCharFormat spaceRun = run;
    // The space carries no link, so the link ends before it.
    spaceRun.clearProperty(RichText::rLink);
    run.setProperty(RichText::rLink, target);
    const QString linked = RichText::storableText(text);
    const int end = location + length;
    const bool spaceFollows = end < size && m_coordinator.text().at(end) == u' ';
    // Counts the storable text, which is what gets inserted. Five characters at 10 give 6 with the
    // added space and a caret at 16, or 5 and a caret at 15 when a space already follows.
    const int inserted = int(linked.size()) + (spaceFollows ? 0 : 1);
    m_coordinator.edit(
            [&](QTextCursor &cursor) {
                cursor.setPosition(location);
                cursor.setPosition(end, QTextCursor::KeepAnchor);
                cursor.insertText(linked, run);
                if (!spaceFollows)
                    cursor.insertText(QStringLiteral(" "), spaceRun);
                return std::pair{location, inserted};
            },
            location + inserted);
    m_coordinator.focusView();
}
