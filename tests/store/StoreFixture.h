#pragma once

#include "Fixtures.h"
#include "TestFiles.h"
#include "support/SaveWait.h"

#include "model/Models.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// Small builders for library records with fixed ids and times.
namespace fixture {

inline QUuid id(int n)
{
    return Fixtures::uuid(n);
}

inline QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2025, 3, 1), QTime(hour, minute), Qt::UTC);
}

inline Note note(int n, const QString &title, const QDateTime &updated = at(10))
{
    Note note;
    note.id = id(n);
    note.title = title;
    note.body = title + QStringLiteral(" — corpo");
    note.createdAt = at(8);
    note.updatedAt = updated;
    return note;
}

inline Note deleted(Note note, std::optional<QDateTime> when)
{
    note.deletedAt = when;
    return note;
}

inline Folder folder(int n, const QString &name, std::optional<QUuid> parent = {},
                     std::optional<QUuid> section = {}, std::optional<int> color = 3)
{
    Folder folder;
    folder.id = id(n);
    folder.name = name;
    folder.parentID = parent;
    folder.sectionID = section;
    folder.color = color;
    folder.createdAt = at(7);
    return folder;
}

inline Notebook section(int n, const QString &name)
{
    Notebook section;
    section.id = id(n);
    section.name = name;
    section.color = 2;
    section.createdAt = at(7);
    return section;
}

} // namespace fixture

// A library folder of its own, settings in memory and a clock that only moves
// when told to.
class StoreTest : public ::testing::Test
{
protected:
    StoreTest()
        : settings(std::make_unique<MemorySettingsBackend>())
        , clock(QDateTime(QDate(2025, 3, 2), QTime(9, 0), Qt::UTC))
    { }

    QString folderPath() const { return dir.path(); }
    QString libraryPath() const { return dir.filePath(QStringLiteral("library.json")); }

    std::unique_ptr<Store> makeStore()
    {
        return std::make_unique<Store>(settings, clock, dir.path());
    }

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

    QTemporaryDir dir;
    Settings settings;
    ManualClock clock;
};
