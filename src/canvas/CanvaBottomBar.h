#pragma once

// The floating controls along the bottom of the drawing editor: the zoom
// (out, the percentage that goes back to 100 %, in), undo and redo, the
// sheet button whose panel chooses the sheet's colour and pattern, and at
// the trailing end the menu of drawing-wide commands: fit the whole
// drawing, export as PNG or PDF, clear the sheet after asking.

#include "appearance/QuestionSheet.h"
#include "canvas/CanvaModel.h"
#include "canvas/CanvaPanels.h"

#include <QFrame>
#include <QObject>
#include <QPointer>

#include <array>

class CanvaSession;
class QLabel;
class QMenu;

// The sheet popover: the sheet colours, the first following the theme, and
// the four patterns. A choice applies at once and leaves it open.
class CanvaSheetPanel : public QFrame
{
    Q_OBJECT

public:
    // The colours offered, none first (follow the theme).
    static const std::array<std::optional<quint32>, 11> &colors();

    CanvaSheetPanel(CanvaSession &session, QWidget *parent = nullptr);

    // Shows the session's sheet, in the colours of its darkness.
    void refresh(bool dark, bool theme);
    QList<QAbstractButton *> colorButtons() const { return m_colors; }
    QList<QAbstractButton *> patternButtons() const { return m_patterns; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    CanvaSession &m_session;
    CanvaPanel *m_look; // carries the darkness its controls paint with
    QList<QAbstractButton *> m_colors;
    QList<QAbstractButton *> m_patterns;
    QList<QLabel *> m_titles;
};

class CanvaBottomBar : public QObject
{
    Q_OBJECT

public:
    // The cards are children of board, the editor's widget.
    CanvaBottomBar(CanvaSession &session, QWidget *board);

    // The percentage of a zoom: rounded to a whole number, halves away
    // from zero, with the percent sign.
    static QString percent(double zoom);
    // Lays the cards out along the bottom of area.
    void place(const QRect &area);
    // Shows the session's zoom, history and sheet, in the sheet's colours.
    void refresh(bool dark, bool theme);
    QList<CanvaPanel *> panels() const { return {m_zoom, m_history, m_sheet, m_menuCard}; }

    CanvaSymbolButton *zoomOutButton() const { return m_zoomOut; }
    CanvaSymbolButton *percentButton() const { return m_percent; }
    CanvaSymbolButton *zoomInButton() const { return m_zoomIn; }
    CanvaSymbolButton *undoButton() const { return m_undo; }
    CanvaSymbolButton *redoButton() const { return m_redo; }
    QAbstractButton *sheetButton() const { return m_sheetButton; }
    CanvaSymbolButton *menuButton() const { return m_menuButton; }
    // The menu as the menu button opens it, its items enabled for now.
    QMenu *menu();
    CanvaSheetPanel *sheetPanel() const { return m_sheetPanel; }
    bool isSheetPanelShown() const;
    void toggleSheetPanel();
    // The confirmation of "Svuota il foglio", while it is open.
    QuestionSheet *clearDialog() const;

private:
    void askToClear();
    void exportAs(int format);

    CanvaSession &m_session;
    QWidget *m_board;
    CanvaPanel *m_zoom;
    CanvaPanel *m_history;
    CanvaPanel *m_sheet;
    CanvaPanel *m_menuCard;
    CanvaSymbolButton *m_zoomOut;
    CanvaSymbolButton *m_percent;
    CanvaSymbolButton *m_zoomIn;
    CanvaSymbolButton *m_undo;
    CanvaSymbolButton *m_redo;
    QAbstractButton *m_sheetButton;
    CanvaSymbolButton *m_menuButton;
    QMenu *m_menu = nullptr;
    CanvaSheetPanel *m_sheetPanel = nullptr;
    QPointer<QuestionSheet> m_clearDialog;
    bool m_theme = false;
};
