/*
 * Holds the default of each settings key in three lists, one per tab, and reads settings through
 * them. The typed readers look up the default with fallback() and hand it to Settings along with
 * the key, so a default is changed in one place.
 */
#include "settings/Preferences.h"

#include "platform/Settings.h"

namespace Preferences {

const QList<Preference> &general()
{
    // Built on the first call and shared from then on, so callers may keep the reference.
    static const QList<Preference> keys{
            {startPage, homepageStart}, {noteOrder, QStringLiteral("modified")},
            {confirmDelete, true},      {trashDays, 30},
            {focusMinutes, 25},         {focusVignette, true},
            {compactList, false},
    };
    return keys;
}

const QList<Preference> &appearance()
{
    static const QList<Preference> keys{
            {showGreeting, true},
            {bouncyAnimations, true},
            {themeID, QStringLiteral("auto")},
    };
    return keys;
}

const QList<Preference> &writing()
{
    static const QList<Preference> keys{
            {fontStyle, QStringLiteral("serif")},
            {paperStyle, QStringLiteral("washi")},
            {editorFontSize, 16.0},
            {lineSpacing, 6.0},
            {editorWidth, 720.0},
            {showWordCount, true},
            {showPreview, true},
            {autoList, true},
            {linkTrigger, true},
            {spellCheck, true},
    };
    return keys;
}

QJsonValue fallback(const QString &key)
{
    for (const QList<Preference> *tab : {&general(), &appearance(), &writing()}) {
        for (const Preference &preference : *tab) {
            if (preference.key == key)
                return preference.fallback;
        }
    }
    // An undefined value converts to false, 0 or an empty string, which is what the typed readers
    // pass on as the default of a key missing from the lists.
    return QJsonValue(QJsonValue::Undefined);
}

bool flag(const Settings &settings, const QString &key)
{
    return settings.boolValue(key, fallback(key).toBool());
}

int integer(const Settings &settings, const QString &key)
{
    // QJsonValue::toInt() gives 0 for a fractional number, so a key read here needs a whole
    // default, such as 30 for trashDays.
    return settings.intValue(key, fallback(key).toInt());
}

double number(const Settings &settings, const QString &key)
{
    return settings.doubleValue(key, fallback(key).toDouble());
}

QString text(const Settings &settings, const QString &key)
{
    return settings.stringValue(key, fallback(key).toString());
}

void resetWriting(Settings &settings)
{
    // The defaults are written out rather than the keys removed, so a later change of a default
    // does not reach someone who has reset.
    for (const Preference &preference : writing())
        settings.setValue(preference.key, preference.fallback);
}

} // namespace Preferences
