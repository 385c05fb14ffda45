// What the settings window and the rest of the shell must agree on: the
// shortcuts the reference card names are the menus' own, and the defaults
// the window shows are those the editor falls back to.

#include "ShellFixture.h"

#include "app/MenuCommands.h"
#include "editor/EditorView.h"
#include "settings/Preferences.h"
#include "settings/ShortcutsSettings.h"

#include <QAction>

class SettingsContractTest : public ShellTest
{
protected:
    SettingsContractTest()
        : commands(*navigation, settings)
    { }

    MenuCommands commands;
};

TEST_F(SettingsContractTest, TheShortcutsCardNamesTheMenusShortcuts)
{
    const QList<ShortcutsSettings::Row> rows = ShortcutsSettings::rows();
    // Card row, key within the row, menu command.
    const std::tuple<int, int, const char *> menuRows[] = {
            {0, 0, "Nuova nota"},    {1, 0, "Nuova cartella"},
            {2, 0, "Nuova sezione"}, {7, 0, "Note"},
            {7, 1, "Dashboard"},     {8, 0, "Mostra o nascondi barra ed elenco"},
    };
    for (const auto &[row, key, title] : menuRows) {
        QAction *action = commands.action(QString::fromUtf8(title));
        ASSERT_NE(action, nullptr) << title;
        EXPECT_EQ(rows.at(row).keys.at(key), action->shortcut()) << title;
        EXPECT_TRUE(rows.at(row).keysText().contains(
                action->shortcut().toString(QKeySequence::NativeText)))
                << title;
    }
}

TEST_F(SettingsContractTest, TheEditorFallsBackToTheWindowsDefaults)
{
    const EditorSettings editor = EditorSettings::read(settings);
    EXPECT_EQ(fontStyles.raw(editor.fontStyle),
              Preferences::fallback(Preferences::fontStyle).toString());
    EXPECT_EQ(paperStyles.raw(editor.paperStyle),
              Preferences::fallback(Preferences::paperStyle).toString());
    EXPECT_EQ(editor.fontSize, Preferences::fallback(Preferences::editorFontSize).toDouble());
    EXPECT_EQ(editor.lineSpacing, Preferences::fallback(Preferences::lineSpacing).toDouble());
    EXPECT_EQ(editor.editorWidth, Preferences::fallback(Preferences::editorWidth).toDouble());
    EXPECT_EQ(editor.showWordCount, Preferences::fallback(Preferences::showWordCount).toBool());
    EXPECT_EQ(editor.autoList, Preferences::fallback(Preferences::autoList).toBool());
    EXPECT_EQ(editor.linkTrigger, Preferences::fallback(Preferences::linkTrigger).toBool());
    EXPECT_EQ(editor.spellCheck, Preferences::fallback(Preferences::spellCheck).toBool());
    EXPECT_EQ(editor.askBeforeDelete, Preferences::fallback(Preferences::confirmDelete).toBool());
    for (const QString &key :
         {Preferences::fontStyle, Preferences::paperStyle, Preferences::editorFontSize,
          Preferences::lineSpacing, Preferences::editorWidth, Preferences::spellCheck})
        EXPECT_TRUE(EditorSettings::concerns(key)) << key.toStdString();

    // The writing tab's reset brings the editor back to its own defaults.
    settings.setString(Preferences::fontStyle, QStringLiteral("chalk"));
    settings.setDouble(Preferences::editorFontSize, 22);
    Preferences::resetWriting(settings);
    EXPECT_EQ(EditorSettings::read(settings), editor);
}
