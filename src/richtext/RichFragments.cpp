/*
 * Reads a range of the live text into a RichDoc and writes documents, plain text and table rows
 * back into it. Reading walks the blocks and clips their pieces to the range. Writing goes through
 * the coordinator's edit or editFormats, whose callback does the cursor work; the edit callbacks
 * also return the start and length of what now stands there. The insertions first remove the
 * selection and place the caret only after the edit, at the end position their callback recorded.
 */
#include "richtext/RichFragments.h"

#include "richtext/NoteTextCoordinator.h"
#include "richtext/RichTable.h"
#include "richtext/RichText.h"
#include "richtext/TableOverlays.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Qt joins neighbouring characters of equal format into one piece, so two equal objects side by
// side arrive together. Splitting them by character gives each object a run of its own.
void appendPiece(QList<RichRun> &runs, const QString &text, const QTextCharFormat &format)
{
    if (format.objectType() != RichText::objectType) {
        runs.append(RichText::run(text, format));
        return;
    }
    for (const QChar unit : text)
        runs.append(RichText::run(QString(unit), format));
}

void insertRun(QTextCursor &cursor, const RichRun &run)
{
    if (run.text.isEmpty())
        return;
    QTextCharFormat format = RichText::runAttrs(run);
    if (run.isObject()) {
        // An object takes exactly one character in the text, whatever the run's own text is; the
        // rest of it lives in the format.
        format.setObjectType(RichText::objectType);
        cursor.insertText(QString(RichText::objectChar), format);
    } else {
        cursor.insertText(RichText::storableText(run.text), format);
    }
}

bool plainBody(const RichPara &para)
{
    return para.block == RichBlock::Body && para.list == RichList::None;
}

// Copies the paragraph's kind without its text, so the runs can be inserted separately.
RichPara withProperties(const RichPara &properties)
{
    RichPara para = properties;
    para.runs.clear();
    return para;
}

} // namespace

RichFragments::RichFragments(NoteTextCoordinator &coordinator)
    : m_coordinator(coordinator)
{ }

RichDoc RichFragments::fragment(int location, int length) const
{
    const QTextDocument &document = *m_coordinator.document();
    // Qt counts the final paragraph separator too, so "ab\ncd" has a characterCount of 6 and the
    // last usable position is 5.
    const int size = document.characterCount() - 1;
    const int from = std::clamp(location, 0, size);
    const int to = std::clamp(location + length, from, size);
    QList<RichPara> paras;
    // For "ab\ncd", the range 0 to 2 stops in the first block and gives one paragraph. The range 0
    // to 3 takes in the break, so the second block, which starts at 3, is added with no runs.
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        RichPara para = RichText::para(block.blockFormat());
        QList<RichRun> runs;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment piece = it.fragment();
            const int start = std::max(piece.position(), from);
            const int end = std::min(piece.position() + piece.length(), to);
            if (end > start)
                appendPiece(runs, piece.text().mid(start - piece.position(), end - start),
                            piece.charFormat());
        }
        para.runs = RichDoc::merged(runs);
        paras.append(para);
        // The block that starts at the end of the range belongs to it only
        // as the empty paragraph after a selected line break.
        if (block.position() + block.length() > to)
            break;
    }
    const QString text = m_coordinator.text();
    // Testing to > from first keeps the index from reaching -1. The lookup counts on the
    // coordinator's text having one unit for each document position.
    const bool endsWithBreak = to > from && text.at(to - 1) == u'\n';
    if (paras.size() > 1 && paras.last().runs.isEmpty() && !endsWithBreak)
        paras.removeLast();
    return RichDoc(paras);
}

QByteArray RichFragments::fragmentData(int location, int length) const
{
    // The library's writer indents; the clipboard item is written compactly.
    const QByteArray indented = fragment(location, length).toJson();
    QByteArray compact;
    compact.reserve(indented.size());
    // White space is dropped only outside strings. The escaped flag lets a quote after a backslash
    // pass without ending the string, so { "t": "a \"b" } becomes {"t":"a \"b"} and the space
    // after a survives.
    bool inString = false, escaped = false;
    for (const char ch : indented) {
        if (inString) {
            compact.append(ch);
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
        } else if (ch == '"') {
            inString = true;
            compact.append(ch);
        } else if (ch != ' ' && ch != '\n' && ch != '\r' && ch != '\t') {
            compact.append(ch);
        }
    }
    return compact;
}

void RichFragments::insertFragment(const RichDoc &doc, bool asBlocks)
{
    if (!m_coordinator.editable())
        return;
    QTextDocument &document = *m_coordinator.document();
    const EditorStyle &style = m_coordinator.inputs().style;
    const QTextCursor selection = m_coordinator.selection();
    const int size = document.characterCount() - 1;
    const int from = std::min(selection.selectionStart(), size);
    const int to = std::min(selection.selectionEnd(), size);
    // Set by the callback below and read after the edit to place the caret.
    int end = from;
    m_coordinator.edit(
            [&](QTextCursor &cursor) {
                cursor.setPosition(from);
                cursor.setPosition(to, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                // Looked up after the removal, because deleting across a break joins paragraphs
                // and changes the block, its format and its length.
                const QTextBlock block = document.findBlock(from);
                const QTextBlockFormat current = block.blockFormat();
                const RichPara cur = RichText::para(current);
                const int offset = from - block.position();
                const bool atStart = offset == 0;
                // A block's length includes its separator, so length - 1 is the end of the
                // paragraph. This must be worked out before anything is inserted, since the
                // insertions move the break.
                const bool beforeBreak = offset == block.length() - 1 && block.next().isValid();
                // As blocks, a caret inside "ab|cd" first splits the paragraph; "X" then gives
                // "ab", "X", "cd". At the start of a paragraph no split is needed, which would
                // leave an empty paragraph above.
                if (asBlocks && !atStart)
                    cursor.insertBlock(current, QTextCharFormat());
                for (qsizetype i = 0; i < doc.paras.size(); ++i) {
                    const RichPara &para = doc.paras.at(i);
                    // Only block insertion lets plain paragraphs take the current kind, so
                    // Markdown text without a list mark stays in the list it is put into. Headings
                    // and list items keep their own kind.
                    const RichPara chosen = (asBlocks && plainBody(para)) ? withProperties(cur)
                                                                          : withProperties(para);
                    if (i > 0)
                        cursor.insertBlock(RichText::blockFormat(chosen, style), QTextCharFormat());
                    else if (asBlocks)
                        cursor.setBlockFormat(RichText::blockFormat(chosen, style));
                    for (const RichRun &run : para.runs)
                        insertRun(cursor, run);
                }
                // Closes the last inserted paragraph so that the text after the caret stands
                // apart. At the end of a paragraph with another below, the existing break already
                // does this, and a second one would add an empty paragraph.
                if (asBlocks && !beforeBreak)
                    cursor.insertBlock(current, QTextCharFormat());
                end = cursor.position();
                return std::pair{from, end - from};
            },
            std::nullopt, true);
    m_coordinator.setSelection(end);
    m_coordinator.focusView();
    // A fragment can bring objects with it, so the table overlays are told once the text is in
    // place. pastePlain strips object characters and makes no such call.
    m_coordinator.tables().mayHaveTables();
    m_coordinator.tables().schedule();
}

void RichFragments::pastePlain(const QString &given)
{
    if (!m_coordinator.editable())
        return;
    QString text = given;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A pasted object character would otherwise stand in the text with no object behind it.
    text.remove(RichText::objectChar);
    // Pasted text takes the look of typed text, but not the link, attachment or table keys, which
    // belong to the run at the caret.
    QTextCharFormat run = RichText::semanticRun(m_coordinator.typingRun());
    run.clearProperty(RichText::rLink);
    run.clearProperty(RichText::rAttach);
    run.clearProperty(RichText::rTable);
    run.clearProperty(RichText::rTableW);
    const QStringList lines = text.split(u'\n');
    QTextDocument &document = *m_coordinator.document();
    const QTextCursor selection = m_coordinator.selection();
    const int from = selection.selectionStart(), to = selection.selectionEnd();
    int end = from;
    m_coordinator.edit(
            [&](QTextCursor &cursor) {
                cursor.setPosition(from);
                cursor.setPosition(to, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                const QTextBlockFormat current = document.findBlock(from).blockFormat();
                // The first line joins the caret's paragraph and each later one opens a new block.
                // "a\n\nb" has three lines, and the empty middle one leaves an empty paragraph.
                for (qsizetype i = 0; i < lines.size(); ++i) {
                    if (i > 0)
                        cursor.insertBlock(current, QTextCharFormat());
                    if (!lines.at(i).isEmpty())
                        cursor.insertText(RichText::storableText(lines.at(i)), run);
                }
                end = cursor.position();
                return std::pair{from, end - from};
            },
            std::nullopt);
    m_coordinator.setSelection(end);
}

void RichFragments::replaceTable(int index, const QList<QStringList> &givenRows)
{
    QTextDocument &document = *m_coordinator.document();
    if (index < 0 || index >= document.characterCount() - 1)
        return;
    const QTextCharFormat format = RichText::formatAt(document, index);
    // Both the table key and the object character must be there, so an index that no longer points
    // at a table changes nothing.
    if (!format.hasProperty(RichText::rTable)
        || document.characterAt(index) != RichText::objectChar)
        return;
    QList<QStringList> rows;
    for (const QStringList &row : givenRows) {
        if (!row.isEmpty())
            rows.append(row);
    }
    if (rows.isEmpty()) {
        m_coordinator.edit(
                [&](QTextCursor &cursor) {
                    cursor.setPosition(index);
                    // Taking the following break as well removes the table's whole line: with a
                    // table at 3 in "ab\n?\ncd", where ? is its character, 3 to 5 goes and
                    // "ab\ncd" is left. In the last paragraph there is no break to take.
                    const bool breakFollows =
                            document.characterAt(index + 1) == QChar::ParagraphSeparator;
                    cursor.setPosition(index + (breakFollows ? 2 : 1), QTextCursor::KeepAnchor);
                    cursor.removeSelectedText();
                    return std::pair{index, 0};
                },
                index);
        return;
    }
    rows = RichTableMetrics::normalized(rows);
    const auto widths = RichText::tableWidths(format);
    const qsizetype columns = rows.first().size();
    m_coordinator.editFormats(index, index + 1, [&](QTextCursor &cursor) {
        // Starting from the old format keeps its other keys, such as the object type, because
        // setCharFormat replaces the whole format.
        QTextCharFormat changed = format;
        changed.setProperty(RichText::rTable, QVariant::fromValue(rows));
        // Column widths hold only while the column count does: three stored widths are kept for
        // three columns and dropped for four.
        if (widths && widths->size() == columns)
            changed.setProperty(RichText::rTableW, QVariant::fromValue(*widths));
        else
            changed.clearProperty(RichText::rTableW);
        cursor.setPosition(index);
        cursor.setPosition(index + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(changed);
    });
}
