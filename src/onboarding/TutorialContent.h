#pragma once

#include "model/Models.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

// The texts of the tutorial library in one language.
struct TutorialText
{
    struct Entry
    {
        QString title;
        QString body; // Markdown with "⟦key⟧" placeholders
    };

    QString start; // first section
    QString tutorial; // folder of the chapters
    QString examples; // second section
    QString trips;
    QString recipes;
    QString work;
    QString meetings; // inside work
    QString tagTutorial;
    QString tagTrips;
    QString tagRecipes;
    QString tagWork;
    QList<Entry> notes; // thirteen, in the order of TutorialContent::NoteIndex
    // How the program is used on this system (clicks, drags, menus, keys):
    // the phrase that takes the place of each placeholder key.
    QHash<QString, QString> phrases;
};

// What a first run in an empty folder holds: two sections, five folders and
// thirteen notes.
struct TutorialLibrary
{
    QList<Notebook> sections;
    QList<Folder> folders;
    QList<Note> notes;

    Library library() const { return {folders, notes, sections, {}}; }
};

// The tutorial library that a first run seeds, in the user's language: eight
// chapters that explain the program, four example notes and one note that
// waits in the inbox.
namespace TutorialContent {

// The languages the tutorial is written in; any other gets English.
inline const QStringList languages = {
        QStringLiteral("it"), QStringLiteral("en"), QStringLiteral("de"),
        QStringLiteral("es"), QStringLiteral("fr"), QStringLiteral("pt"),
        QStringLiteral("ja"), QStringLiteral("ko"), QStringLiteral("zh")};

// The notes in their fixed order.
enum NoteIndex : int {
    Welcome,
    Views,
    Writing,
    Links,
    TagsPinsInbox,
    Search,
    CanvasPdf,
    FocusPaper,
    Trip,
    LemonPasta,
    Meeting,
    ToSort,
    Pizza,
    NoteCount
};

inline const QStringList placeholderKeys = {
        QStringLiteral("tap"),        QStringLiteral("tap_it"),     QStringLiteral("open_folder"),
        QStringLiteral("drag"),       QStringLiteral("notes_view"), QStringLiteral("switch"),
        QStringLiteral("format_bar"), QStringLiteral("attach"),     QStringLiteral("link_how"),
        QStringLiteral("pin"),        QStringLiteral("move_note"),  QStringLiteral("search"),
        QStringLiteral("pdf_extra"),  QStringLiteral("focus"),      QStringLiteral("paper"),
        QStringLiteral("gestures"),   QStringLiteral("tour_where")};

// The two-letter code of the first preferred language, lower-cased ("en"
// when the list is empty).
QString language(const QStringList &preferred);
// The same for the user's interface languages.
QString language();

// The texts of a language code; codes other than the nine give English.
// Each table is read once and kept for the run.
const TutorialText &text(const QString &code);
const TutorialText &text();

// The body with every "⟦key⟧" replaced by the key's phrase.
QString filled(const QString &body, const QHash<QString, QString> &phrases);

// A fresh library in the user's language, made now. The first section takes
// firstSectionID; every other id is new.
TutorialLibrary make(const QUuid &firstSectionID);
TutorialLibrary make(const QUuid &firstSectionID, const QString &language, const QDateTime &now);

} // namespace TutorialContent
