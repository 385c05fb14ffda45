// Writing the library file from pieces: the notes the file written last holds
// unchanged are copied from it, and only ever the very bytes written there.

#include "TestFiles.h"
#include "support/Fixtures.h"

#include "store/LibraryPieceWriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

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

    // Writes library to path, copying from previous the notes that spans
    // say it holds; nothing when the write failed.
    std::optional<LibraryPieceWriter::Written> write(const QString &path,
                                                     const QString &previous = {},
                                                     const LibraryPieceWriter::Written *spans = {})
    {
        const LibraryPieces pieces =
                library.toJsonPieces([spans](bool trash, qsizetype index, const Note &) {
                    if (!spans)
                        return std::optional<FileSpan>();
                    return std::optional((trash ? spans->trash : spans->notes).at(index));
                });
        LibraryPieceWriter writer(pieces, previous, library.notes.size(), library.trash.size());
        const int out = ::open(QFile::encodeName(path).constData(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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
    };
    for (const auto &c : cases) {
        TestFiles::writeBytes(first, c.onDisk);
        const QString second = dir.filePath(u"seconda.json"_s);
        EXPECT_FALSE(write(second, first, &*spans)) << c.name;
    }
}

} // namespace
