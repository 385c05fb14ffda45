/*
 * Rewrites a few stored settings in place, so that what reads them later finds known values.
 */
#include "app/LaunchMigration.h"

#include "app/ShellKeys.h"
#include "platform/Settings.h"
#include "store/SplitSettings.h"

void LaunchMigration::run(Settings &settings)
{
    using namespace ShellKeys;

    // The second key goes only together with the first; found alone, it stays.
    if (settings.contains(appLanguage)) {
        settings.remove(appLanguage);
        settings.remove(appleLanguages);
    }

    for (const QString &key : {sidebarHidden, hideNoteList, canvaHideList, pdfHideList})
        settings.setBool(key, false);

    // With nothing stored the board is used and the key stays absent. A value that is not a
    // string, or names neither page, is overwritten with notesStart, so the number 3 ends as
    // homeMode "notes".
    QString startPage = homepageStart;
    if (settings.contains(ShellKeys::startPage)) {
        const QJsonValue stored = settings.value(ShellKeys::startPage);
        const QString text = stored.isString() ? stored.toString() : QString();
        if (stored.isString() && (text == notesStart || text == homepageStart)) {
            startPage = text;
        } else {
            settings.setString(ShellKeys::startPage, notesStart);
            startPage = notesStart;
        }
    }

    // Derived afresh from the start page, so the mode the last run ended in is lost.
    settings.setString(homeMode, startPage == homepageStart ? QStringLiteral("home")
                                                            : QStringLiteral("notes"));

    // Each run starts with one pane; the second pane's item and arrangement
    // wait for the next time it opens.
    settings.setBool(SplitSettings::openKey, false);
    settings.remove(SplitSettings::primaryKey);
}
