#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

// The controls under root that a screen reader could not name: visible
// buttons with no accessible name, and any widget whose accessible name is
// an icon's symbol name ("folder.fill", "magnifyingglass") rather than words.
// Each is described by its class, object name and accessible name.
inline QStringList unnamedControls(QWidget *root)
{
    static const QRegularExpression symbolName(QStringLiteral("^[a-z0-9]+(\\.[a-z0-9]+)+$"));
    static const QStringList bareSymbols{QStringLiteral("magnifyingglass"),
                                         QStringLiteral("paperclip"),
                                         QStringLiteral("xmark"),
                                         QStringLiteral("plus"),
                                         QStringLiteral("folder"),
                                         QStringLiteral("trash"),
                                         QStringLiteral("tray")};
    QStringList faults;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(root))
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        const QString name = face ? face->text(QAccessible::Name) : widget->accessibleName();
        const bool isButton = qobject_cast<QAbstractButton *>(widget) != nullptr;
        const bool symbolic = symbolName.match(name).hasMatch() || bareSymbols.contains(name);
        if ((isButton && name.trimmed().isEmpty()) || symbolic) {
            faults.append(QStringLiteral("%1 \"%2\" named \"%3\"")
                                  .arg(QString::fromLatin1(widget->metaObject()->className()),
                                       widget->objectName(), name));
        }
    }
    return faults;
}
