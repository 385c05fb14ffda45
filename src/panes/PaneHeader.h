#pragma once

// The bar on top of each pane of an open split: what the pane shows, a mark
// when it is the active pane, the "Apri" menu that fills it, and buttons to
// swap the panes, turn the split and close this pane. A click on the bar
// makes its pane the active one.

#include "panes/PaneContext.h"

#include <QWidget>

class QAbstractButton;
class QLabel;
class QMenu;
class SymbolButton;

class PaneHeader : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 30;
    // Below this width the swap and orientation buttons step aside, so that
    // the title, "Apri" and the close button keep their room.
    static constexpr int fullWidth = 260;

    PaneHeader(const PaneContext &context, int pane, QWidget *parent = nullptr);

    int pane() const { return m_pane; }
    bool isActive() const;
    // The item the pane shows, as the header names it.
    std::optional<PaneItem> item() const;
    QString title() const;
    QString symbol() const;

    QAbstractButton *openButton() const { return m_open; }
    QMenu *openMenu() const { return m_menu; }
    SymbolButton *swapButton() const { return m_swap; }
    SymbolButton *orientationButton() const { return m_orientation; }
    SymbolButton *closeButton() const { return m_close; }

    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Only the title follows the shown note's own edits.
    void refreshTitle();

    PaneContext m_context;
    int m_pane;
    QLabel *m_icon;
    QLabel *m_title;
    QAbstractButton *m_open;
    QMenu *m_menu;
    SymbolButton *m_swap;
    SymbolButton *m_orientation;
    SymbolButton *m_close;
};
