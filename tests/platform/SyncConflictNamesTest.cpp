/*
 * Checks how file names left behind by sync tools are traced back to the file they copy.
 * originalOf() judges a name alone, isCopyOf() judges it against a given original, and
 * originalIn() and copiesIn() look in a directory. The first two tests work on tables of names,
 * while the last two fill temporary directories through touch(). Some names are ambiguous alone
 * and count as copies only once their original is known.
 */
#include "platform/SyncConflictNames.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates a small file with a chosen modification time. ASSERT_TRUE returns from this helper only,
// so after a failed open the calling test still runs on, with the failure recorded.
void touch(const QString &path, const QDateTime &modified)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
    // The bytes are written out before the time is set, because writing them later, on close,
    // would move the modification time to the present.
    file.flush();
    file.setFileTime(modified, QFileDevice::FileModificationTime);
}

// Its hyphens are followed by capitals and digits, much like the device suffix in
// library-DESKTOP-5G6KJ3L.json, so it also tests that such a suffix is not seen where there is
// none.
const QString uuid = QStringLiteral("0F9C1E2A-3B4D-4C5E-8F60-718293A4B5C6");

TEST(SyncConflictNames, TheToolsNamesTellTheirOriginal)
{
    // Each pair is a copy's name and the original expected from it. A name with two tags, a copy
    // of a copy, leads straight to library.json and not to the copy in between.
    const std::pair<QString, QString> cases[] = {
            // Syncthing, with and without the device, and of a conflict copy.
            {u"library.sync-conflict-20261217-130404-EE2QI2H.json"_qs, u"library.json"_qs},
            {u"library.sync-conflict-20140214-083012.json"_qs, u"library.json"_qs},
            {u"library.sync-conflict-20261217-130404-EE2QI2H.sync-conflict-20261218-090000-ABCDEF7.json"_qs,
             u"library.json"_qs},
            {uuid + u".sync-conflict-20261217-130404-EE2QI2H.pdf"_qs, uuid + u".pdf"_qs},
            {u"pdfs.sync-conflict-20261217-130404-EE2QI2H.json"_qs, u"pdfs.json"_qs},
            // Dropbox, numbered, and in other languages.
            {u"library (fisso's conflicted copy 2026-12-17).json"_qs, u"library.json"_qs},
            {u"library (fisso’s conflicted copy 2026-12-17).json"_qs, u"library.json"_qs},
            {u"library (fisso's conflicted copy 2026-12-17 (1)).json"_qs, u"library.json"_qs},
            {u"library (copia in conflitto di fisso 2026-12-17).json"_qs, u"library.json"_qs},
            {u"library (In Konflikt stehende Kopie von fisso 2026-12-17).json"_qs,
             u"library.json"_qs},
            {u"library (copie en conflit de fisso 2026-12-17).json"_qs, u"library.json"_qs},
            // Nextcloud and ownCloud, new and old.
            {u"library (conflicted copy 2026-12-17 123456).json"_qs, u"library.json"_qs},
            {u"library (conflicted copy anna 2026-12-17 123456).json"_qs, u"library.json"_qs},
            {u"library_conflict-20261217-123456.json"_qs, u"library.json"_qs},
            // Unison's copyonconflict.
            {u"library (conflict_on_2026-12-17).json"_qs, u"library.json"_qs},
            {u"library (conflict #2_on_2026-12-17).json"_qs, u"library.json"_qs},
            // A Google Drive tool's bracketed tag with a date and time.
            {u"library (conflict 2026-12-17-15-46-12).json"_qs, u"library.json"_qs},
            // rclone's bisync, which syncs Google Drive: after the extension,
            // before it, and its older names.
            {u"library.json.conflict1"_qs, u"library.json"_qs},
            {u"library.conflict2.json"_qs, u"library.json"_qs},
            {u"library.json..path1"_qs, u"library.json"_qs},
            {u"library.json..path2"_qs, u"library.json"_qs},
            // Resilio Sync.
            {u"library.Conflict.json"_qs, u"library.json"_qs},
            {u"library.Conflict2.json"_qs, u"library.json"_qs},
            // The OneDrive client for Linux.
            {u"library-fisso-safeBackup-0001.json"_qs, u"library.json"_qs},
            // A name without an extension.
            {u"README.sync-conflict-20261217-130404-EE2QI2H"_qs, u"README"_qs},
    };
    for (const auto &[name, original] : cases) {
        EXPECT_EQ(SyncConflictNames::originalOf(name), std::optional(original))
                << name.toStdString();
        // Both functions must agree: the original read from a name is also accepted when it is
        // passed in.
        EXPECT_TRUE(SyncConflictNames::isCopyOf(name, original)) << name.toStdString();
    }
}

TEST(SyncConflictNames, OrdinaryNamesAreNeverConflictCopies)
{
    // Matching the shape of a tag is not enough: 2026121 is one digit short, 20261317 has month 13
    // and 250404 has hour 25. Letter case matters too, as library.Conflict.json is a copy in the
    // table above while library.conflict.json is not one here.
    const QString names[] = {
            u"library.json"_qs,
            uuid + u".json"_qs,
            uuid + u".pdf"_qs,
            u"pdfs.json"_qs,
            // Copies and backups a person or a file manager makes.
            u"library (copia).json"_qs,
            u"library (copy).json"_qs,
            u"library (1).json"_qs,
            u"library 2.json"_qs,
            u"library-backup.json"_qs,
            u"library.json.bak"_qs,
            u"library (conflicted copy).json"_qs,
            u"library (Case Conflict).json"_qs,
            u"library (2026-12-17).json"_qs,
            u"my conflict notes 2026-12-17.json"_qs,
            // The program's own files beside the library.
            u"library-illeggibile-1766000000.json"_qs,
            u".library-sostituita-3k2j1.json"_qs,
            u".plumora-abc123.tmp"_qs,
            // Tags whose date or digits are not real.
            u"library.sync-conflict.json"_qs,
            u"library.sync-conflict-2026121-130404-EE2QI2H.json"_qs,
            u"library.sync-conflict-20261317-130404-EE2QI2H.json"_qs,
            u"library.sync-conflict-20261217-250404-EE2QI2H.json"_qs,
            u"library (fisso's conflicted copy 2026-13-40).json"_qs,
            u"library_conflict-2026-12-17.json"_qs,
            u"library.Conflicts.json"_qs,
            u"library.conflict.json"_qs,
            u"library.json.path1"_qs,
            // A name ending in capitals after a hyphen, with no original
            // told: a Windows OneDrive copy only counts beside its original.
            u"library-DESKTOP-5G6KJ3L.json"_qs,
    };
    for (const QString &name : names)
        EXPECT_EQ(SyncConflictNames::originalOf(name), std::nullopt) << name.toStdString();
    EXPECT_FALSE(SyncConflictNames::isCopyOf(u"library.json"_qs, u"library.json"_qs));
    // Taking the tag off leaves library (copia).json, which is a different file from library.json.
    // The mark of a copy made by hand is not removed as well.
    EXPECT_FALSE(SyncConflictNames::isCopyOf(
            u"library (copia).sync-conflict-20261217-130404-EE2QI2H.json"_qs, u"library.json"_qs));
    EXPECT_FALSE(SyncConflictNames::isCopyOf(u"library-illeggibile-1766000000.json"_qs,
                                             u"library.json"_qs));
    // Even with the original given, this lower-case suffix is refused, unlike DESKTOP-5G6KJ3L and
    // FISSO-1 in the next test.
    EXPECT_FALSE(SyncConflictNames::isCopyOf(u"library-anna-pc.json"_qs, u"library.json"_qs));
    // Copies of other files, and the files a save writes beside the library.
    for (const QString &name :
         {u"pdfs.sync-conflict-20261217-130404-EE2QI2H.json"_qs,
          u"Library.sync-conflict-20261217-130404-EE2QI2H.json"_qs,
          u"libr (conflicted copy 2026-12-17 123456).json"_qs, u".plumora-abc123.tmp"_qs})
        EXPECT_FALSE(SyncConflictNames::isCopyOf(name, u"library.json"_qs)) << name.toStdString();
}

TEST(SyncConflictNames, AWindowsOneDriveCopyCountsBesideItsOriginalOnly)
{
    EXPECT_TRUE(
            SyncConflictNames::isCopyOf(u"library-DESKTOP-5G6KJ3L.json"_qs, u"library.json"_qs));
    EXPECT_TRUE(SyncConflictNames::isCopyOf(u"library-FISSO-1.json"_qs, u"library.json"_qs));

    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A drawing's own name, split at any hyphen, never finds an original.
    touch(dir.filePath(uuid + u".json"_qs), now);
    // Cut at its last hyphen, for example, the name would give 0F9C1E2A-3B4D-4C5E-8F60.json, which
    // is not in the directory.
    EXPECT_EQ(SyncConflictNames::originalIn(dir.path(), uuid + u".json"_qs), std::nullopt);
    // The same question is asked twice, before and after library.json is created, so the order of
    // these steps matters: only the file's presence changes the answer.
    EXPECT_EQ(SyncConflictNames::originalIn(dir.path(), u"library-DESKTOP-5G6KJ3L.json"_qs),
              std::nullopt);
    touch(dir.filePath(u"library.json"_qs), now);
    EXPECT_EQ(SyncConflictNames::originalIn(dir.path(), u"library-DESKTOP-5G6KJ3L.json"_qs),
              std::optional(u"library.json"_qs));
    // The drawing's file created at the start of the test is the original here, and its own
    // hyphens stay intact when the tag is removed.
    EXPECT_EQ(SyncConflictNames::originalIn(dir.path(),
                                            uuid + u" (conflicted copy 2026-12-17 123456).json"_qs),
              std::optional(uuid + u".json"_qs));
}

TEST(SyncConflictNames, ListsTheCopiesOfOneFileOldestFirst)
{
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    touch(dir.filePath(u"library.json"_qs), now);
    // The times are set against both other orders: this copy is created first and also sorts first
    // by name, as a space comes before a dot, yet it is a minute newer than the next one and must
    // be listed second.
    touch(dir.filePath(u"library (fisso's conflicted copy 2026-12-17).json"_qs), now.addSecs(-60));
    touch(dir.filePath(u"library.sync-conflict-20261217-130404-EE2QI2H.json"_qs),
          now.addSecs(-120));
    // The next three files must stay out of the list for library.json: one has no sync tag, one is
    // a copy of another file and one was copied by hand.
    touch(dir.filePath(u"library-illeggibile-1766000000.json"_qs), now);
    touch(dir.filePath(u"pdfs.sync-conflict-20261217-130404-EE2QI2H.json"_qs), now);
    touch(dir.filePath(u"library (copia).json"_qs), now);
    // This name has a valid tag, one second later than the file's above, but it belongs to a
    // directory, and only files are to be listed.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"library.sync-conflict-20261217-130405-EE2QI2H.json"_qs));

    // Full paths are expected, although the original is asked for by its bare name.
    const QStringList expected = {
            dir.filePath(u"library.sync-conflict-20261217-130404-EE2QI2H.json"_qs),
            dir.filePath(u"library (fisso's conflicted copy 2026-12-17).json"_qs),
    };
    EXPECT_EQ(SyncConflictNames::copiesIn(dir.path(), u"library.json"_qs), expected);
    // pdfs.json itself was never created here, so a copy is listed even when its original is
    // absent.
    EXPECT_EQ(SyncConflictNames::copiesIn(dir.path(), u"pdfs.json"_qs),
              QStringList{dir.filePath(u"pdfs.sync-conflict-20261217-130404-EE2QI2H.json"_qs)});
    EXPECT_TRUE(SyncConflictNames::copiesIn(dir.path(), u"manca.json"_qs).isEmpty());
}

} // namespace
