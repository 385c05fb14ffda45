#include "platform/FileReveal.h"
#include "support/ScopedEnv.h"
#include "support/Warnings.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

// A desktop whose file manager and folder handler answer as each case says,
// recording what they were asked.
TEST(FileRevealTest, FallsBackToTheFolderThenSaysWhereTheFileIs)
{
    const QString file = QDir::temp().filePath(QStringLiteral("Plumora/PDF/dispensa.pdf"));
    const QString other = QDir::temp().filePath(QStringLiteral("Plumora/PDF/altro.pdf"));
    const struct
    {
        const char *desktop;
        bool fileManagerAnswers;
        bool folderOpens;
        bool folderAsked;
        bool told;
    } cases[] = {
            {"a file manager shows the files", true, true, false, false},
            {"no file manager, a folder handler", false, true, true, false},
            {"nothing can show them", false, false, true, true},
    };
    for (const auto &desktop : cases) {
        QStringList shownUrls;
        std::optional<QUrl> openedFolder;
        QStringList told;
        FileReveal::Desktop fake;
        fake.showItems = [&](const QStringList &urls, std::function<void(bool)> answered) {
            shownUrls = urls;
            answered(desktop.fileManagerAnswers);
        };
        fake.openFolder = [&](const QUrl &folder) {
            openedFolder = folder;
            return desktop.folderOpens;
        };
        FileReveal::reveal({file, other}, fake,
                           [&told](const QString &message) { told.append(message); });

        EXPECT_EQ(shownUrls, (QStringList{QUrl::fromLocalFile(file).toString(),
                                          QUrl::fromLocalFile(other).toString()}))
                << desktop.desktop;
        EXPECT_EQ(openedFolder.has_value(), desktop.folderAsked) << desktop.desktop;
        if (openedFolder) {
            EXPECT_EQ(*openedFolder, QUrl::fromLocalFile(QFileInfo(file).absolutePath()))
                    << desktop.desktop;
        }
        ASSERT_EQ(told.size(), desktop.told ? 1 : 0) << desktop.desktop;
        if (desktop.told) {
            EXPECT_TRUE(told.first().startsWith(QStringLiteral("Non riesco a mostrare il file")));
            EXPECT_TRUE(told.first().contains(QDir::toNativeSeparators(file)));
        }
    }
}

TEST(FileRevealTest, AnEmptyListAsksNothing)
{
    bool asked = false;
    FileReveal::Desktop fake;
    fake.showItems = [&asked](const QStringList &, std::function<void(bool)>) {
        asked = true;
    };
    fake.openFolder = [&asked](const QUrl &) {
        return asked = true;
    };
    FileReveal::reveal(QStringList{}, fake, [&asked](const QString &) { asked = true; });
    EXPECT_FALSE(asked);
}

// On a desktop with no file manager on the bus and no program that opens
// folders, the user is told where the file is, and the log stays quiet.
TEST(FileRevealTest, WithNothingToShowTheFileTheUserIsToldAndNothingIsLogged)
{
    QTemporaryDir emptyPath;
    const ScopedEnv noPrograms("PATH", emptyPath.path().toLocal8Bit());
    const FailOnWarnings quiet;
    FileReveal::Desktop desktop = FileReveal::systemDesktop();
    desktop.showItems = [](const QStringList &, std::function<void(bool)> answered) {
        answered(false);
    };
    const QString file = QDir::temp().filePath(QStringLiteral("Plumora/esportate/nota.md"));
    QStringList told;
    FileReveal::reveal({file}, desktop, [&told](const QString &message) { told.append(message); });
    EXPECT_EQ(told, QStringList{FileReveal::failureMessage(file)});
}
