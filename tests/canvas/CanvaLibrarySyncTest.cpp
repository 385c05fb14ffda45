#include "CanvaSamples.h"

#include "canvas/CanvaFile.h"
#include "canvas/CanvaLibrary.h"
#include "canvas/CanvaSession.h"
#include "model/Models.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace CanvaSamples;
using Kind = CanvaElement::Kind;

namespace {

CanvaElement rectangle(int n)
{
    return box(Kind::Rectangle, n * 20, 0, 10, 10, n);
}

QSet<QUuid> idsOf(const QList<CanvaElement> &elements)
{
    QSet<QUuid> found;
    for (const CanvaElement &element : elements)
        found.insert(element.id);
    return found;
}

QSet<QUuid> idsOf(std::initializer_list<CanvaElement> elements)
{
    return idsOf(QList<CanvaElement>(elements));
}

} // namespace

// Drawing files in a folder that a sync tool shares with another computer:
// the tests write that computer's files the way sync tools do (a temporary
// file renamed over the drawing's), and let the library notice them through
// its watch of the folder, on a clock that moves only when told to.
class CanvaLibrarySyncTest : public ::testing::Test
{
protected:
    std::unique_ptr<CanvaLibrary> open()
    {
        auto library = std::make_unique<CanvaLibrary>(data.path(), clock);
        library->setTrasher([](const QString &path, QString *) { return QFile::remove(path); });
        return library;
    }
    QString canva(const QString &name) const { return QDir(data.filePath("Canva")).filePath(name); }
    QString fileOf(const CanvaDoc &doc) const
    {
        return canva(LibraryJson::uuidText(doc.id) + ".json");
    }
    // The other computer's version of a drawing arrives.
    void arrive(const CanvaDoc &doc, const QString &name = {})
    {
        QDir().mkpath(data.filePath("Canva"));
        QSaveFile file(name.isEmpty() ? fileOf(doc) : canva(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*CanvaFile::encode(doc));
        ASSERT_TRUE(file.commit());
    }
    std::optional<CanvaDoc> onDisk(const CanvaDoc &doc) const
    {
        QFile file(fileOf(doc));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return CanvaFile::decode(file.readAll());
    }
    // Runs the event loop, with the clock moving a change's wait at each
    // turn, until the condition holds; false after five seconds.
    bool eventually(const std::function<bool()> &condition)
    {
        return QTest::qWaitFor(
                [&] {
                    clock.advance(changeWaitMs);
                    return condition();
                },
                5000);
    }
    // A version of doc as the other computer made it, a minute later.
    CanvaDoc theirs(CanvaDoc doc, QList<CanvaElement> elements) const
    {
        doc.elements = std::move(elements);
        doc.updatedAt = clock.now().addSecs(60);
        return doc;
    }

    static constexpr int changeWaitMs = 300;
    QTemporaryDir data;
    ManualClock clock{QDateTime(QDate(2025, 3, 2), QTime(9, 0), Qt::UTC)};
};

// The newer file the sync tool brings is merged into the drawing in memory:
// the shape drawn here and not yet written stays beside the one drawn there,
// and the next write gives the file both.
TEST_F(CanvaLibrarySyncTest, ADrawingTakesInTheNewerFileAsItArrives)
{
    const CanvaDoc start = doc(1, QStringLiteral("Piano"), {rectangle(1)});
    arrive(start);
    auto library = open();
    CanvaDoc here = start;
    here.elements.append(rectangle(2));
    library->update(here, true);
    arrive(theirs(start, {rectangle(1), rectangle(3)}));
    ASSERT_TRUE(eventually([&] { return library->doc(start.id)->elements.size() == 3; }))
            << "the file that arrived is never taken in";
    EXPECT_EQ(idsOf(library->doc(start.id)->elements),
              idsOf({rectangle(1), rectangle(2), rectangle(3)}));
    EXPECT_EQ(library->docs().size(), 1);
    library->flush();
    ASSERT_TRUE(onDisk(start));
    EXPECT_EQ(idsOf(onDisk(start)->elements), idsOf({rectangle(1), rectangle(2), rectangle(3)}));

    // A drawing that arrives whole joins the list.
    const CanvaDoc other = doc(2, QStringLiteral("Altro"), {rectangle(4)});
    arrive(other);
    ASSERT_TRUE(eventually([&] { return library->doc(other.id) != nullptr; }));
    EXPECT_EQ(library->doc(other.id)->elements, other.elements);
}

// The file changed after it was read, and the library did not notice yet:
// its write merges that file in first instead of replacing it.
TEST_F(CanvaLibrarySyncTest, AWriteNeverReplacesAFileNewerThanTheOneRead)
{
    const CanvaDoc start = doc(1, QStringLiteral("Piano"), {rectangle(1)});
    arrive(start);
    auto library = open();
    CanvaDoc here = start;
    here.elements.append(rectangle(2));
    library->update(here, true);
    arrive(theirs(start, {rectangle(1), rectangle(3)}));
    clock.advance(CanvaLibrary::writeDelayMs); // no event handled: the write comes first
    ASSERT_TRUE(onDisk(start));
    EXPECT_EQ(idsOf(onDisk(start)->elements), idsOf({rectangle(1), rectangle(2), rectangle(3)}));
    EXPECT_EQ(idsOf(library->doc(start.id)->elements),
              idsOf({rectangle(1), rectangle(2), rectangle(3)}));

    // A newer file that does not read (still being written in place) is
    // left as it is; the drawing is written once the file reads.
    here = *library->doc(start.id);
    here.elements.append(rectangle(4));
    library->update(here, true);
    {
        QFile half(fileOf(start));
        ASSERT_TRUE(half.open(QIODevice::WriteOnly | QIODevice::Truncate));
        half.write("{\"createdAt\":");
    }
    clock.advance(CanvaLibrary::writeDelayMs);
    EXPECT_EQ(QFileInfo(fileOf(start)).size(), qint64(13));
    EXPECT_TRUE(library->isWritePending(start.id));
    ASSERT_TRUE(library->message());
    EXPECT_TRUE(library->message()->contains(QStringLiteral("più recente")))
            << library->message()->toStdString();
    arrive(theirs(start, {rectangle(1), rectangle(3), rectangle(5)}));
    ASSERT_TRUE(eventually([&] {
        const std::optional<CanvaDoc> written = onDisk(start);
        return written && written->elements.size() == 5;
    })) << "the drawing is never written once the file reads";
    EXPECT_EQ(idsOf(onDisk(start)->elements),
              idsOf({rectangle(1), rectangle(2), rectangle(3), rectangle(4), rectangle(5)}));
}

// The same shape moved on both computers: the later move stays, the drawing
// as it was here is kept in a copy the user is told of, once.
TEST_F(CanvaLibrarySyncTest, AShapeChangedOnBothKeepsTheLaterFormAndACopyOfTheOther)
{
    CanvaElement shape = rectangle(1);
    const CanvaDoc start = doc(1, QStringLiteral("Piano"), {shape, rectangle(2)});
    arrive(start);
    auto library = open();
    CanvaDoc here = start;
    here.elements[0].x = 500;
    library->update(here, true);
    library->flush();
    CanvaElement there = shape;
    there.x = 700;
    arrive(theirs(start, {there, rectangle(2), rectangle(3)}));
    ASSERT_TRUE(eventually([&] { return library->docs().size() == 2; }));
    EXPECT_EQ(library->doc(start.id)->elements,
              (QList<CanvaElement>{there, rectangle(2), rectangle(3)}));
    const CanvaDoc copy = library->docs().at(1);
    EXPECT_TRUE(copy.title.startsWith(QStringLiteral("Piano (conflitto, 2 marzo 2025 ")))
            << copy.title.toStdString();
    EXPECT_EQ(copy.elements, here.elements);
    ASSERT_TRUE(library->message());
    EXPECT_TRUE(library->message()->contains(copy.title)) << library->message()->toStdString();
    EXPECT_TRUE(onDisk(copy)) << "the copy is written at once";
    library->flush();
    EXPECT_EQ(onDisk(start)->elements, library->doc(start.id)->elements);

    // Read again, the copy is a drawing of its own, and nothing is told.
    library->clearMessage();
    library->reload();
    EXPECT_EQ(library->docs().size(), 2);
    EXPECT_FALSE(library->message());
}

// A drawing whose file another computer removed leaves the list, unless it
// holds a change not written yet: that is written again rather than lost.
TEST_F(CanvaLibrarySyncTest, ADrawingRemovedElsewhereLeavesUnlessItHoldsUnwrittenChanges)
{
    const CanvaDoc gone = doc(1, QStringLiteral("Tolto"), {rectangle(1)});
    const CanvaDoc kept = doc(2, QStringLiteral("Tenuto"), {rectangle(2)});
    arrive(gone);
    arrive(kept);
    auto library = open();
    library->setOpenID(gone.id);
    CanvaDoc changed = kept;
    changed.elements.append(rectangle(3));
    library->update(changed, true);
    QSignalSpy removed(library.get(), &CanvaLibrary::docRemoved);
    ASSERT_TRUE(QFile::remove(fileOf(gone)));
    ASSERT_TRUE(QFile::remove(fileOf(kept)));
    ASSERT_TRUE(eventually([&] { return !library->doc(gone.id); }));
    EXPECT_FALSE(library->openID());
    EXPECT_EQ(removed.count(), 1);
    ASSERT_TRUE(library->doc(kept.id));
    library->flush();
    ASSERT_TRUE(onDisk(kept));
    EXPECT_EQ(onDisk(kept)->elements.size(), 2);
}

// Two copies of the program on one folder, as two computers behind a sync
// tool, each drawing a rectangle at every turn while the other's arrive:
// every rectangle ends in both and in the file.
TEST_F(CanvaLibrarySyncTest, TwoProgramsOnOneFolderKeepEveryShape)
{
    const CanvaDoc start = doc(1, QStringLiteral("Comune"));
    arrive(start);
    auto first = open();
    auto second = open();
    QList<CanvaElement> drawn;
    for (int turn = 0; turn < 4; ++turn) {
        for (CanvaLibrary *side : {first.get(), second.get()}) {
            CanvaDoc doc = *side->doc(start.id);
            doc.elements.append(rectangle(10 * turn + (side == first.get() ? 1 : 2)));
            drawn.append(doc.elements.last());
            side->update(doc, true);
        }
        // Both write at the same moment, before either hears of the other.
        clock.advance(CanvaLibrary::writeDelayMs);
        QCoreApplication::processEvents();
    }
    const QSet<QUuid> all = idsOf(drawn);
    const auto holdsAll = [&](const CanvaLibrary &side) {
        return idsOf(side.doc(start.id)->elements) == all;
    };
    ASSERT_TRUE(eventually([&] {
        clock.advance(CanvaLibrary::writeDelayMs);
        return holdsAll(*first) && holdsAll(*second) && onDisk(start)
               && idsOf(onDisk(start)->elements) == all;
    })) << "kept here "
        << first->doc(start.id)->elements.size() << ", there "
        << second->doc(start.id)->elements.size() << ", in the file "
        << (onDisk(start) ? onDisk(start)->elements.size() : 0) << " of " << all.size();
    EXPECT_EQ(first->docs().size(), 1);
    EXPECT_EQ(second->docs().size(), 1);
}

// A drawing open in the editor: a shape being drawn when a version from
// elsewhere arrives stays on top of it, and undoing the shape leaves what
// came from elsewhere.
TEST_F(CanvaLibrarySyncTest, TheEditorKeepsWhatItDrawsAndUndoesOnlyItsOwnSteps)
{
    const CanvaDoc start = doc(1, QStringLiteral("Piano"), {rectangle(1)});
    arrive(start);
    auto library = open();
    CanvaSession session(*library, start.id, clock);
    ASSERT_TRUE(session.load());
    session.setTool(CanvaTool::Ellipse);
    session.dragChanged({300, 300}, {300, 300}, false);
    session.dragChanged({300, 300}, {340, 330}, false);
    arrive(theirs(start, {rectangle(1), rectangle(3)}));
    ASSERT_TRUE(eventually([&] { return session.elements().size() == 3; }))
            << "the editor holds " << session.elements().size() << " shapes";
    session.dragChanged({300, 300}, {360, 340}, false);
    session.dragEnded({360, 340}, false);
    ASSERT_EQ(session.elements().size(), 3);
    const CanvaElement drawnHere = session.elements().last();
    EXPECT_EQ(drawnHere.kind, Kind::Ellipse);
    EXPECT_EQ(drawnHere.w, 60);
    EXPECT_EQ(library->doc(start.id)->elements, session.elements());

    session.undo();
    EXPECT_EQ(idsOf(session.elements()), idsOf({rectangle(1), rectangle(3)}));
    session.redo();
    EXPECT_EQ(session.elements().size(), 3);
}

// The copy a sync tool keeps of a drawing changed on two computers between
// two syncs, under each tool's name for it: merged into the drawing, removed,
// told once, never listed nor written to.
TEST_F(CanvaLibrarySyncTest, ConflictCopiesAreMergedIntoTheirDrawingAndRemoved)
{
    const CanvaDoc start = doc(1, QStringLiteral("Piano"), {rectangle(1)});
    const QString stem = LibraryJson::uuidText(start.id);
    const QStringList names = {
            stem + ".sync-conflict-20261217-130404-EE2QI2H.json",
            stem + " (fisso's conflicted copy 2026-12-17).json",
            stem + " (conflicted copy 2026-12-17 123456).json",
            stem + "_conflict-20261217-123456.json",
            stem + " (conflict_on_2026-12-17).json",
            stem + ".Conflict.json",
    };
    arrive(theirs(start, {rectangle(1), rectangle(2)}));
    QSet<QUuid> all = idsOf({rectangle(1), rectangle(2)});
    for (int n = 0; n < names.size(); ++n) {
        arrive(theirs(start, {rectangle(1), rectangle(10 + n)}), names[n]);
        all.insert(rectangle(10 + n).id);
    }
    auto library = open();
    ASSERT_EQ(library->docs().size(), 1) << "a conflict copy is listed as a drawing";
    EXPECT_EQ(idsOf(library->docs().at(0).elements), all);
    for (const QString &name : names)
        EXPECT_FALSE(QFileInfo::exists(canva(name))) << name.toStdString();
    ASSERT_TRUE(onDisk(start));
    EXPECT_EQ(idsOf(onDisk(start)->elements), all);
    ASSERT_TRUE(library->message());
    EXPECT_TRUE(library->message()->contains(names[0])) << library->message()->toStdString();
    EXPECT_TRUE(library->message()->contains(QStringLiteral("«Piano»")));

    // One that appears while the program runs, the drawing being edited
    // here: nothing of either side goes, and it is told once.
    library->clearMessage();
    CanvaDoc here = *library->doc(start.id);
    here.elements.append(rectangle(30));
    library->update(here, true);
    all.insert(rectangle(30).id);
    arrive(theirs(start, {rectangle(1), rectangle(31)}), names[0]);
    all.insert(rectangle(31).id);
    ASSERT_TRUE(eventually([&] { return !QFileInfo::exists(canva(names[0])); }));
    EXPECT_EQ(library->docs().size(), 1);
    EXPECT_EQ(idsOf(library->doc(start.id)->elements), all);
    library->flush();
    EXPECT_EQ(idsOf(onDisk(start)->elements), all);
    ASSERT_TRUE(library->message());
    const QString told = *library->message();
    EXPECT_EQ(told.count(names[0]), 1) << told.toStdString();
    library->reload();
    EXPECT_EQ(*library->message(), told) << "told again";
    EXPECT_FALSE(QFileInfo::exists(canva(names[0]))) << "written to";
}

// A conflict copy of a drawing no longer here takes the drawing's place.
TEST_F(CanvaLibrarySyncTest, AConflictCopyOfAGoneDrawingTakesItsPlace)
{
    const CanvaDoc gone = doc(1, QStringLiteral("Tolto"), {rectangle(1)});
    const QString name = LibraryJson::uuidText(gone.id) + ".sync-conflict-20261217-130404.json";
    auto library = open();
    arrive(gone, name);
    ASSERT_TRUE(eventually([&] { return library->doc(gone.id) != nullptr; }));
    EXPECT_EQ(library->docs().size(), 1);
    EXPECT_EQ(library->doc(gone.id)->elements, gone.elements);
    EXPECT_FALSE(QFileInfo::exists(canva(name)));
    EXPECT_EQ(library->fileOf(gone.id), fileOf(gone));
    ASSERT_TRUE(onDisk(gone));
    EXPECT_EQ(onDisk(gone)->elements, gone.elements);
}
