#include "FakeScriptHost.h"

#include "importexport/AppleNotesImport.h"
#include "support/ScopedEnv.h"
#include "support/Waits.h"

#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using Kind = AppleNotesImporter::Failure::Kind;

namespace {

const std::function<bool()> neverStop = [] {
    return false;
};
const QDateTime now(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);

ChildRun exited(int code, const QByteArray &out, const QByteArray &err = {})
{
    ChildRun run;
    run.exitCode = code;
    run.standardOutput = out;
    run.standardError = err;
    return run;
}

ChildRun ended(ChildRun::Outcome outcome)
{
    ChildRun run;
    run.outcome = outcome;
    run.startError = u"nessun file"_s;
    return run;
}

std::optional<Kind> failureKind(const AppleNotesImporter::Result &result)
{
    return result.failure ? std::optional<Kind>(result.failure->kind) : std::nullopt;
}

} // namespace

TEST(AppleNotesReader, HowARunEnds)
{
    struct Case
    {
        const char *what;
        ChildRun run;
        std::optional<Kind> failure;
        QString description;
    };
    const Case cases[] = {
            {"refused Apple events",
             exited(1, {}, "execution error: Notes got an error (-1743)"),
             Kind::Denied,
             {}},
            {"not authorized in capitals",
             exited(3, {}, "NOT AUTHORIZED to send"),
             Kind::Denied,
             {}},
            {"a script error", exited(1, {}, "  script error: boom\n"), Kind::Failed,
             u"Importazione non riuscita: script error: boom"_s},
            {"error output that is not UTF-8", exited(1, {}, "\xff\xfe broken"), Kind::Failed,
             u"Importazione non riuscita: "_s},
            {"a host that crashed", ended(ChildRun::Outcome::Crashed), Kind::Failed, {}},
            {"a host that did not start",
             ended(ChildRun::Outcome::FailedToStart),
             Kind::NotStarted,
             {}},
            {"a host that took too long", ended(ChildRun::Outcome::TimedOut), Kind::TimedOut, {}},
            {"a host that printed without end", ended(ChildRun::Outcome::TooMuchOutput),
             Kind::TooMuchOutput,
             u"Importazione interrotta: le note da importare superano i 512 MB, più di quanto "
             "Plumora legga in una volta. Nessuna nota è stata importata."_s},
            {"a cancelled read", ended(ChildRun::Outcome::Cancelled), Kind::Cancelled,
             u"Importazione annullata."_s},
            {"empty output", exited(0, ""), Kind::BadOutput, {}},
            {"an object instead of a list", exited(0, "{}"), Kind::BadOutput, {}},
            {"a record without body",
             exited(0, R"([{"folder":"Note","title":"a","created":null}])"),
             Kind::BadOutput,
             {}},
            {"a date of the wrong type",
             exited(0, R"([{"folder":"Note","title":"a","body":"","created":5}])"),
             Kind::BadOutput,
             {}},
            {"no notes at all", exited(0, "[]"), std::nullopt, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const AppleNotesImporter::Result result = AppleNotesImporter::outcome(c.run, now);
        EXPECT_EQ(failureKind(result), c.failure);
        if (!c.description.isEmpty() && result.failure) {
            EXPECT_EQ(result.failure->description(), c.description);
        }
        if (c.failure) {
            EXPECT_TRUE(result.notes.isEmpty());
        }
    }
}

TEST(AppleNotesReader, RecordsBecomeImportedNotesInOrder)
{
    const QByteArray output = R"([
        {"folder":"Ricette","title":"  Torta \n","body":"<h1>Torta</h1><p>farina</p>",
         "created":"2024-05-01T10:20:30.123Z","modified":"2024-05-02T08:00:00.5Z"},
        {"folder":"Ricette","title":"","body":"<p>senza nome</p>",
         "created":"2024-05-01T10:20:30Z","modified":null},
        {"folder":"Lavoro","title":"Piano","body":"",
         "created":"2024-05-01T12:20:30+02:00"},
        {"folder":"Lavoro\u0007","title":"Vuota\u0001","body":"","created":"ieri","modified":"x"}
    ])";
    const AppleNotesImporter::Result result = AppleNotesImporter::outcome(exited(0, output), now);
    ASSERT_FALSE(result.failure.has_value());
    ASSERT_EQ(result.notes.size(), 4);

    const ImportedNote &cake = result.notes.at(0);
    EXPECT_EQ(cake.folder, u"Ricette"_s);
    EXPECT_EQ(cake.title, u"Torta"_s);
    EXPECT_EQ(cake.body, u"farina"_s); // the heading repeating the title is gone
    EXPECT_EQ(cake.created, QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30, 123), Qt::UTC));
    EXPECT_EQ(cake.modified, QDateTime(QDate(2024, 5, 2), QTime(8, 0, 0, 500), Qt::UTC));

    // Whole seconds are a date as good as any; a missing change date is the
    // creation date.
    const ImportedNote &untitled = result.notes.at(1);
    EXPECT_EQ(untitled.title, QString());
    EXPECT_EQ(untitled.body, u"senza nome"_s);
    EXPECT_EQ(untitled.created, QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30), Qt::UTC));
    EXPECT_EQ(untitled.modified, untitled.created);
    EXPECT_FALSE(untitled.undated);

    EXPECT_EQ(result.notes.at(2).created, QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30), Qt::UTC));

    // Unreadable dates give the time of the import; control characters go.
    const ImportedNote &odd = result.notes.at(3);
    EXPECT_EQ(odd.created, now);
    EXPECT_EQ(odd.modified, now);
    EXPECT_TRUE(odd.undated);
    EXPECT_EQ(odd.folder, u"Lavoro"_s);
    EXPECT_EQ(odd.title, u"Vuota"_s);
}

// The host's output is read as it arrives: each row is read whole, and in
// pieces of 1 and of 7 bytes, cut anywhere, and must read alike each time.
TEST(AppleNotesReader, ReadsTheOutputPieceByPieceAsItComes)
{
    const QByteArray record = R"({"folder":"Casa","title":"Spesa","body":"<div>latte è</div>"})";
    const struct
    {
        const char *what;
        QByteArray output;
        qsizetype notes; // -1: BadOutput
        QString lastTitle = {};
    } cases[] = {
            {"two records", "[" + record + ",\n " + record + "]\n", 2, u"Spesa"_s},
            {"unknown keys holding lists and objects",
             R"([{"x":[{"body":1}],"folder":"F","title":"T","body":"","y":{"title":[]}}])", 1,
             u"T"_s},
            {"a key given twice: the last counts",
             R"([{"folder":"F","title":3,"title":"Due","body":"","created":{},"created":null}])", 1,
             u"Due"_s},
            {"text escaped in every way",
             R"([{"folder":"F","title":"\u00e8 \ud83d\ude00 \"q\"","body":""}])", 1,
             u"è 😀 \"q\""_s},
            {"cut inside a record", "[" + record.chopped(5), -1},
            {"cut before the closing bracket", "[" + record, -1},
            {"something after the list", "[" + record + "] []", -1},
            {"a record of the wrong type", "[" + record + ",[]]", -1},
            {"a title given as a number last",
             R"([{"folder":"F","title":"a","title":3,"body":""}])", -1},
            {"a body given as a list", R"([{"folder":"F","title":"a","body":["x"]}])", -1},
            {"text that is not UTF-8", "[" + QByteArray(record).replace("latte", "\xff") + "]", -1},
            {"an object", "{}", -1},
    };
    for (const auto &row : cases) {
        for (const qsizetype pieceBytes : {row.output.size(), qsizetype(1), qsizetype(7)}) {
            SCOPED_TRACE(std::string(row.what) + ", pieces of " + std::to_string(pieceBytes));
            qsizetype at = 0;
            const auto result = AppleNotesImporter::parse(
                    [&]() -> std::optional<QByteArrayView> {
                        const QByteArrayView piece =
                                QByteArrayView(row.output)
                                        .sliced(at, std::min(pieceBytes, row.output.size() - at));
                        at += piece.size();
                        return piece;
                    },
                    now);
            if (row.notes < 0) {
                EXPECT_EQ(failureKind(result), Kind::BadOutput);
                EXPECT_TRUE(result.notes.isEmpty());
                continue;
            }
            ASSERT_FALSE(result.failure) << result.failure->description().toStdString();
            ASSERT_EQ(result.notes.size(), row.notes);
            EXPECT_EQ(result.notes.last().title, row.lastTitle);
        }
    }
}

TEST(AppleNotesReader, WithoutAHostImportingIsNotAvailable)
{
    ScopedEnv unset(NotesScriptHost::environmentVariable, std::nullopt);
    EXPECT_FALSE(NotesScriptHost::program().has_value());
    const AppleNotesImporter::Result result = AppleNotesImporter::readAll(
            NotesScriptHost::program(), std::chrono::seconds(5), neverStop, now);
    ASSERT_EQ(failureKind(result), Kind::Unavailable);
    EXPECT_TRUE(result.failure->description().contains(u"non è disponibile"_s));
}

TEST(AppleNotesReader, RunsTheNamedHostWithTheScriptAsArguments)
{
    FakeScriptHost host(uR"(printf '[{"folder":"F","title":"T","body":"<b>x</b>"}]')"_s);
    ScopedEnv named(NotesScriptHost::environmentVariable, host.path().toUtf8());
    ASSERT_EQ(NotesScriptHost::program(), host.path());

    const AppleNotesImporter::Result result = AppleNotesImporter::readAll(
            NotesScriptHost::program(), std::chrono::seconds(30), neverStop, now);
    ASSERT_FALSE(result.failure.has_value()) << result.failure->description().toStdString();
    ASSERT_EQ(result.notes.size(), 1);
    EXPECT_EQ(result.notes.at(0).body, u"**x**"_s);

    QFile recorded(host.argumentsPath());
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    const QStringList arguments = QString::fromUtf8(recorded.readAll()).split(u"\n---\n"_s);
    ASSERT_GE(arguments.size(), 4);
    EXPECT_EQ(arguments.mid(0, 3), (QStringList{u"-l"_s, u"JavaScript"_s, u"-e"_s}));
    EXPECT_EQ(arguments.at(3), AppleNotesImporter::script());
    EXPECT_TRUE(arguments.at(3).contains(u"Application('Notes')"_s));
}

TEST(AppleNotesReader, HostFailuresThroughARealProcess)
{
    {
        FakeScriptHost host(
                u"echo 'execution error: Not authorized to send Apple events' >&2; exit 1"_s);
        const auto result =
                AppleNotesImporter::readAll(host.path(), std::chrono::seconds(30), neverStop, now);
        EXPECT_EQ(failureKind(result), Kind::Denied);
    }
    {
        FakeScriptHost host(u"printf '  la cartella è bloccata\\n' >&2; exit 1"_s);
        const auto result =
                AppleNotesImporter::readAll(host.path(), std::chrono::seconds(30), neverStop, now);
        ASSERT_EQ(failureKind(result), Kind::Failed);
        EXPECT_EQ(result.failure->description(),
                  u"Importazione non riuscita: la cartella è bloccata"_s);
    }
    {
        const auto result = AppleNotesImporter::readAll(u"/nonexistent/host"_s,
                                                        std::chrono::seconds(30), neverStop, now);
        EXPECT_EQ(failureKind(result), Kind::NotStarted);
    }
}

TEST(AppleNotesReader, AHostThatHangsTimesOut)
{
    FakeScriptHost host(u"exec sleep 30"_s);
    const auto result = AppleNotesImporter::readAll(host.path(), std::chrono::milliseconds(100),
                                                    neverStop, now);
    EXPECT_EQ(failureKind(result), Kind::TimedOut);
}

// A host that prints without end is stopped once its output passes the
// limit, and what it printed is let go; its error output is kept short.
TEST(AppleNotesReader, AHostThatPrintsWithoutEndIsStopped)
{
    FakeScriptHost host(u"head -c 300000 /dev/zero >&2; exec yes nota"_s);
    const qint64 limit = qint64(4) << 20;
    const ChildRun run =
            ChildProcess::run(host.path(), {}, std::chrono::seconds(60), neverStop, limit);
    EXPECT_EQ(run.outcome, ChildRun::Outcome::TooMuchOutput);
    EXPECT_TRUE(run.standardOutput.isEmpty());
    EXPECT_LE(run.standardError.size(), ChildProcess::maxErrorOutputBytes);

    FakeScriptHost quiet(u"printf '[]'"_s);
    const ChildRun small =
            ChildProcess::run(quiet.path(), {}, std::chrono::seconds(60), neverStop, limit);
    EXPECT_EQ(small.outcome, ChildRun::Outcome::Exited);
    EXPECT_EQ(small.standardOutput, QByteArray("[]"));
}

TEST(AppleNotesReader, ReadsOffTheCallingThreadAndCanBeCancelled)
{
    FakeScriptHost host(u"exec sleep 30"_s);
    AppleNotesReader reader;
    reader.setProgram(host.path());
    std::optional<AppleNotesImporter::Result> result;
    QObject::connect(
            &reader, &AppleNotesReader::finished, &reader,
            [&result](const AppleNotesImporter::Result &delivered) { result = delivered; });
    reader.start(now);
    EXPECT_TRUE(reader.isRunning());
    reader.cancel();
    ASSERT_EVENTUALLY_WITHIN(10000, result.has_value());
    EXPECT_EQ(failureKind(*result), Kind::Cancelled);
    EXPECT_FALSE(reader.isRunning());
}

TEST(AppleNotesReader, DeliversTheNotesOnItsOwnThread)
{
    FakeScriptHost host(
            uR"(printf '[{"folder":"F","title":"Uno","body":""},{"folder":"F","title":"Due","body":""}]')"_s);
    AppleNotesReader reader;
    reader.setProgram(host.path());
    QList<ImportedNote> notes;
    Qt::HANDLE deliveredOn = nullptr;
    QObject::connect(&reader, &AppleNotesReader::finished, &reader,
                     [&](const AppleNotesImporter::Result &result) {
                         notes = result.notes;
                         deliveredOn = QThread::currentThreadId();
                     });
    reader.start(now);
    ASSERT_EVENTUALLY_WITHIN(10000, deliveredOn != nullptr);
    EXPECT_EQ(deliveredOn, QThread::currentThreadId());
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes.at(1).title, u"Due"_s);
}
