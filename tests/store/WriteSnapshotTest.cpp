// The lists a write takes: what it holds besides the library written last,
// and what it gives back when the write does not take place.

#include "support/Fixtures.h"
#include "support/HeapInUse.h"

#include "store/WriteSnapshot.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fixture;
using namespace Qt::Literals::StringLiterals;

namespace {

// Notes changed in place, none added, removed or moved (a bulk pin, say):
// the list written last becomes the write's, and the snapshot holds only the
// notes it replaced, in a list of their number: where the file holds the
// others it tells from the spans of the file written last, which it shares.
// A write that did not take place gives that list back as it was. It tells
// how long each note was in that file, changed since or not.
TEST(WriteSnapshot, ANoteChangedInPlaceIsSetAsideAloneAndGivenBackWhole)
{
    constexpr int count = 5000;
    Library written;
    WriteSnapshot::Spans spans;
    for (int n = 0; n < count; ++n) {
        written.notes.append(note(n + 1, u"nota %1"_s.arg(n), at(10), u"testo %1"_s.arg(n)));
        spans.append({100 * n, 90, size_t(n)});
    }
    const struct
    {
        const char *name;
        std::function<bool(int)> changes;
    } cases[] = {
            {"every note",
             [](int) {
                 return true;
             }},
            {"every other note",
             [](int n) {
                 return n % 2 == 0;
             }},
            {"one note",
             [](int n) {
                 return n == count / 2;
             }},
            {"none",
             [](int) {
                 return false;
             }},
    };
    for (const auto &[name, changes] : cases) {
        Library library = written;
        ownNoteLists(library); // the store's list, apart from the one written
        qsizetype changed = 0;
        for (int n = 0; n < count; ++n) {
            if (changes(n)) {
                library.notes[n].pinned = true;
                ++changed;
            }
        }
        const Library current = library;
        std::optional<Library> previous = written;
        ownNoteLists(*previous);

        const size_t before = heapInUse();
        std::optional<WriteSnapshot> snapshot(std::in_place, library, std::move(previous), spans,
                                              std::nullopt);
        const size_t held = heapInUse() - before;
        // The notes replaced; a little more for the lists' headers and pages.
        const size_t expected = size_t(changed) * sizeof(std::pair<qsizetype, Note>);
        EXPECT_LE(held, expected + 16 * 1024) << name;
        EXPECT_EQ(library.notes, current.notes) << name;
        for (int n = 0; n < count; ++n) {
            const std::optional<FileSpan> kept = snapshot->kept(false, n);
            EXPECT_EQ(kept, changes(n) ? std::nullopt : std::optional(spans.at(n))) << name << n;
            // Changed or not, how long the note was there.
            EXPECT_EQ(snapshot->lengthBefore(false, n), spans.at(n).length) << name << n;
        }

        const std::optional<Library> back = snapshot->giveBack(library);
        ASSERT_TRUE(back) << name;
        EXPECT_EQ(back->notes, written.notes) << name;
    }
}

} // namespace
