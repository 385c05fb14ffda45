#include "editor/EditorTextHost.h"

#include "editor/EditorView.h"
#include "editor/LinkResolution.h"
#include "store/Store.h"

#include <QStringList>

EditorTextHost::EditorTextHost(EditorView &editor, Store &store)
    : m_editor(editor)
    , m_store(store)
{ }

void EditorTextHost::openLink(const QString &target)
{
    m_editor.openLink(target);
}

QString EditorTextHost::attach(const QList<AttachmentSource> &files)
{
    // Every file goes to the note shown when they came, whatever the
    // screen does as each copy changes the note. Files are copied by the
    // store from their paths, pictures from the clipboard written from
    // their bytes; one that fails is left out and the store's message says
    // why.
    const QUuid noteID = m_editor.noteID();
    QStringList references;
    for (const AttachmentSource &file : files) {
        const std::optional<QString> reference =
                file.path.isEmpty() ? m_store.addAttachment(file.data, file.name, noteID)
                                    : m_store.addAttachmentFile(file.path, file.name, noteID);
        if (reference)
            references.append(*reference);
    }
    return references.join(u'\n');
}

void EditorTextHost::createNoteFromSelection(const QString &text, std::pair<int, int> range)
{
    m_editor.links().noteFromSelection(text, range, m_editor.noteID(), m_editor.controller());
}
