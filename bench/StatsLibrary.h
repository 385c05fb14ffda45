/*
 * Builds a Library in memory, driven by a generator with a constant seed, so the same note count
 * gives the same texts, links, tags and note dates on each run. Sections come first, then folders,
 * then notes, because each step picks ids from the lists filled before it. The dates it sets are
 * counted from one fixed instant instead of the system clock. Adding or moving a random draw
 * changes what is generated after it.
 */
#pragma once

// A library of notes written over the last year and a half, for the
// statistics benchmarks: sections, nested folders, tags, links between
// notes (in Markdown bodies and in rich documents), journal notes and a trash.

#include "model/Models.h"

#include <QRandomGenerator>
#include <QStringList>

namespace StatsLibrary {

inline const QDateTime now(QDate(2025, 6, 1), QTime(10, 0), Qt::UTC);

inline Library make(int noteCount)
{
    QRandomGenerator random(18);
    static const QStringList words = QStringLiteral("casa lavoro idea progetto lettura spesa "
                                                    "viaggio riunione città perché caffè lunedì "
                                                    "montagna mare treno scuola esame storia arte "
                                                    "musica giardino ricetta pane sole")
                                             .split(u' ');
    const auto sentence = [&](int count) {
        QStringList parts;
        for (int i = 0; i < count; ++i)
            parts.append(words.at(random.bounded(words.size())));
        return parts.join(u' ');
    };
    Library library;
    for (int s = 0; s < 6; ++s) {
        Notebook section;
        section.name = QStringLiteral("sezione %1").arg(s);
        section.color = s * 3;
        library.sections.append(section);
    }
    // 1000 notes give 1000 / 50 + 8 = 28 folders. The first goes into a section because the list
    // is still empty; a later one has a 4 in 10 chance of a parent. Parents come from folders
    // already appended, so the nesting has no cycles.
    for (int f = 0; f < noteCount / 50 + 8; ++f) {
        Folder folder;
        folder.name = QStringLiteral("Cartella %1").arg(f);
        if (!library.folders.isEmpty() && random.bounded(10) < 4)
            folder.parentID = library.folders.at(random.bounded(library.folders.size())).id;
        else
            folder.sectionID = library.sections.at(random.bounded(6)).id;
        library.folders.append(folder);
    }
    for (int n = 0; n < noteCount; ++n) {
        Note note;
        note.title = QStringLiteral("Nota %1 %2").arg(n).arg(sentence(2));
        QString body = sentence(10 + random.bounded(300));
        if (n > 0 && random.bounded(4) == 0)
            body += QStringLiteral("\n\nVedi [[Nota %1]]").arg(random.bounded(n));
        note.setBody(body);
        if (random.bounded(10) == 0) {
            RichRun text;
            text.text = body;
            RichRun link;
            link.text = QStringLiteral("collegamento");
            link.setLink(QStringLiteral("nota:Nota %1").arg(random.bounded(noteCount)));
            RichPara para;
            para.runs = {text, link};
            note.rich = RichDoc(QList<RichPara>{para});
        }
        // The count, 0 to 3, is drawn once when the loop starts. The same tag can be drawn twice,
        // so a note may end with fewer.
        for (int t = random.bounded(4); t > 0; --t)
            note.tags.append(QStringLiteral("tag%1").arg(random.bounded(60)));
        note.tags.removeDuplicates();
        note.pinned = random.bounded(50) == 0;
        // Rolls 0 to 79 file the note in a folder, 80 to 84 directly in a section, 85 and 86 make
        // it a journal note, and 87 to 99 leave it without a place.
        const int roll = random.bounded(100);
        if (roll < 80)
            note.folderID = library.folders.at(random.bounded(library.folders.size())).id;
        else if (roll < 85)
            note.sectionID = library.sections.at(random.bounded(6)).id;
        else if (roll < 87)
            note.setJournalDay(QStringLiteral("2025-01-%1").arg(1 + random.bounded(28)));
        note.createdAt = now.addSecs(-qint64(random.bounded(540 * 86400)));
        note.updatedAt = note.createdAt.addSecs(random.bounded(90 * 86400));
        // A note created 10 days before now and changed 30 days later would lie 20 days in the
        // future, so the change is cut back to now.
        if (note.updatedAt > now)
            note.updatedAt = now;
        library.notes.append(note);
    }
    for (int t = 0; t < noteCount / 100; ++t) {
        Note trashed;
        trashed.title = QStringLiteral("Cestinata %1").arg(t);
        trashed.setDeletedAt(now);
        library.trash.append(trashed);
    }
    return library;
}

} // namespace StatsLibrary
