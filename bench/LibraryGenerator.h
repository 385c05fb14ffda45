/*
 * Builds a notes library in memory from one seeded random generator, and can save it as JSON. The
 * parts are made in order, sections, folders, tags and then notes, because folders point at
 * sections or earlier folders, and notes pick from the folders, the tags and the titles of earlier
 * notes. The helpers take the generator by reference and advance it, so adding, removing or moving
 * a single draw changes the content made after it, even with the same seed. Ids are left as the
 * model types construct them; nothing here sets them.
 */
#pragma once

// A realistic library of any size, laid out like the libraries of the
// project's generator script: six sections, one folder per fifty notes (two
// in five below another folder), sixty tags, and notes of two to fourteen
// rich paragraphs of a small Italian vocabulary, some of them headings, list
// items or with a bold run. One note in thirty links to another note's title,
// so mentions and backlinks have something to find.

#include "model/Models.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

namespace LibraryGenerator {

// Split once, on the first call; later calls return the same list.
inline const QStringList &words()
{
    static const QStringList list =
            QStringLiteral(
                    "casa lavoro idea progetto lettura spesa viaggio riunione appunti libro film "
                    "musica codice giardino ricetta pane latte caffè montagna mare città treno "
                    "aereo scuola corso esame lezione storia arte pittura fotografia sport corsa "
                    "bici nuoto yoga salute medico famiglia amici festa regalo natale estate "
                    "inverno primavera autunno pioggia sole neve vento notte giorno mattina sera "
                    "settimana")
                    .split(QLatin1Char(' '));
    return list;
}

inline QString wordsOf(QRandomGenerator &random, int count)
{
    QStringList picked;
    picked.reserve(count);
    for (int i = 0; i < count; ++i)
        picked.append(words().at(random.bounded(words().size())));
    return picked.join(QLatin1Char(' '));
}

// Both ends are included: bounded() stops below its argument, hence the + 1. For 2 and 14 it draws
// 0 to 12 and returns 2 to 14.
inline int between(QRandomGenerator &random, int low, int high)
{
    return low + int(random.bounded(high - low + 1));
}

inline Library make(int noteCount, quint32 seed = 7)
{
    QRandomGenerator random(seed);
    const QDateTime base(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    Library library;
    for (int i = 0; i < 6; ++i) {
        Notebook section;
        section.name = QStringLiteral("SEZIONE %1").arg(i);
        section.color = i % 15;
        section.createdAt = base;
        library.sections.append(section);
    }
    // The floor of 8 holds for fewer than 450 notes: 100 notes would give 2 folders, 10,000 give
    // 200.
    const int folderCount = std::max(8, noteCount / 50);
    for (int i = 0; i < folderCount; ++i) {
        Folder folder;
        folder.name = QStringLiteral("Cartella %1 %2").arg(i).arg(wordsOf(random, 1));
        folder.createdAt = base;
        folder.color = i % 15;
        // A parent is drawn only from folders already in the list, so nesting can't form a cycle
        // and parents come before their children. The first folder has none to choose from and
        // goes into a section.
        if (!library.folders.isEmpty() && random.generateDouble() < 0.4)
            folder.parentID = library.folders.at(random.bounded(library.folders.size())).id;
        else
            folder.sectionID = library.sections.at(random.bounded(6)).id;
        library.folders.append(folder);
    }
    QStringList tags;
    for (int i = 0; i < 60; ++i)
        tags.append(QStringLiteral("tag%1").arg(i));

    library.notes.reserve(noteCount);
    for (int n = 0; n < noteCount; ++n) {
        Note note;
        QList<RichPara> paras;
        const int paraCount = between(random, 2, 14);
        for (int p = 0; p < paraCount; ++p) {
            RichPara para;
            RichRun run;
            run.text = wordsOf(random, between(random, 3, 30));
            para.runs.append(run);
            // One draw decides the kind: below 0.1 a block style, from 0.1 to 0.3 a list,
            // otherwise a plain paragraph. So 0.25 gives a list item, and no paragraph is both.
            // The bold run has its own draw and can join any kind.
            const double kind = random.generateDouble();
            if (kind < 0.1)
                para.block = RichBlock(between(random, 1, 3));
            else if (kind < 0.3)
                para.list = RichList(between(random, 1, 4));
            if (random.generateDouble() < 0.15) {
                RichRun bold;
                bold.text = QLatin1Char(' ') + wordsOf(random, 3);
                bold.setBold(true);
                para.runs.append(bold);
            }
            paras.append(para);
        }
        // Note 0 is left out because it has no earlier note to link to; bounded(n) keeps the
        // target among those already made.
        if (n > 0 && n % 30 == 0) {
            RichRun link;
            link.text = library.notes.at(random.bounded(n)).title;
            link.setLink(QStringLiteral("nota:") + link.text);
            paras.last().runs.append(link);
        }
        // Done after the link is added, so the plain body also holds the linked title.
        note.rich = RichDoc(paras);
        note.setBody(note.rich->plain());
        QString title = wordsOf(random, between(random, 1, 6));
        // Needs a title that isn't empty, which the minimum of one word ensures.
        title[0] = title.at(0).toUpper();
        note.title = title;
        // Up to three draws; a repeated tag is dropped, so a note may end with fewer.
        for (int t = between(random, 0, 3); t > 0; --t) {
            const QString tag = tags.at(random.bounded(tags.size()));
            if (!note.tags.contains(tag))
                note.tags.append(tag);
        }
        note.pinned = random.generateDouble() < 0.02;
        note.createdAt = base.addSecs(qint64(random.bounded(500000)) * 60);
        // Counted from the creation time, so an update never comes before it.
        note.updatedAt = note.createdAt.addSecs(qint64(random.bounded(800)) * 3600);
        if (random.generateDouble() < 0.85)
            note.folderID = library.folders.at(random.bounded(folderCount)).id;
        library.notes.append(note);
    }
    return library;
}

// Writes the library of noteCount notes as "library.json" into folder.
inline qint64 write(const QString &folder, int noteCount)
{
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("library.json")));
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    const QByteArray bytes = make(noteCount).toJson();
    return file.write(bytes);
}

} // namespace LibraryGenerator
