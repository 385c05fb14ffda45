#include "store/FileFormatCheck.h"
#include "model/LibraryReader.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace fixture;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Read
{
    Library library;
    LibraryReader::NoteSpans spans;
};

Read readWithSpans(const QByteArray &bytes)
{
    Read read;
    bool whole = false;
    bool given = false;
    QString error;
    std::optional<Library> library = LibraryReader::library(
            [&]() -> std::optional<QByteArrayView> {
                if (given)
                    return QByteArrayView();
                given = true;
                return QByteArrayView(bytes);
            },
            &error, &whole, &read.spans, 0);
    EXPECT_TRUE(library) << error.toStdString();
    if (library)
        read.library = std::move(*library);
    return read;
}

Library threeNotes()
{
    Library library;
    library.sections = {section(1, "SEZIONE")};
    library.notes = {note(10, u"prima"_s), note(11, u"a/b «c»"_s), note(12, u"terza"_s)};
    library.trash = {deleted(note(5, u"vecchia"_s), at(9))};
    return library;
}

TEST(FileFormatCheck, KeepsEveryNoteOfAFileInTheFileFormat)
{
    const Read read = readWithSpans(threeNotes().toJson());
    ASSERT_EQ(read.spans.notes.size(), 3);
    EXPECT_EQ(FileFormatCheck::inFileFormat(read.library.notes, read.spans.notes),
              read.spans.notes);
    EXPECT_EQ(FileFormatCheck::inFileFormat(read.library.trash, read.spans.trash),
              read.spans.trash);
}

// Each way a note's bytes may stand apart from its encoding leaves that
// note, and that one only, to be encoded again.
TEST(FileFormatCheck, DropsEveryNoteWhoseBytesAreNotItsEncoding)
{
    const QByteArray file = threeNotes().toJson();
    const QByteArray middle = "\"title\": \"a\\/b «c»\"";
    ASSERT_TRUE(file.contains(middle));
    const std::pair<const char *, QByteArray> changes[] = {
            {"a key this format does not know", "\"altro\": 1,\n            " + middle},
            {"a \"/\" not escaped", "\"title\": \"a/b «c»\""},
            {"other spacing", "\"title\":  \"a\\/b «c»\""},
            {"a character escaped that need not be", "\"title\": \"a\\/b \\u00abc»\""},
    };
    for (const auto &[name, replacement] : changes) {
        QByteArray changed = file;
        changed.replace(middle, replacement);
        const Read read = readWithSpans(changed);
        ASSERT_EQ(read.spans.notes.size(), 3) << name;
        const QList<FileSpan> kept =
                FileFormatCheck::inFileFormat(read.library.notes, read.spans.notes);
        EXPECT_TRUE(kept.at(0).isKnown()) << name;
        EXPECT_FALSE(kept.at(1).isKnown()) << name;
        EXPECT_TRUE(kept.at(2).isKnown()) << name;
    }
    QByteArray fraction = file;
    fraction.replace("\"createdAt\": \"2025-03-01T08:00:00Z\"",
                     "\"createdAt\": \"2025-03-01T08:00:00.250Z\"");
    const Read read = readWithSpans(fraction);
    for (const FileSpan &span : FileFormatCheck::inFileFormat(read.library.notes, read.spans.notes))
        EXPECT_FALSE(span.isKnown());
}

TEST(FileFormatCheck, KnowsNothingOnceStopped)
{
    const Read read = readWithSpans(threeNotes().toJson());
    const std::atomic<bool> stop = true;
    for (const FileSpan &span :
         FileFormatCheck::inFileFormat(read.library.notes, read.spans.notes, &stop))
        EXPECT_FALSE(span.isKnown());
}

} // namespace
