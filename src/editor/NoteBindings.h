#pragma once

// The writing settings the editor screen follows, and the two bindings that
// carry every edit of a note to the store.

#include "model/DisplayChoices.h"
#include "model/RichDoc.h"

#include <QString>
#include <QUuid>

#include <optional>

class Settings;
class Store;

// The writing settings the editor screen follows, read with their defaults.
struct EditorSettings
{
    static inline const QString fontSizeKey = QStringLiteral("editorFontSize");
    static inline const QString lineSpacingKey = QStringLiteral("lineSpacing");
    static inline const QString editorWidthKey = QStringLiteral("editorWidth");
    static inline const QString showWordCountKey = QStringLiteral("showWordCount");
    static inline const QString autoListKey = QStringLiteral("autoList");
    static inline const QString linkTriggerKey = QStringLiteral("linkTrigger");
    static inline const QString spellCheckKey = QStringLiteral("spellCheck");
    static inline const QString confirmDeleteKey = QStringLiteral("confirmDelete");
    static inline const QString focusVignetteKey = QStringLiteral("focusVignette");

    PaperStyle paperStyle = PaperStyle::Washi;
    FontStyle fontStyle = FontStyle::Serif;
    double fontSize = 16;
    double lineSpacing = 6;
    double editorWidth = 720;
    bool showWordCount = true;
    bool autoList = true;
    bool linkTrigger = true;
    bool spellCheck = true;
    bool askBeforeDelete = true;

    static EditorSettings read(const Settings &settings);
    // Whether a change of this key changes what the screen shows.
    static bool concerns(const QString &key);
    // Only a stored Boolean false turns the focus vignette off.
    static bool vignetteOn(const Settings &settings);

    bool operator==(const EditorSettings &) const = default;
};

// The two bindings that carry every edit of a note: they read the note from
// the store afresh each time and write through its per-note update, always
// stamping the update time, and only when the value differs.
class NoteBindings
{
public:
    NoteBindings(Store &store, const QUuid &noteID);

    QUuid noteID() const { return m_noteID; }
    // Binds another note: every read and write from now on is of that note.
    void setNoteID(const QUuid &noteID) { m_noteID = noteID; }

    // The note's title; empty when the store has no such note.
    QString title() const;
    // Stores a new title. Line breaks become single spaces; the answer says
    // whether there were any (the caret then belongs in the body).
    bool setTitle(const QString &text) const;

    // The note's rich document, or its body read as Markdown; one empty
    // paragraph when the store has no such note.
    RichDoc doc() const;
    // Stores the document, whose plain text is then the body.
    void setDoc(const RichDoc &doc) const;

    // A character whose first scalar is one of the line-break characters.
    static bool hasLineBreak(const QString &text);
    // Each line-break character turned into one space.
    static QString joinedLines(const QString &text);

private:
    Store &m_store;
    QUuid m_noteID;
};

// The paper a note is shown on: its own when it names one, else the setting;
// the theme's own paper shows as washi.
PaperStyle editorPaper(const std::optional<QString> &notePaper, PaperStyle setting);
