#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// A file or picture given to the note: a file by its path, copied by the
// store without being read whole; a picture from the clipboard by its bytes.
struct AttachmentSource
{
    QString path;
    QByteArray data;
    QString name;

    bool operator==(const AttachmentSource &) const = default;
};

// What the text view asks of the screen around it when the user leaves the
// text: a link clicked, files pasted or dropped, a note made of the
// selection. The screen sets its host once; the host lives as long as the
// view, and nothing the call sets going replaces it while it runs.
class NoteTextHost
{
public:
    virtual ~NoteTextHost() = default;

    // Follows a link target of the text.
    virtual void openLink(const QString &target) = 0;
    // Stores the files and pictures as attachments of the note and answers
    // the Markdown that refers to them, one line per file; an empty answer
    // inserts nothing (the store has said what went wrong).
    virtual QString attach(const QList<AttachmentSource> &files) = 0;
    // Makes a new note of the selected text, the range (start, length) of
    // which then links to it.
    virtual void createNoteFromSelection(const QString &text, std::pair<int, int> range) = 0;

protected:
    NoteTextHost() = default;
    NoteTextHost(const NoteTextHost &) = default;
    NoteTextHost &operator=(const NoteTextHost &) = default;
};
