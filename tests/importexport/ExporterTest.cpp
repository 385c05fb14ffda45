#include "ExportFixture.h"
#include "FakeDialogs.h"

#include "importexport/Exporter.h"
#include "importexport/NoteExport.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

using namespace Qt::Literals::StringLiterals;
using namespace RichTest;

namespace {

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files.append(QDir(folder).relativeFilePath(walk.next()));
    files.sort();
    return files;
}

class ExporterCommands : public ExportFixture
{
protected:
    ExporterCommands()
    {
        auto owned = std::make_unique<FakeDialogs>();
        dialogs = owned.get();
        exporter = std::make_unique<Exporter>(*store, settings, std::move(owned));
    }

    // Runs a command and waits until the export it started has ended.
    template<typename Command>
    void runAndWait(Command command)
    {
        QSignalSpy finished(exporter.get(), &Exporter::finished);
        command();
        EXPECT_TRUE(exporter->isBusy()); // the work runs while the window goes on
        ASSERT_TRUE(finished.wait(60000));
        EXPECT_FALSE(exporter->isBusy());
    }

    Note note(const QString &title, std::optional<QUuid> folder = {})
    {
        Note made;
        made.title = title;
        made.setBody(u"testo di "_s + title);
        made.folderID = folder;
        return add(made);
    }

    FakeDialogs *dialogs;
    std::unique_ptr<Exporter> exporter;
};

} // namespace

TEST_F(ExporterCommands, OneNoteInEachFormat)
{
    const Note budget = note(u"Budget: Q1/Q2"_s);
    for (NoteFormat format : NoteFormats::all()) {
        SCOPED_TRACE(NoteFormats::raw(format).toStdString());
        const QString path = outPath(u"budget."_s + NoteFormats::extension(format));
        dialogs->savePath = path;
        runAndWait([&] { exporter->exportNote(budget.id, format); });
        EXPECT_EQ(dialogs->asked.constLast(), u"Esporta come "_s + NoteFormats::label(format));
        EXPECT_EQ(QFileInfo(dialogs->proposed).fileName(),
                  u"Budget- Q1-Q2."_s + NoteFormats::extension(format));
        EXPECT_EQ(dialogs->filter, NoteFormats::fileFilter(format));
        EXPECT_TRUE(dialogs->failures.isEmpty()) << dialogs->failures.join(u'\n').toStdString();
        EXPECT_EQ(dialogs->revealed.constLast(), QStringList{path});
        EXPECT_GT(QFileInfo(path).size(), 0);
    }
    EXPECT_TRUE(readBytes(outPath(u"budget.pdf"_s)).startsWith("%PDF"));
    EXPECT_TRUE(readBytes(outPath(u"budget.docx"_s)).startsWith("PK"));
    EXPECT_TRUE(readBytes(outPath(u"budget.rtf"_s)).startsWith("{\\rtf1"));
    EXPECT_TRUE(readBytes(outPath(u"budget.md"_s)).startsWith("# Budget: Q1/Q2\n"));
}

TEST_F(ExporterCommands, NothingHappensForAMissingNoteOrACancelledDialog)
{
    exporter->exportNote(QUuid::createUuid(), NoteFormat::Pdf);
    EXPECT_TRUE(dialogs->asked.isEmpty());

    const Note kept = note(u"Idea"_s);
    dialogs->savePath = std::nullopt;
    exporter->exportNote(kept.id, NoteFormat::Pdf);
    dialogs->directory = std::nullopt;
    exporter->exportFolder(std::nullopt);
    exporter->exportNotes({kept.id});
    EXPECT_EQ(dialogs->asked.size(), 3);
    EXPECT_FALSE(exporter->isBusy());
    EXPECT_TRUE(filesBelow(out.path()).isEmpty());
    EXPECT_TRUE(dialogs->revealed.isEmpty());
}

TEST_F(ExporterCommands, FailuresAreToldAndNothingIsShown)
{
    const Note kept = note(u"Idea"_s);
    const QByteArray library = readBytes(store->libraryFilePath());

    // The library file itself is never written.
    dialogs->savePath = store->libraryFilePath();
    exporter->exportNote(kept.id, NoteFormat::Markdown);
    ASSERT_EQ(dialogs->failures.size(), 1);
    EXPECT_TRUE(dialogs->failures.at(0).startsWith(u"Esportazione non riuscita: "_s));
    EXPECT_EQ(readBytes(store->libraryFilePath()), library);

    // A folder that does not exist.
    dialogs->savePath = outPath(u"manca/idea.pdf"_s);
    runAndWait([&] { exporter->exportNote(kept.id, NoteFormat::Pdf); });
    EXPECT_EQ(dialogs->failures.size(), 2);
    EXPECT_TRUE(dialogs->revealed.isEmpty());
}

TEST_F(ExporterCommands, AFolderOrTheWholeLibraryAsATreeOfMarkdownFiles)
{
    Folder trip;
    trip.name = u"Viaggi"_s;
    Folder japan;
    japan.name = u"Giappone"_s;
    japan.parentID = trip.id;
    store->setFolders({trip, japan});
    note(u"Idea"_s);
    note(u"Tokyo"_s, japan.id);
    note(u"Bagagli"_s, trip.id);
    dialogs->directory = out.path();

    runAndWait([&] { exporter->exportFolder(trip.id); });
    EXPECT_EQ(dialogs->asked.constLast(), u"Esporta cartella in Markdown"_s);
    EXPECT_EQ(dialogs->message, u"Scegli dove creare la cartella con i file .md"_s);
    EXPECT_EQ(dialogs->prompt, u"Esporta qui"_s);
    EXPECT_EQ(dialogs->revealed.constLast(), QStringList{outPath(u"Viaggi"_s)});
    EXPECT_EQ(store->storageMessage(), u"2 note esportate in “Viaggi”."_s);
    EXPECT_EQ(store->storageMessageKind(), Store::MessageKind::Report);

    runAndWait([&] { exporter->exportFolder(std::nullopt); });
    EXPECT_EQ(dialogs->asked.constLast(), u"Esporta tutte le note in Markdown"_s);
    EXPECT_EQ(store->storageMessage(), u"3 note esportate in “Plumora – note”."_s);
    EXPECT_EQ(filesBelow(out.path()),
              (QStringList{u"Plumora – note/Idea.md"_s, u"Plumora – note/Viaggi/Bagagli.md"_s,
                           u"Plumora – note/Viaggi/Giappone/Tokyo.md"_s, u"Viaggi/Bagagli.md"_s,
                           u"Viaggi/Giappone/Tokyo.md"_s}));

    runAndWait([&] { exporter->exportFolder(japan.id); });
    EXPECT_EQ(store->storageMessage(), u"1 nota esportata in “Giappone”."_s);

    // A second export beside the first makes a folder of its own and names it.
    runAndWait([&] { exporter->exportFolder(std::nullopt); });
    EXPECT_EQ(dialogs->revealed.constLast(), QStringList{outPath(u"Plumora – note 2"_s)});
    EXPECT_EQ(store->storageMessage(), u"3 note esportate in “Plumora – note 2”."_s);
    EXPECT_TRUE(QFileInfo::exists(outPath(u"Plumora – note 2/Idea.md"_s)));
}

TEST_F(ExporterCommands, SelectedNotesNeverReplaceAFile)
{
    const Note a = note(u"Idea"_s);
    const Note b = note(u"Idea"_s);
    const Note c = note(u" Idea "_s);
    const Note d = note(u"Idea 2"_s);
    const Note dots = note(u".."_s);
    QFile mine(outPath(u"Idea.md"_s));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mio");
    mine.close();
    dialogs->directory = out.path();

    runAndWait([&] {
        exporter->exportNotes({a.id, QUuid::createUuid(), b.id, c.id, d.id, dots.id});
    });
    EXPECT_EQ(dialogs->asked.constLast(), u"Esporta 6 note in Markdown"_s);
    EXPECT_EQ(readBytes(outPath(u"Idea.md"_s)), "mio");
    const QStringList written{outPath(u"Idea 2.md"_s), outPath(u"Idea 3.md"_s),
                              outPath(u"Idea 4.md"_s), outPath(u"Idea 2 2.md"_s),
                              outPath(u"Senza titolo.md"_s)};
    EXPECT_EQ(dialogs->revealed.constLast(), written);
    EXPECT_TRUE(readBytes(outPath(u"Idea 2 2.md"_s)).startsWith("# Idea 2\n"));
    EXPECT_FALSE(store->storageMessage().has_value());
}

TEST_F(ExporterCommands, APdfPastTheLastPageSaysItWasCut)
{
    Note longNote;
    longNote.title = u"Romanzo"_s;
    QList<RichPara> paras;
    for (int n = 0; n < 40 * NoteExport::maxPages; ++n)
        paras.append(para({run(u"riga %1"_s.arg(n))}));
    longNote.rich = doc(paras);
    add(longNote);
    dialogs->savePath = outPath(u"romanzo.pdf"_s);

    runAndWait([&] { exporter->exportNote(longNote.id, NoteFormat::Pdf); });
    ASSERT_EQ(dialogs->notices.size(), 1);
    EXPECT_TRUE(dialogs->notices.at(0).contains(u"solo le prime 400"_s))
            << dialogs->notices.at(0).toStdString();
    const auto document = Poppler::Document::load(outPath(u"romanzo.pdf"_s));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->numPages(), NoteExport::maxPages);
    EXPECT_EQ(dialogs->revealed.constLast(), QStringList{outPath(u"romanzo.pdf"_s)});
}
