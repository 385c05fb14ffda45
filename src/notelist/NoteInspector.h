#pragma once

#include "model/Models.h"

#include <QUuid>
#include <QWidget>

#include <functional>

class QVBoxLayout;
class Store;
struct NotesChange;

// The information panel of one note: statistics, dates, its place with a
// button that opens the move panel, tags, links both ways and the actions
// (pin, duplicate, export, delete). It reads everything from the store each
// time the note or the library changes, and goes blank once the note is gone.
class NoteInspector : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        // Opens a note the way the hosting editor does.
        std::function<void(const QUuid &)> open;
        // Exports the note as "pdf", "word" or "markdown"; empty disables.
        std::function<void(const QUuid &, const QString &)> exportNote;
    };

    NoteInspector(Store &store, const QUuid &noteID, Services services, QWidget *parent = nullptr);

    // The figures of the statistics block.
    static int paragraphs(const QString &body);
    // "done/all" of the check items (of the rich document, and of "- [ ]"
    // and "- [x]" lines of a plain body), or "—" without any.
    static QString todos(const Note &note);
    // Characters of the title, a space and the body, line breaks excluded;
    // without spaces when asked.
    static qint64 characters(const Note &note, bool withoutSpaces);
    static QString readingTime(int words);
    // A creation or update date as the panel shows it: "13 dic 2026, 18:21".
    static QString dateText(const QDateTime &when);
    // "Sezione › Casa › Ricette", or "Note sciolte" without a folder.
    static QString locationText(const Store &store, const Note &note);

    // The value of a statistics cell by its label, for tests.
    QString statValue(const QString &label) const;
    QWidget *moveButton() const { return m_moveButton; }
    // The action rows by title.
    QWidget *actionButton(const QString &title) const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void scheduleRebuild();
    void notesUpdated(const NotesChange &change);
    QWidget *section(const QString &title);
    void addStats(const Note &note);
    void addDates(const Note &note);
    void addLocation(const Note &note);
    void addTags(const Note &note);
    void addLinks(const Note &note);
    void addActions(const Note &note);
    void openLater(const QUuid &id);

    Store &m_store;
    QUuid m_noteID;
    Services m_services;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_moveButton = nullptr;
    bool m_rebuildPending = false;
};
