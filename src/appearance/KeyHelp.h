#pragma once

// The one place that turns keys into text: help texts, menus and the
// shortcuts card name their keys from the key sequence, in the platform's
// words for the user's language, so a key reads the same everywhere.

#include <QCoreApplication>
#include <QKeySequence>
#include <QString>

namespace KeyHelp {

inline QString name(const QKeySequence &keys)
{
    return keys.toString(QKeySequence::NativeText);
}

// "Grassetto (Ctrl+B)"; more follows the key inside the brackets (" o >>").
inline QString help(const QString &text, const QKeySequence &keys, const QString &more = {})
{
    return QStringLiteral("%1 (%2%3)").arg(text, name(keys), more);
}

// "Ctrl+clic": a click with the modifiers held, the modifiers named as in
// the key names.
inline QString click(Qt::KeyboardModifiers modifiers)
{
    const QString withKey = name(QKeySequence(QKeyCombination(modifiers, Qt::Key_A)));
    return withKey.chopped(1) + QCoreApplication::translate("KeyHelp", "clic");
}

} // namespace KeyHelp
