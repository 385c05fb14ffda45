#pragma once

#include "Fixtures.h"
#include "TestFiles.h"
#include "support/LibraryBuilders.h"
#include "support/SaveWait.h"
#include "support/StoreOnFolder.h"

#include "model/Models.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// The shared builders with the store tests' own defaults: a note's body is
// its title with " — corpo", a folder's colour 3 and a section's 2.
namespace fixture {

using LibraryBuilders::at;
using LibraryBuilders::id;

inline Note note(int n, const QString &title, const QDateTime &updated = at(10))
{
    return LibraryBuilders::note(n, title, title + QStringLiteral(" — corpo"), updated);
}

inline Note deleted(Note note, std::optional<QDateTime> when)
{
    note.deletedAt = when;
    return note;
}

inline Folder folder(int n, const QString &name, std::optional<QUuid> parent = {},
                     std::optional<QUuid> section = {}, std::optional<int> color = 3)
{
    return LibraryBuilders::folder(n, name, color, parent, section);
}

inline Notebook section(int n, const QString &name)
{
    return LibraryBuilders::section(n, name, 2);
}

} // namespace fixture

// A library folder of its own, settings in memory and a clock that only moves
// when told to.
class StoreTest : public StoreOnFolder
{
protected:
    QString folderPath() const { return dir.path(); }
    QString libraryPath() const { return dir.filePath(QStringLiteral("library.json")); }

    void writeFile(const QByteArray &bytes, const QString &name = QStringLiteral("library.json"))
    {
        TestFiles::writeBytes(dir.filePath(name), bytes);
    }
    void writeLibrary(const Library &library) { writeFile(library.toJson()); }

    QByteArray fileBytes(const QString &name = QStringLiteral("library.json")) const
    {
        return TestFiles::readBytes(dir.filePath(name));
    }
    Library diskLibrary() const { return Library::fromJson(fileBytes()).value_or(Library{}); }
    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Moves the clock on and lets a save started by it finish its write.
    void advance(Store &store, int milliseconds) { settleSaves(clock, &store, milliseconds); }
};
