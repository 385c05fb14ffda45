/*
 * Gives the key strings one shared spelling, so that code which writes a setting and code which
 * reads it name the same entry. The constants are inline, so the files that include them share one
 * object for each.
 */
#pragma once

#include <QString>

// The settings keys that the application shell reads and writes.
namespace ShellKeys {

// Changing a string here leaves a value saved under the old one unread.
inline const QString appLanguage = QStringLiteral("appLanguage");
inline const QString appleLanguages = QStringLiteral("AppleLanguages");
inline const QString sidebarHidden = QStringLiteral("sidebarHidden");
inline const QString hideNoteList = QStringLiteral("hideNoteList");
inline const QString canvaHideList = QStringLiteral("canva.hideList");
inline const QString pdfHideList = QStringLiteral("pdf.hideList");
inline const QString startPage = QStringLiteral("startPage");
inline const QString homepageStart = QStringLiteral("homepage");
inline const QString notesStart = QStringLiteral("notes");
inline const QString homeMode = QStringLiteral("homeMode");
inline const QString pdfOpen = QStringLiteral("pdf.open");
inline const QString tourDone = QStringLiteral("tour.bacheca.done");
inline const QString themeID = QStringLiteral("themeID");
inline const QString examples = QStringLiteral("plumora.examples");
inline const QString deleteFolder = QStringLiteral("plumora.deleteFolder");

} // namespace ShellKeys
