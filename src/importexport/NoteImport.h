#pragma once

#include "importexport/ImportedNote.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Store;

// Bringing notes from the other notes program into the library: their HTML
// bodies become the Markdown the library keeps, and the notes land in one
// section with a folder per source folder.
namespace NoteImport {

// The Markdown of a note's HTML body: headings, bullet and check lists, bold
// and italic survive, every other tag goes. A first line that only repeats
// the title is dropped. Pure: no state, no failure.
QString markdown(const QString &html, const std::optional<QString> &title);

// Replaces HTML character entities in one pass, so "&amp;lt;" gives "&lt;".
// Entities that stand for control characters (other than tab and line feed)
// are dropped, as are numbers that are no Unicode scalar value.
QString decodeEntities(const QString &text);

// The text with its control characters removed; tab and line feed stay when
// keepBreaks is true. Imported text never carries the others.
QString withoutControls(const QString &text, bool keepBreaks);

struct ImportCount
{
    int notes = 0; // notes added
    int folders = 0; // folders created

    bool operator==(const ImportCount &) const = default;
};

// Adds the imported notes to the section named sectionName (found without
// regard to letter case, else created in capitals), one top-level folder per
// source folder, "Varie" for notes without one. A note whose display title and
// creation second match a live note is skipped (one without a creation date:
// whose display title and text match), so importing again adds only what is
// new; so is a note without title and text, which the library would drop.
// now stamps the section and folders created.
ImportCount importNotes(Store &store, const QList<ImportedNote> &notes, const QString &sectionName,
                        const QDateTime &now);

// The sentence that tells the user how an import went: found is the number of
// notes read, count what importNotes() added.
QString resultText(qsizetype found, ImportCount count);

} // namespace NoteImport
