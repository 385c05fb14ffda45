/*
 * Checks how SyncStatus turns what is known of an upload, plus a save date, into an icon, an
 * Italian text and a problem flag. The tests pass in a fixed current time, so the relative texts
 * come out the same on each run. Two of them walk tables of input and expected result; the others
 * cover an unknown upload, the file's own date as a fallback, and the help text.
 */
#include "store/SyncStatus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QDateTime now(QDate(2025, 3, 2), QTime(12, 0), Qt::UTC);

// An empty optional means not known, which differs from false: upload(false, false) expects the
// waiting text, while upload(std::nullopt, false) expects only the last save.
CloudUploadState upload(std::optional<bool> uploaded, std::optional<bool> uploading,
                        std::optional<QString> error = std::nullopt)
{
    return {uploaded, uploading, error};
}

} // namespace

TEST(SyncStatus, FirstMatchingCaseWins)
{
    const std::optional<QDateTime> saved = now.addSecs(-5 * 60);
    struct Case
    {
        const char *name;
        CloudUploadState state;
        std::optional<QDateTime> saved;
        SyncStatus expected;
    };
    // Rows overlap on purpose to pin the precedence. The first has an error, a running upload and
    // uploaded set to false, and the error must win; the second drops the error, and the running
    // upload wins.
    const Case cases[] = {
            {"error wins over uploading and uploaded",
             upload(false, true, "rete assente"),
             saved,
             {"exclamationmark.icloud", "iCloud non raggiungibile: le note restano salvate qui",
              true}},
            {"uploading wins over not uploaded",
             upload(false, true),
             saved,
             {"arrow.triangle.2.circlepath.icloud", "Sincronizzazione in corso…", false}},
            {"not uploaded yet",
             upload(false, false),
             saved,
             {"icloud.and.arrow.up", "In attesa di iCloud…", false}},
            {"uploaded, with a save date",
             upload(true, false),
             saved,
             {"checkmark.icloud", "Ultima sincronizzazione: 5 min fa", false}},
            {"uploaded, no date",
             upload(true, std::nullopt),
             std::nullopt,
             {"checkmark.icloud", "Su iCloud", false}},
            {"nothing known, with a save date",
             upload(std::nullopt, std::nullopt),
             saved,
             {"icloud", "Ultimo salvataggio: 5 min fa", false}},
            {"nothing known, no date",
             upload(std::nullopt, std::nullopt),
             std::nullopt,
             {"icloud", "Nella cartella sincronizzata", false}},
            {"not uploading says nothing of the upload",
             upload(std::nullopt, false),
             saved,
             {"icloud", "Ultimo salvataggio: 5 min fa", false}},
    };
    for (const Case &c : cases) {
        const SyncStatus status = SyncStatus::of(c.state, c.saved, now);
        // The row's name is printed on failure, and EXPECT lets the remaining rows run.
        EXPECT_EQ(status.icon, c.expected.icon) << c.name;
        EXPECT_EQ(status.text, c.expected.text) << c.name;
        EXPECT_EQ(status.problem, c.expected.problem) << c.name;
    }
}

TEST(SyncStatus, AnUnknownUploadIsNeverCalledSynced)
{
    // What this platform can report: nothing about the upload.
    const CloudUploadState unknown = CloudUploadState::of(QStringLiteral("/tmp/library.json"));
    EXPECT_EQ(unknown, CloudUploadState{});
    for (const std::optional<QDateTime> &saved : {std::optional(now), std::optional<QDateTime>()}) {
        const SyncStatus status = SyncStatus::of(unknown, saved, now);
        EXPECT_FALSE(status.icon.contains("checkmark"));
        // The text expected without a date, "Nella cartella sincronizzata", passes because it
        // lacks the full word searched for here.
        EXPECT_FALSE(status.text.contains("sincronizzazione", Qt::CaseInsensitive));
        EXPECT_NE(status.text, "Su iCloud");
        EXPECT_FALSE(status.problem);
    }
}

TEST(SyncStatus, RelativeTexts)
{
    struct Case
    {
        qint64 secondsAgo;
        const char *text;
    };
    // Values sit on both sides of the limits: 59 seconds is still "ora" and 60 is a minute, 29
    // days hold four full weeks and 30 become last month. The negative row is a date two minutes
    // ahead of now, which also reads "ora".
    const Case cases[] = {
            {-120, "ora"},
            {0, "ora"},
            {59, "ora"},
            {60, "1 min fa"},
            {59 * 60 + 59, "59 min fa"},
            {3600, "1 h fa"},
            {23 * 3600, "23 h fa"},
            {24 * 3600, "ieri"},
            {3 * 86400, "3 gg fa"},
            {7 * 86400, "1 sett. fa"},
            {29 * 86400, "4 sett. fa"},
            {30 * 86400, "il mese scorso"},
            {90 * 86400, "3 mesi fa"},
            {365 * 86400, "l'anno scorso"},
            {3 * 365 * 86400, "3 anni fa"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SyncStatus::relativeText(now.addSecs(-c.secondsAgo), now), c.text)
                << c.secondsAgo;
}

TEST(SyncStatus, SavedDateFallsBackToTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("library.json");

    // The file does not exist yet, so a given date is returned as it is and no date stays none.
    EXPECT_EQ(SyncStatus::savedDate(now, file), now);
    EXPECT_EQ(SyncStatus::savedDate(std::nullopt, file), std::nullopt);

    QFile library(file);
    ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    library.write("{}");
    library.close();
    const QDateTime stamped(QDate(2024, 12, 24), QTime(18, 30), Qt::UTC);
    // setFileTime needs an open file. Closing after the write and reopening keeps the buffered
    // bytes from being flushed after the stamp and changing it.
    ASSERT_TRUE(library.open(QIODevice::ReadWrite));
    ASSERT_TRUE(library.setFileTime(stamped, QFileDevice::FileModificationTime));
    library.close();

    EXPECT_EQ(SyncStatus::savedDate(std::nullopt, file), stamped);
    // A given date still wins once the file has one of its own.
    EXPECT_EQ(SyncStatus::savedDate(now, file), now);
}

TEST(SyncStatus, HelpTextNamesTheFolder)
{
    EXPECT_EQ(SyncStatus::helpText("/nuvola/Documents/library.json"),
              "Le note sono nella cartella sincronizzata\n/nuvola/Documents");
}
