#include "FoldersFixture.h"

#include "folders/FolderDeleteSheet.h"
#include "folders/FolderSettingsSheet.h"
#include "folders/MovePickerSheet.h"
#include "folders/NewFolderSheet.h"
#include "support/AccessibleNames.h"

#include <functional>
#include <vector>

namespace {

using SheetNamesTest = FoldersTest;

// Every sheet, opened on a folder with notes and sub-folders, names each of
// its controls in words a screen reader can say.
TEST_F(SheetNamesTest, EveryControlOfEverySheetIsNamedInWords)
{
    NewFolderRequest request;
    request.parentID = lavoro;
    const std::vector<std::pair<const char *, std::function<QWidget *()>>> sheets{
            {"new folder",
             [&] {
                 return host(new NewFolderSheet(*store, request));
             }},
            {"folder settings",
             [&] {
                 return host(
                         new FolderSettingsSheet(*store, settings, lavoro, [](const QUuid &) {}));
             }},
            {"folder delete",
             [&] {
                 return host(new FolderDeleteSheet(*store, lavoro));
             }},
            {"move picker",
             [&] {
                 return host(new MovePickerSheet(*store, settings, {fixture::id(100)}));
             }},
    };
    for (const auto &[name, open] : sheets) {
        SCOPED_TRACE(name);
        EXPECT_EQ(unnamedControls(open()), QStringList());
    }
}

} // namespace
