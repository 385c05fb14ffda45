#pragma once

// The settings keys that the settings window edits, each with the default
// that every reader of the key falls back to. The keys and defaults are a
// contract with the views that read them (editor, note list, store, focus
// tools, animations), so they are written here once.

#include <QJsonValue>
#include <QList>
#include <QString>

class Settings;

struct Preference
{
    QString key;
    QJsonValue fallback;
};

namespace Preferences {

// General
inline const QString startPage = QStringLiteral("startPage");
inline const QString noteOrder = QStringLiteral("noteOrder");
inline const QString confirmDelete = QStringLiteral("confirmDelete");
inline const QString trashDays = QStringLiteral("trashDays");
inline const QString focusMinutes = QStringLiteral("focusMinutes");
inline const QString focusVignette = QStringLiteral("focusVignette");
inline const QString compactList = QStringLiteral("compactList");
// Appearance
inline const QString showGreeting = QStringLiteral("showGreeting");
inline const QString bouncyAnimations = QStringLiteral("bouncyAnimations");
inline const QString themeID = QStringLiteral("themeID");
// Writing
inline const QString fontStyle = QStringLiteral("fontStyle");
inline const QString paperStyle = QStringLiteral("paperStyle");
inline const QString editorFontSize = QStringLiteral("editorFontSize");
inline const QString lineSpacing = QStringLiteral("lineSpacing");
inline const QString editorWidth = QStringLiteral("editorWidth");
inline const QString showWordCount = QStringLiteral("showWordCount");
inline const QString showPreview = QStringLiteral("showPreview");
inline const QString autoList = QStringLiteral("autoList");
inline const QString linkTrigger = QStringLiteral("linkTrigger");
inline const QString spellCheck = QStringLiteral("spellCheck");

// The values the start page takes.
inline const QString homepageStart = QStringLiteral("homepage");
inline const QString notesStart = QStringLiteral("notes");

// The length of the focus timer, the same in the settings stepper and in
// the timer panel of the focus tools: 1 to 240 minutes in steps of 5.
inline constexpr int focusMinutesMin = 1;
inline constexpr int focusMinutesMax = 240;
inline constexpr int focusMinutesStep = 5;

// Every key of the window with its default, tab by tab.
const QList<Preference> &general();
const QList<Preference> &appearance();
// The ten keys that "Ripristina valori predefiniti" puts back.
const QList<Preference> &writing();
// The default of a key of the window; undefined for any other key.
QJsonValue fallback(const QString &key);

// A key's value as its type reads it, or the key's default when nothing of
// that type is stored.
bool flag(const Settings &settings, const QString &key);
int integer(const Settings &settings, const QString &key);
double number(const Settings &settings, const QString &key);
QString text(const Settings &settings, const QString &key);

// Stores the default of each writing key, whatever it holds now; no other
// key changes.
void resetWriting(Settings &settings);

} // namespace Preferences
