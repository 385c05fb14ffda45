#pragma once

#include "TestFiles.h"
#include "support/Fixtures.h"
#include "support/SaveWait.h"
#include "support/StoreOnFolder.h"

#include "model/Models.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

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
    // Dates the file an hour back: written long ago, not being written now.
    void age(const QString &name = QStringLiteral("library.json"))
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
    }
    // The notes in one section.
    static Library libraryWith(const QList<Note> &notes)
    {
        return {{}, notes, {fixture::section(1, "SEZIONE")}, {}};
    }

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

namespace fixture {

// The notes' titles sorted, a conflict copy's as "Titolo (conflitto)": the
// computer's name and the date that it also carries vary with the machine.
inline QStringList sortedTitlesWithCopies(const QList<Note> &notes)
{
    QStringList result;
    for (const Note &note : notes) {
        const qsizetype copy = note.title.indexOf(QStringLiteral(" (conflitto, "));
        result.append(copy < 0 ? note.title
                               : note.title.left(copy) + QStringLiteral(" (conflitto)"));
    }
    result.sort();
    return result;
}

} // namespace fixture
