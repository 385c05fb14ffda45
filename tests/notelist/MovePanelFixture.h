#pragma once

#include "NoteListFixture.h"

#include "notelist/MovePanel.h"

#include <QStringList>

// The note list's small library with a folder outside every section,
// Sparsa, and a section without folders, "il mio QUADERNO".
class MovePanelTest : public NoteListFixture
{
protected:
    static inline const QUuid sparsa = fixture::id(30);

    MovePanelTest()
    {
        QList<Folder> folders = store->folders();
        folders.append(fixture::folder(30, "Sparsa", {}, {}, {}));
        store->setFolders(folders);
        QList<Notebook> sections = store->sections();
        sections.append(fixture::section(2, "il mio QUADERNO"));
        store->setSections(sections);
    }

    // Each row the query shows, as "title|detail", indented two spaces a
    // level.
    QStringList titles(const QString &query)
    {
        QStringList result;
        for (const MovePanel::Dest &dest : MovePanel::dests(*store, query))
            result.append(QString(dest.depth * 2, u' ') + dest.title + u'|' + dest.detail);
        return result;
    }
};
