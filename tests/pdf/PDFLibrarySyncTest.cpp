#include "PDFAnnotationFixture.h"

#include <functional>

// The PDF folder shared with another computer by a sync tool: what that
// computer annotated arrives as the PDF's new version or, when both changed
// it between two syncs, as a conflict copy beside it.
class PDFLibrarySyncTest : public PDFAnnotationFixture
{
protected:
    QString otherData() const { return dir.filePath(QStringLiteral("altro")); }

    // The PDF as the other computer has it after change: made from the file
    // here as it is now, written by a library of its own.
    QString otherComputer(const std::function<void(PDFReaderDocument &)> &change)
    {
        QDir().mkpath(otherData()); // that computer's data folder
        PDFLibrary other(otherData(), clock);
        const QString target = other.url(id);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(file(), target));
        {
            std::shared_ptr<PDFReaderDocument> doc = other.documents().open(id);
            doc->waitUntilLoaded();
            change(*doc);
            EXPECT_TRUE(doc->flush());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return target;
    }

    // The other computer's version put in the place of the file here, as a
    // sync tool does: a new file renamed over it.
    void arrive(const QString &version, const QString &name = {})
    {
        const QString target = name.isEmpty() ? file() : QDir(pdfFolder()).filePath(name);
        const QString incoming = QDir(pdfFolder()).filePath(QStringLiteral(".syncthing.tmp"));
        ASSERT_TRUE(QFile::copy(version, incoming));
        ASSERT_EQ(::rename(QFile::encodeName(incoming).constData(),
                           QFile::encodeName(target).constData()),
                  0);
    }

    // The name a sync tool gives its copy of the PDF, with its tag.
    QString copyName(const QString &tag) const
    {
        return id.toString(QUuid::WithoutBraces).toUpper() + tag + QStringLiteral(".pdf");
    }
    // The names of the annotations the file holds on its first page.
    std::set<QString> namesOnDisk(const QString &path) const
    {
        std::set<QString> names;
        const std::optional<QList<PDFPageAnnotations>> pages = PDFAnnotationFile::read(path);
        for (const PDFAnnotation &annotation : pages->at(0).annotations)
            names.insert(annotation.name);
        return names;
    }
    static std::set<QString> namesIn(const PDFReaderDocument &doc)
    {
        std::set<QString> names;
        for (const PDFAnnotation &annotation : doc.annotations().annotations(0))
            names.insert(annotation.name);
        return names;
    }
    static QString nameOf(const PDFReaderDocument &doc, quint64 uid)
    {
        const std::optional<int> page = doc.annotations().pageOf(uid);
        EXPECT_TRUE(page);
        return page ? doc.annotations().find(*page, uid)->name : QString();
    }
    QStringList conflictCopiesLeft() const
    {
        return QDir(pdfFolder()).entryList({QStringLiteral("*onflict*")}, QDir::Files);
    }
};

// Both computers highlighted the PDF between two syncs: the sync tool keeps
// one version and puts the other beside it under a name of its own. The
// next start merges the copy's highlights into the PDF and removes it.
TEST_F(PDFLibrarySyncTest, AConflictCopyOfAPDFIsMergedIntoItAtStartAndRemoved)
{
    const QStringList tags = {
            QStringLiteral(".sync-conflict-20261217-130404-EE2QI2H"),
            QStringLiteral(" (fisso's conflicted copy 2026-12-17)"),
            QStringLiteral(" (conflicted copy 2026-12-17 123456)"),
    };
    for (const QString &tag : tags) {
        SCOPED_TRACE(tag.toStdString());
        PDFAnnotated::writeText(file(), pages);
        library = open();
        QString theirs;
        const QString copy = otherComputer([&theirs](PDFReaderDocument &doc) {
            theirs = nameOf(doc, doc.add(0, highlight(QRectF(72, 690, 200, 16), 0x99CCFF)));
        });
        QString ours;
        {
            auto doc = document();
            ours = nameOf(*doc, doc->add(0, highlight(QRectF(72, 730, 200, 16))));
            ASSERT_TRUE(doc->flush());
        }
        library.reset();
        arrive(copy, copyName(tag));

        library = open();
        EXPECT_EQ(namesOnDisk(file()), (std::set<QString>{ours, theirs}));
        EXPECT_TRUE(conflictCopiesLeft().isEmpty())
                << conflictCopiesLeft().join(u' ').toStdString();
        ASSERT_EQ(library->items().size(), 1);
        ASSERT_TRUE(library->recoveryMessage());
        EXPECT_TRUE(library->recoveryMessage()->contains(QStringLiteral("«Dispensa»")));
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

// The copy appears while the PDF is open here with a highlight not yet
// written: both end in the file and show in the reader.
TEST_F(PDFLibrarySyncTest, AConflictCopyThatAppearsWhileThePDFIsOpenIsMergedAndShown)
{
    QString theirs;
    const QString copy = otherComputer([&theirs](PDFReaderDocument &doc) {
        theirs = nameOf(doc, doc.add(1, highlight(QRectF(72, 690, 200, 16), 0x99CCFF)));
        doc.add(0, ink(QPolygonF({QPointF(10, 10), QPointF(40, 40)})));
    });
    auto doc = document();
    const QString ours = nameOf(*doc, doc->add(0, highlight(QRectF(72, 730, 200, 16))));
    arrive(copy, copyName(QStringLiteral(".sync-conflict-20261217-130404-EE2QI2H")));

    QSignalSpy told(library.get(), &PDFLibrary::recoveryMessageChanged);
    library->takeInChanges();
    EXPECT_TRUE(conflictCopiesLeft().isEmpty());
    EXPECT_EQ(told.size(), 1);
    ASSERT_EVENTUALLY_WITHIN(10000, !doc->isWriting() && doc->annotations().annotationCount() == 3);
    EXPECT_FALSE(doc->hasUnsavedChanges());
    const auto written = PDFAnnotationFile::read(file());
    EXPECT_EQ(written->at(0).annotations.size(), 2);
    ASSERT_EQ(written->at(1).annotations.size(), 1);
    EXPECT_EQ(written->at(1).annotations.first().name, theirs);
    EXPECT_EQ(namesOnDisk(file()).count(ours), 1u);

    // Taken in once: a second look tells nothing more.
    library->takeInChanges();
    EXPECT_EQ(told.size(), 1);
}

// The other computer's version arrives before this one writes its own
// highlight: the write keeps the highlight that came, and a highlight removed
// here stays removed.
TEST_F(PDFLibrarySyncTest, AWriteKeepsWhatTheOtherComputerAddedAndDropsWhatWasRemovedHere)
{
    auto doc = document();
    const quint64 first = doc->add(0, highlight(QRectF(72, 730, 200, 16)));
    const QString removed = nameOf(*doc, first);
    const QString kept = nameOf(*doc, doc->add(0, highlight(QRectF(72, 650, 200, 16))));
    ASSERT_TRUE(doc->flush());
    QString theirs;
    const QString version = otherComputer([&theirs](PDFReaderDocument &other) {
        theirs = nameOf(other, other.add(0, highlight(QRectF(72, 690, 200, 16), 0x99CCFF)));
    });
    arrive(version);

    ASSERT_TRUE(doc->remove(0, first));
    const QString ours = nameOf(*doc, doc->add(0, highlight(QRectF(72, 610, 200, 16))));
    ASSERT_TRUE(doc->flush());
    EXPECT_EQ(namesOnDisk(file()), (std::set<QString>{kept, theirs, ours}));
    EXPECT_EQ(namesOnDisk(file()).count(removed), 0u);
    ASSERT_EVENTUALLY_WITHIN(10000, !doc->isWriting() && namesIn(*doc).count(theirs) == 1);
}

// The other computer's version takes the file's place while this one makes
// its new file from the old: the new file never replaces it, and the write
// made again keeps both.
TEST_F(PDFLibrarySyncTest, AWriteNeverReplacesAFileThatCameWhileItWasMade)
{
    QString theirs;
    const QString version = otherComputer([&theirs](PDFReaderDocument &other) {
        theirs = nameOf(other, other.add(0, highlight(QRectF(72, 690, 200, 16), 0x99CCFF)));
    });
    auto doc = document();
    bool arrived = false;
    doc->setFileWriter([&](const QString &target, const QByteArray &bytes,
                           const FileAccess::ReplaceGuard &guard, QString *error) {
        if (!std::exchange(arrived, true))
            arrive(version);
        return PDFAnnotationFile::replace(target, bytes, guard, error);
    });
    const QString ours = nameOf(*doc, doc->add(0, highlight(QRectF(72, 730, 200, 16))));
    doc->writeNow();
    ASSERT_EVENTUALLY_WITHIN(10000, !doc->isWriting() && !doc->hasUnsavedChanges());
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(doc->writeError().isEmpty());
    EXPECT_EQ(namesOnDisk(file()), (std::set<QString>{ours, theirs}));
}

// A PDF open here and not changed shows the highlights of the version that
// arrives.
TEST_F(PDFLibrarySyncTest, AnOpenPDFShowsTheVersionThatArrives)
{
    auto doc = document();
    QString theirs;
    const QString version = otherComputer([&theirs](PDFReaderDocument &other) {
        theirs = nameOf(other, other.add(0, highlight(QRectF(72, 690, 200, 16), 0x99CCFF)));
    });
    arrive(version);
    // The folder's change is read once it has been quiet a moment.
    const auto shown = [&] {
        clock.advance(PDFLibrary::changeDelayMs);
        return namesIn(*doc).count(theirs) == 1;
    };
    ASSERT_EVENTUALLY_WITHIN(10000, shown());
    EXPECT_FALSE(doc->hasUnsavedChanges());
}

// The index changed on both computers: its conflict copy lists a PDF the
// index here lacks. It is listed, the copy removed, and a PDF deleted here
// that only the copy still lists stays deleted.
TEST_F(PDFLibrarySyncTest, AConflictCopyOfTheIndexAddsWhatTheOtherComputerImported)
{
    const PDFItem imported = PDFFiles::item(QStringLiteral("Importato altrove"), clock.now());
    const PDFItem deleted = PDFFiles::item(QStringLiteral("Cancellato qui"), clock.now());
    PDFFiles::write(library->url(imported.id));
    QList<PDFItem> copy = library->items();
    copy << imported << deleted;
    library.reset();
    const QString copyPath =
            QDir(pdfFolder())
                    .filePath(QStringLiteral("pdfs.sync-conflict-20261217-130404-EE2QI2H.json"));
    ASSERT_TRUE(FileAccess::writeAtomically(copyPath, PDFIndex::encode(copy)));

    library = open();
    QStringList titles;
    for (const PDFItem &item : library->items())
        titles << item.title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Dispensa"), imported.title}));
    EXPECT_EQ(indexItems().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(copyPath));
    EXPECT_TRUE(library->recoveryMessage().has_value());
}
