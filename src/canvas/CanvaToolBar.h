#pragma once

// The tool bar that floats at the top of the drawing editor: the lock that
// keeps a drawing tool after drawing, then one button per tool with its
// digit as a badge and its name and letter as help.

#include "canvas/CanvaModel.h"
#include "canvas/CanvaPanels.h"

#include <QList>

class CanvaSession;

class CanvaToolBar : public CanvaPanel
{
    Q_OBJECT

public:
    explicit CanvaToolBar(CanvaSession &session, QWidget *parent = nullptr);

    // The help text of a tool's button: its name, then its letter.
    static QString help(CanvaTool tool);
    // Shows the session's tool and lock.
    void refresh();

    CanvaSymbolButton *lockButton() const { return m_lock; }
    CanvaSymbolButton *button(CanvaTool tool) const;

private:
    CanvaSession &m_session;
    CanvaSymbolButton *m_lock = nullptr;
    QList<CanvaSymbolButton *> m_tools; // in the order of the tools
};
