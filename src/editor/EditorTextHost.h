#pragma once

#include "richtext/NoteTextHost.h"

class EditorView;
class Store;

// The editor screen as its text view's host: a link is followed the screen's
// way, files go to the store as attachments of the screen's note, and a note
// made of the selection is linked from the text. It lives as long as the
// screen.
class EditorTextHost final : public NoteTextHost
{
public:
    EditorTextHost(EditorView &editor, Store &store);

    void openLink(const QString &target) override;
    QString attach(const QList<AttachmentSource> &files) override;
    void createNoteFromSelection(const QString &text, std::pair<int, int> range) override;

private:
    EditorView &m_editor;
    Store &m_store;
};
