#pragma once

// An action shown as a symbol of the program's icon font, in an ink that
// follows the palette. A view that sets the ink at each refresh (each key
// typed in a search) has the symbol drawn again only when the ink changes.

#include <QAction>
#include <QColor>

class SymbolAction : public QAction
{
public:
    SymbolAction(const QString &symbol, const QString &text, QObject *parent, qreal size = 16);

    // Draws the symbol in ink, unless it is drawn in it already.
    void setInk(const QColor &ink);

private:
    QString m_symbol;
    qreal m_size;
    QColor m_ink;
};
