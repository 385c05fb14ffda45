#include "ExportFixture.h"
#include "FakeDialogs.h"
#include "FakeScriptHost.h"

#include "importexport/AppleNotesImport.h"
#include "importexport/NotesImporter.h"
#include "support/QtPrinters.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class NotesImportCommand : public ExportFixture
{
protected:
    NotesImportCommand()
    {
        auto owned = std::make_unique<FakeDialogs>();
        dialogs = owned.get();
        importer = std::make_unique<NotesImporter>(*store, clock, std::move(owned));
    }

    // Runs the command with the host and waits for its end; returns what the
    // user was told, and keeps whether it was told as a problem and whether
    // the command said it was running in between.
    QString runWith(const std::optional<QString> &host)
    {
        importer->reader().setProgram(host);
        QSignalSpy finished(importer.get(), &NotesImporter::finished);
        QList<bool> running;
        const QMetaObject::Connection watch =
                QObject::connect(importer.get(), &NotesImporter::runningChanged,
                                 [this, &running] { running.append(importer->isRunning()); });
        importer->run();
        const bool ended = !finished.isEmpty() || finished.wait(30000);
        QObject::disconnect(watch);
        if (!ended)
            return u"(nessuna fine)"_s;
        outcome = {finished.at(0).at(1).toBool(), running};
        return finished.at(0).at(0).toString();
    }

    struct Outcome
    {
        bool problem = false;
        QList<bool> running; // isRunning() at each runningChanged()
    } outcome;

    FakeDialogs *dialogs;
    std::unique_ptr<NotesImporter> importer;
};

const QString twoNotes =
        uR"(printf '[{"folder":"Casa","title":"Spesa","body":"<div>latte</div>","created":"2024-02-01T10:00:00.000Z","modified":null},{"folder":"","title":"<b>Grassetto</b>","body":"","created":null}]')"_s;

} // namespace

TEST_F(NotesImportCommand, WithoutAHostItSaysImportingIsNotAvailable)
{
    const QString told = runWith(std::nullopt);
    EXPECT_TRUE(told.contains(u"non è disponibile"_s));
    EXPECT_EQ(dialogs->notices, QStringList{told});
    EXPECT_TRUE(dialogs->asked.isEmpty()); // nothing to confirm
    EXPECT_TRUE(outcome.problem);
    EXPECT_TRUE(outcome.running.isEmpty());
    EXPECT_TRUE(store->notes().isEmpty());
}

TEST_F(NotesImportCommand, DecliningChangesNothing)
{
    FakeScriptHost host(twoNotes);
    dialogs->confirmation = false;
    importer->reader().setProgram(host.path());
    importer->run();
    EXPECT_EQ(dialogs->asked, QStringList{u"Importare le Note di Apple?"_s});
    EXPECT_FALSE(importer->isRunning());
    EXPECT_TRUE(store->notes().isEmpty());
}

TEST_F(NotesImportCommand, ImportsThroughTheHostAndAddsNothingTheSecondTime)
{
    FakeScriptHost host(twoNotes);
    EXPECT_EQ(runWith(host.path()),
              u"Importate 2 note in 2 cartelle, nella sezione “Note di Apple”."_s);
    EXPECT_FALSE(outcome.problem);
    EXPECT_EQ(outcome.running, (QList<bool>{true, false}));
    ASSERT_EQ(store->notes().size(), 2);
    ASSERT_EQ(store->sections().size(), 1);
    EXPECT_EQ(store->sections().at(0).name, u"NOTE DI APPLE"_s);
    EXPECT_EQ(store->sections().at(0).createdAt, clock.now());
    EXPECT_EQ(store->notes().at(0).body(), u"latte"_s);
    // Imported text is kept as it came: a title that looks like markup is text.
    EXPECT_EQ(store->notes().at(1).title, u"<b>Grassetto</b>"_s);
    EXPECT_EQ(store->notes().at(1).createdAt, clock.now());
    EXPECT_EQ(store->folder(*store->notes().at(1).folderID)->name, u"Varie"_s);

    EXPECT_EQ(runWith(host.path()), u"Erano già state importate tutte: nessuna nota nuova."_s);
    EXPECT_EQ(store->notes().size(), 2);
}

TEST_F(NotesImportCommand, AFailingHostIsToldWithItsMessage)
{
    FakeScriptHost host(u"echo '<i>Note</i> non risponde' >&2; exit 1"_s);
    const QString told = runWith(host.path());
    EXPECT_EQ(told, u"Importazione non riuscita: <i>Note</i> non risponde"_s);
    EXPECT_TRUE(outcome.problem);
    EXPECT_EQ(dialogs->failures, QStringList{u"Importa da Note di Apple: "_s + told});
    EXPECT_TRUE(store->notes().isEmpty());
}

// A read takes at most so much, of the host's output and of the notes it
// holds: beyond, the host is stopped, the user is told, and not one of the
// notes it gave before is added.
TEST_F(NotesImportCommand, AReadBeyondItsLimitIsStoppedAndNothingIsAdded)
{
    const struct
    {
        const char *what;
        QString host;
    } cases[] = {
            {"a host that prints notes without end",
             uR"(printf '['; while :; do printf '{"folder":"F","title":"Nota","body":"<div>testo</div>"},'; done)"_s},
            // 700 kB of output, but 1.4 MB as the program holds text.
            {"notes that take more than their output",
             uR"(b=$(head -c 1000 /dev/zero | tr '\0' a); printf '['; i=0
                 while [ $i -lt 700 ]; do printf '{"folder":"F","title":"N%d","body":"%s"},' $i $b; i=$((i+1)); done
                 printf '{"folder":"F","title":"Fine","body":""}]')"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeScriptHost host(c.host);
        importer->reader().setMaxReadBytes(qint64(1) << 20);
        const QString told = runWith(host.path());
        EXPECT_EQ(told,
                  u"Importazione interrotta: le note da importare superano i 512 MB, più di quanto "
                  "Plumora legga in una volta. Nessuna nota è stata importata."_s);
        EXPECT_TRUE(outcome.problem);
        EXPECT_EQ(dialogs->failures.value(0), u"Importa da Note di Apple: "_s + told);
        dialogs->failures.clear();
        EXPECT_TRUE(store->notes().isEmpty());
        EXPECT_TRUE(store->sections().isEmpty());
    }
}
