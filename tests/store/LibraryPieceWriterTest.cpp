// Writing the library file from pieces: the notes the file written last holds
// unchanged are copied from it, and only ever the very bytes written there.

#include "TestFiles.h"
#include "support/Fixtures.h"

#include "store/LibraryPieceWriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <unistd.h>

using namespace fixture;
using namespace Qt::Literals::StringLiterals;

namespace {

class LibraryPieceWriting : public ::testing::Test
{
protected:
    LibraryPieceWriting()
    {
        library.sections = {section(1, "SEZIONE")};
        library.notes = {note(2, "prima", at(10), u"alfa"_s), note(3, "seconda", at(10), u"beta"_s),
                         note(4, "terza", at(10), u"gamm"_s)};
        library.trash = {deleted(note(5, "cestinata", at(9), u"zeta"_s), at(11))};
    }

    // Whether a note changed since the file written last, by its list and
    // place there.
    using Changed = std::function<bool(bool trash, qsizetype index)>;

    // Writes library to path, copying from previous the notes that spans
    // say it holds, unread while it has stamp when one is given, and
    // encoding those changed; nothing when the write failed.
    std::optional<LibraryPieceWriter::Written>
    write(const QString &path, const QString &previous = {},
          const LibraryPieceWriter::Written *spans = {},
          const std::optional<FileStamp> &stamp = std::nullopt, const Changed &changed = {},
          const LibraryPieceWriter::LengthBefore &lengths = {})
    {
        const LibraryPieces pieces =
                library.toJsonPieces([&](bool trash, qsizetype index, const Note &) {
                    if (!spans || (changed && changed(trash, index)))
                        return std::optional<FileSpan>();
                    return std::optional((trash ? spans->trash : spans->notes).at(index));
                });
        LibraryPieceWriter writer(pieces, previous, library.notes.size(), library.trash.size(),
                                  stamp);
        if (lengths)
            writer.setLengthsBefore(lengths);
        const int out = ::open(QFile::encodeName(path).constData(),
                               O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(out, 0);
        int code = 0;
        const bool written = writer.write(out, &code);
        ::close(out);
        if (!written) {
            EXPECT_TRUE(writer.written().sourceChanged) << code;
            return std::nullopt;
        }
        return writer.written();
    }

    QTemporaryDir dir;
    Library library;
};

TEST_F(LibraryPieceWriting, CopiesTheNotesOfTheFileWrittenLastAsEncoded)
{
    const QString first = dir.filePath(u"prima.json"_s);
    const std::optional<LibraryPieceWriter::Written> spans = write(first);
    ASSERT_TRUE(spans);
    EXPECT_EQ(TestFiles::readBytes(first), library.toJson());
    const QString second = dir.filePath(u"seconda.json"_s);
    ASSERT_TRUE(write(second, first, &*spans));
    EXPECT_EQ(TestFiles::readBytes(second), library.toJson());
}

// Where each note stands is kept until the next write, in lists of the notes'
// number.
TEST_F(LibraryPieceWriting, TellsWhereEachNoteStandsInListsOfTheirSize)
{
    for (int n = 10; n < 1010; ++n)
        library.notes.append(note(n, u"nota %1"_s.arg(n), at(10), u"testo"_s));
    const std::optional<LibraryPieceWriter::Written> spans = write(dir.filePath(u"prima.json"_s));
    ASSERT_TRUE(spans);
    EXPECT_EQ(spans->notes.size(), library.notes.size());
    EXPECT_EQ(spans->notes.capacity(), spans->notes.size());
    EXPECT_EQ(spans->trash.size(), library.trash.size());
    EXPECT_EQ(spans->trash.capacity(), spans->trash.size());
}

// Whichever notes changed, and wherever they stand, the file holds the very
// bytes of the library encoded whole, and tells where each note now stands
// for the write after it. Some notes are longer than what the write puts in
// the file at once.
TEST_F(LibraryPieceWriting, WritesTheLibraryAsEncodedWholeForAnyMixOfChangedNotes)
{
    library.notes.clear();
    for (int n = 1; n <= 120; ++n) {
        const qsizetype length = n % 40 == 7 ? 1500000 : 40 + n % 13;
        library.notes.append(note(n, u"nota %1"_s.arg(n), at(10),
                                  QString(length, QChar(u'a' + n % 26)) + u" è \"/ fine"_s));
    }
    library.trash.append(deleted(note(200, "cestinata", at(9), u"eta"_s), at(11)));
    const Library original = library;
    const QString first = dir.filePath(u"prima.json"_s);
    const std::optional<LibraryPieceWriter::Written> spans = write(first);
    ASSERT_TRUE(spans);
    ASSERT_EQ(TestFiles::readBytes(first), library.toJson());

    const qsizetype last = library.notes.size() - 1;
    const struct
    {
        const char *name;
        Changed changed;
    } cases[] = {
            {"none",
             [](bool, qsizetype) {
                 return false;
             }},
            {"every note",
             [](bool, qsizetype) {
                 return true;
             }},
            {"the first and the last",
             [last](bool trash, qsizetype index) {
                 return !trash && (index == 0 || index == last);
             }},
            {"every third, spread through the file",
             [](bool trash, qsizetype index) {
                 return !trash && index % 3 == 1;
             }},
            {"a run in the middle, the long note among them",
             [](bool trash, qsizetype index) {
                 return !trash && index >= 40 && index < 60;
             }},
            {"only the long notes",
             [](bool trash, qsizetype index) {
                 return !trash && index % 40 == 6;
             }},
            {"only in the trash",
             [](bool trash, qsizetype) {
                 return trash;
             }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        library = original;
        for (bool trash : {false, true}) {
            QList<Note> &list = trash ? library.trash : library.notes;
            for (qsizetype index = 0; index < list.size(); ++index) {
                if (c.changed(trash, index))
                    list[index].title += u" cambiata"_s;
            }
        }
        const QString second = dir.filePath(u"seconda.json"_s);
        const std::optional<LibraryPieceWriter::Written> written =
                write(second, first, &*spans, std::nullopt, c.changed);
        ASSERT_TRUE(written);
        const QByteArray expected = library.toJson();
        EXPECT_EQ(TestFiles::readBytes(second), expected);
        EXPECT_EQ(written->content, ContentFingerprint::of(expected));
        EXPECT_TRUE(LibraryPieceWriter::holds(expected, written->notes, written->trash,
                                              written->between));
        // The next write copies every note from this one.
        const QString third = dir.filePath(u"terza.json"_s);
        ASSERT_TRUE(write(third, second, &*written));
        EXPECT_EQ(TestFiles::readBytes(third), expected);
    }
}

// A note encoded afresh is written into room of about the length it had,
// whatever that length says: the file holds the library as encoded whole.
// Two long notes changed one after the other share the room.
TEST_F(LibraryPieceWriting, ANoteEncodedAfreshIsWholeWhateverTheLengthItHad)
{
    library.notes.clear();
    for (int n = 1; n <= 12; ++n) {
        const qsizetype length = n == 4 || n == 5 ? 700000 + 1000 * n : 30 + n;
        library.notes.append(note(n, u"nota %1"_s.arg(n), at(10),
                                  QString(length, QChar(u'a' + n)) + u" è \"/ fine"_s));
    }
    const Library original = library;
    const QString first = dir.filePath(u"prima.json"_s);
    const std::optional<LibraryPieceWriter::Written> spans = write(first);
    ASSERT_TRUE(spans);
    const auto changed = [](bool trash, qsizetype index) {
        return !trash && index >= 2 && index <= 5;
    };
    const struct
    {
        const char *name;
        std::function<qint64(qint64 before)> length;
    } cases[] = {
            {"as long as it was",
             [](qint64 before) {
                 return before;
             }},
            {"unknown",
             [](qint64) {
                 return qint64(0);
             }},
            {"a byte",
             [](qint64) {
                 return qint64(1);
             }},
            {"half of it",
             [](qint64 before) {
                 return before / 2;
             }},
            {"twice as long",
             [](qint64 before) {
                 return 2 * before;
             }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        library = original;
        for (qsizetype index = 0; index < library.notes.size(); ++index) {
            if (changed(false, index))
                library.notes[index].title += u" cambiata"_s;
        }
        const QString second = dir.filePath(u"seconda.json"_s);
        const std::optional<LibraryPieceWriter::Written> written = write(
                second, first, &*spans, std::nullopt, changed, [&](bool trash, qsizetype index) {
                    return c.length((trash ? spans->trash : spans->notes).at(index).length);
                });
        ASSERT_TRUE(written);
        const QByteArray expected = library.toJson();
        EXPECT_EQ(TestFiles::readBytes(second), expected);
        EXPECT_TRUE(LibraryPieceWriter::holds(expected, written->notes, written->trash,
                                              written->between));
    }
}

// The file written last changed under the write in ways its size and the
// places of the notes' braces do not show: nothing is copied from it.
TEST_F(LibraryPieceWriting, NeverCopiesFromAFileThatIsNotTheOneWritten)
{
    const QString first = dir.filePath(u"prima.json"_s);
    const std::optional<LibraryPieceWriter::Written> spans = write(first);
    ASSERT_TRUE(spans);
    const QByteArray written = TestFiles::readBytes(first);
    const auto replaced = [&](const QByteArray &from, const QByteArray &to) {
        QByteArray changed = written;
        changed.replace(from, to);
        EXPECT_NE(changed, written);
        EXPECT_EQ(changed.size(), written.size());
        return changed;
    };
    const struct
    {
        const char *name;
        QByteArray onDisk;
    } cases[] = {
            {"a word typed elsewhere, same length", replaced("\"beta\"", "\"bete\"")},
            {"two notes of one length swapped",
             replaced("\"alfa\"", "\"gamm\"").replace("\"prima\"", "\"terza\"")},
            {"a note in the trash changed", replaced("\"zeta\"", "\"Zeta\"")},
            {"a time changed", replaced("T10:00:00Z", "T10:00:01Z")},
            {"cut short", written.left(written.size() / 2)},
    };
    for (const auto &c : cases) {
        TestFiles::writeBytes(first, c.onDisk);
        const QString second = dir.filePath(u"seconda.json"_s);
        EXPECT_FALSE(write(second, first, &*spans)) << c.name;
    }
}

// The file written last, trusted unread while it keeps its stamp and the
// notes looked at match: one that lost its stamp (replaced, or written in
// place) is read back whole, and one a file system wrote without a new stamp
// is caught where a note looked at changed.
TEST_F(LibraryPieceWriting, TrustsTheFileWrittenLastOnlyWhileItIsTheSame)
{
    library.notes.clear();
    for (int n = 1; n <= 100; ++n)
        library.notes.append(note(n, u"nota %1"_s.arg(n), at(10), u"testo %1"_s.arg(n, 3)));
    const QString first = dir.filePath(u"prima.json"_s);
    const QString second = dir.filePath(u"seconda.json"_s);
    const std::optional<LibraryPieceWriter::Written> spans = write(first);
    ASSERT_TRUE(spans);
    const QByteArray written = TestFiles::readBytes(first);
    ASSERT_TRUE(write(second, first, &*spans, FileStamp::of(first)));
    EXPECT_EQ(TestFiles::readBytes(second), library.toJson());

    const auto changedIn = [&](const char *from, const char *to) {
        QByteArray changed = written;
        changed.replace(from, to);
        EXPECT_NE(changed, written);
        return changed;
    };
    // Notes 2 and 4: the first is not among those looked at, the second is.
    const QByteArray unlooked = changedIn("testo   2", "testo 00X");
    const QByteArray looked = changedIn("testo   4", "testo 00X");
    const struct
    {
        const char *name;
        std::function<std::optional<FileStamp>()> put; // the stamp the write expects
    } cases[] = {
            {"replaced by a copy of the same size",
             [&] {
                 const std::optional<FileStamp> stamp = FileStamp::of(first);
                 const QString other = dir.filePath(u"altro.json"_s);
                 TestFiles::writeBytes(other, unlooked);
                 EXPECT_TRUE(QFile::remove(first));
                 EXPECT_TRUE(QFile::rename(other, first));
                 return stamp;
             }},
            {"written in place, same size",
             [&] {
                 const std::optional<FileStamp> stamp = FileStamp::of(first);
                 QFile file(first);
                 EXPECT_TRUE(file.open(QIODevice::ReadWrite));
                 file.write(unlooked);
                 // Later than the stamp expected, whatever the clock's steps.
                 file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(3600),
                                  QFileDevice::FileModificationTime);
                 return stamp;
             }},
            {"written with no new stamp",
             [&] {
                 TestFiles::writeBytes(first, looked);
                 return FileStamp::of(first);
             }},
    };
    for (const auto &c : cases) {
        TestFiles::writeBytes(first, written);
        const std::optional<FileStamp> stamp = c.put();
        EXPECT_FALSE(write(second, first, &*spans, stamp)) << c.name;
    }
}

// A file tells whether it is the one written by where its notes stand and
// the text between them, whatever the write copied or encoded.
TEST_F(LibraryPieceWriting, TellsTheFileWrittenFromAnyOther)
{
    const QString first = dir.filePath(u"prima.json"_s);
    const std::optional<LibraryPieceWriter::Written> spans = write(first);
    ASSERT_TRUE(spans);
    const QString second = dir.filePath(u"seconda.json"_s);
    library.notes[1].title = u"cambiata"_s;
    const std::optional<LibraryPieceWriter::Written> copied = write(second, first, &*spans);
    ASSERT_TRUE(copied);
    const QByteArray written = TestFiles::readBytes(second);
    const auto holds = [&](const QByteArray &bytes) {
        return LibraryPieceWriter::holds(bytes, copied->notes, copied->trash, copied->between);
    };
    EXPECT_TRUE(holds(written));
    const auto changedAt = [&](qsizetype at) {
        QByteArray changed = written;
        changed[at] = changed.at(at) == ' ' ? '\t' : ' ';
        return changed;
    };
    const struct
    {
        const char *name;
        QByteArray bytes;
    } others[] = {
            {"a note's byte", changedAt(copied->notes.at(2).offset + 5)},
            {"a byte between notes", changedAt(copied->notes.at(1).offset - 2)},
            {"a byte before the notes", changedAt(3)},
            {"a byte after them", changedAt(written.size() - 2)},
            {"one byte more", written + ' '},
    };
    for (const auto &other : others)
        EXPECT_FALSE(holds(other.bytes)) << other.name;
}

// The kernel's copy is refused (a file system without it, another file
// system), at once or after part of the file: the bytes pass through the
// program instead, and the file is the same.
TEST_F(LibraryPieceWriting, CopiesThroughMemoryWhereTheKernelRefuses)
{
    const QString first = dir.filePath(u"prima.json"_s);
    const std::optional<LibraryPieceWriter::Written> spans = write(first);
    ASSERT_TRUE(spans);
    const struct
    {
        int code;
        qint64 after;
    } cases[] = {{EXDEV, 0}, {EXDEV, 40}, {EOPNOTSUPP, 0}, {ENOSYS, 100}};
    for (const auto &c : cases) {
        const LibraryPieceWriter::InjectedCopyFailure refused(c.code, c.after);
        const QString second = dir.filePath(u"seconda.json"_s);
        const std::optional<LibraryPieceWriter::Written> written = write(second, first, &*spans);
        ASSERT_TRUE(written) << c.code << " after " << c.after;
        EXPECT_EQ(TestFiles::readBytes(second), library.toJson()) << c.code << " after " << c.after;
        EXPECT_EQ(written->content, ContentFingerprint::of(library.toJson()));
    }
}

// A copy that fails midway (a disk error) fails the write, as any write.
TEST_F(LibraryPieceWriting, ACopyThatFailsMidwayFailsTheWrite)
{
    const QString first = dir.filePath(u"prima.json"_s);
    const std::optional<LibraryPieceWriter::Written> spans = write(first);
    ASSERT_TRUE(spans);
    const LibraryPieceWriter::InjectedCopyFailure failing(EIO, 40);
    const LibraryPieces pieces =
            library.toJsonPieces([&](bool trash, qsizetype index, const Note &) {
                return std::optional((trash ? spans->trash : spans->notes).at(index));
            });
    LibraryPieceWriter writer(pieces, first, library.notes.size(), library.trash.size());
    const QString second = dir.filePath(u"seconda.json"_s);
    const int out = ::open(QFile::encodeName(second).constData(),
                           O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(out, 0);
    int code = 0;
    EXPECT_FALSE(writer.write(out, &code));
    ::close(out);
    EXPECT_EQ(code, EIO);
    EXPECT_FALSE(writer.written().sourceChanged);
}

// Notes copied in one stretch bring along what stands between them in the
// previous file: spaces laid out otherwise there, as another program may
// write them, are put back as this program writes them.
TEST_F(LibraryPieceWriting, TheTextBetweenCopiedNotesIsWrittenAsEncoded)
{
    const QString first = dir.filePath(u"prima.json"_s);
    const std::optional<LibraryPieceWriter::Written> spans = write(first);
    ASSERT_TRUE(spans);
    QByteArray other = TestFiles::readBytes(first);
    const QByteArray between = "},\n    {";
    ASSERT_TRUE(other.contains(between));
    other.replace(between, "}    ,\n{");
    TestFiles::writeBytes(first, other);
    const QString second = dir.filePath(u"seconda.json"_s);
    const std::optional<LibraryPieceWriter::Written> written = write(second, first, &*spans);
    ASSERT_TRUE(written);
    EXPECT_EQ(TestFiles::readBytes(second), library.toJson());
    EXPECT_EQ(written->content, ContentFingerprint::of(library.toJson()));
}

// A file longer than what the write reads back at once, with notes across
// the parts: copied as it is, and refused once one note far into it changed.
TEST_F(LibraryPieceWriting, ChecksNotesAcrossTheWholeOfALargeFile)
{
    library.notes.clear();
    for (int n = 1; n <= 300; ++n)
        library.notes.append(
                note(n, u"nota %1"_s.arg(n), at(10), QString(7000, QChar(u'a' + n % 26))));
    const QString first = dir.filePath(u"prima.json"_s);
    const std::optional<LibraryPieceWriter::Written> spans = write(first);
    ASSERT_TRUE(spans);
    const QByteArray written = TestFiles::readBytes(first);
    ASSERT_GT(written.size(), 2 << 20);
    const QString second = dir.filePath(u"seconda.json"_s);
    ASSERT_TRUE(write(second, first, &*spans));
    EXPECT_EQ(TestFiles::readBytes(second), library.toJson());
    for (const qint64 at : {qint64(1) << 20, (qint64(1) << 20) + 3500, written.size() - 5000}) {
        QByteArray changed = written;
        changed[at] = changed.at(at) == 'x' ? 'y' : 'x';
        TestFiles::writeBytes(first, changed);
        EXPECT_FALSE(write(second, first, &*spans)) << at;
    }
}

// A note longer than what a write reads at once, the file's last and so
// always looked at: the file written last is trusted unread while the note
// holds, and refused once it changed in a later part with no new stamp.
TEST_F(LibraryPieceWriting, LooksAtALongNoteInEveryPart)
{
    library.trash.append(deleted(note(6, "lunga", at(9), QString(700000, u'l')), at(12)));
    const QString first = dir.filePath(u"prima.json"_s);
    const QString second = dir.filePath(u"seconda.json"_s);
    const std::optional<LibraryPieceWriter::Written> spans = write(first);
    ASSERT_TRUE(spans);
    const std::optional<LibraryPieceWriter::Written> trusted =
            write(second, first, &*spans, FileStamp::of(first));
    ASSERT_TRUE(trusted);
    EXPECT_FALSE(trusted->content) << "read back instead of trusted";
    EXPECT_EQ(TestFiles::readBytes(second), library.toJson());

    const FileSpan &longNote = spans->trash.last();
    QByteArray changed = TestFiles::readBytes(first);
    changed[longNote.offset + longNote.length - 100] = 'm';
    TestFiles::writeBytes(first, changed);
    EXPECT_FALSE(write(second, first, &*spans, FileStamp::of(first)));
}

} // namespace
