#pragma once

#include "support/Fixtures.h"
#include "support/StoreOnFolder.h"

#include "store/Store.h"

// A store of its own with two sections and a small tree of folders:
//   section Alfa (colour 3, order 0): Lavoro > Progetti > Bozze, Archivio
//   section Beta (colour 5, order 1): Viaggi
//   outside every section: Sparse
// Each fixture adds the notes it needs.
class FolderTreeStore : public StandardStoreOnFolder
{
protected:
    static QUuid id(int n) { return fixture::id(n); }
    static inline const QUuid alfa = fixture::id(1);
    static inline const QUuid beta = fixture::id(2);
    static inline const QUuid lavoro = fixture::id(10);
    static inline const QUuid progetti = fixture::id(11);
    static inline const QUuid bozze = fixture::id(12);
    static inline const QUuid archivio = fixture::id(13);
    static inline const QUuid viaggi = fixture::id(20);
    static inline const QUuid sparse = fixture::id(30);

    FolderTreeStore()
    {
        using namespace fixture;
        QList<Notebook> sections{section(1, "Alfa", 3), section(2, "Beta", 5)};
        sections[0].order = 0;
        sections[1].order = 1;
        store->setSections(sections);
        store->setFolders(
                {folder(10, "Lavoro", {}, alfa, 1), folder(11, "Progetti", lavoro, {}, {}),
                 folder(12, "Bozze", progetti, {}, 6), folder(13, "Archivio", {}, alfa, 2),
                 folder(20, "Viaggi", {}, beta, 4), folder(30, "Sparse", {}, {}, {})});
    }
};
