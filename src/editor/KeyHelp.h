#pragma once

// Help texts name their keys the way the menus do: from the key sequence,
// in the platform's words for the user's language.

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

} // namespace KeyHelp
