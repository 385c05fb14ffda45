#pragma once

// The tab "Scorciatoie": a fixed reference card of the main keyboard
// shortcuts in three groups. It binds no keys; the keys shown are those the
// menus and the editor carry, written as the menus write them.

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QWidget>

class ShortcutsSettings : public QWidget
{
    Q_OBJECT

public:
    struct Row
    {
        QString group;
        QList<QKeySequence> keys;
        QString joiner; // between two keys
        QString suffix; // after the last one
        QString description;

        // The key cap's text, never translated apart from the key names.
        QString keysText() const;
    };

    explicit ShortcutsSettings(QWidget *parent = nullptr);

    // The nine rows in order, the group titles and descriptions translated.
    static QList<Row> rows();
    // The three group titles in order.
    static QStringList groups();
};
