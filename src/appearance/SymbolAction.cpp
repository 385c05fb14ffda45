#include "appearance/SymbolAction.h"

#include "appearance/Icons.h"

SymbolAction::SymbolAction(const QString &symbol, const QString &text, QObject *parent, qreal size)
    : QAction(text, parent)
    , m_symbol(symbol)
    , m_size(size)
{ }

void SymbolAction::setInk(const QColor &ink)
{
    if (ink == m_ink && !icon().isNull())
        return;
    m_ink = ink;
    setIcon(Icons::icon(m_symbol, ink, m_size));
}
