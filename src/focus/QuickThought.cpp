#include "focus/QuickThought.h"

#include "model/Models.h"
#include "richtext/NoteTextCoordinator.h"
#include "richtext/RichEditor.h"
#include "richtext/RichText.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace QuickThought {

namespace {

void appendTo(Note &note, const RichPara &para)
{
    RichDoc doc = note.rich ? *note.rich : RichDoc::fromMarkdown(note.body());
    if (doc.isEmpty())
        doc.paras.clear();
    doc.paras.append(para);
    note.setRich(doc);
}

// Appends the paragraph at the end of the editor's text as one edit; the
// caret stays where it was.
bool appendThroughEditor(EditorController &editor, const RichPara &para)
{
    NoteTextCoordinator *engine = editor.engine;
    if (!engine || !engine->editable())
        return false;
    QTextDocument &document = *engine->document();
    const EditorStyle style = engine->inputs().style;
    const int caret = engine->selection().position();
    engine->edit(
            [&](QTextCursor &cursor) {
                cursor.movePosition(QTextCursor::End);
                const bool empty = document.characterCount() <= 1;
                const int from = empty ? 0 : cursor.position() + 1;
                if (empty)
                    cursor.setBlockFormat(RichText::blockFormat(para, style));
                else
                    cursor.insertBlock(RichText::blockFormat(para, style), QTextCharFormat());
                for (const RichRun &run : para.runs)
                    cursor.insertText(RichText::storableText(run.text), RichText::runAttrs(run));
                return std::pair{from, cursor.position() - from};
            },
            caret, true);
    return true;
}

} // namespace

QString targetTitle()
{
    return QCoreApplication::translate("QuickThought", "A margine");
}

RichPara line(const QString &thought, const QString &fromTitle)
{
    const RichDoc parsed = RichDoc::fromMarkdown(QStringLiteral("- [ ] ") + thought);
    RichPara para = parsed.paras.isEmpty() ? RichPara() : parsed.paras.first();
    para.list = RichList::Check;
    para.done = false;
    RichRun separator;
    separator.text = QStringLiteral(" · ");
    para.runs.append(separator);
    RichRun link;
    link.text = fromTitle;
    link.setLink(QStringLiteral("nota:") + fromTitle);
    para.runs.append(link);
    return para;
}

bool file(Store &store, const QUuid &fromNoteID, const QString &thought, EditorController *editor)
{
    const QString text = thought.trimmed();
    if (text.isEmpty())
        return false;
    const std::optional<Note> from = store.note(fromNoteID);
    const QString fromTitle = from ? from->displayTitle() : QString();
    const RichPara para = line(text, fromTitle);

    if (const std::optional<Note> target = store.noteTitled(targetTitle())) {
        if (target->id == fromNoteID && editor && appendThroughEditor(*editor, para))
            return true;
        store.update(target->id, true, [&](Note &note) { appendTo(note, para); });
        return true;
    }
    const Note created = store.createLinkedNote(targetTitle(), std::nullopt);
    store.update(created.id, true, [&](Note &note) { note.setRich(RichDoc{{para}}); });
    return true;
}

} // namespace QuickThought
