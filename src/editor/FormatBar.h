#pragma once

// The row of formatting controls between a note's tags and its text. It shows
// the formatting at the caret and changes the text only through the editor
// controller and its formatting commands.

#include "richtext/RichEditor.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class ColorPalettePanel;
class MenuFace;
class QMenu;
class RichCommands;
class SymbolButton;

class FormatBar : public QWidget
{
    Q_OBJECT

public:
    FormatBar(EditorController *controller, std::function<void()> onAttach,
              QWidget *parent = nullptr);
    // The bar in a row that scrolls sideways in a narrow sheet, over a
    // hairline.
    static QWidget *scrollingRow(FormatBar *bar, QWidget *parent);

    // The plain buttons by symbol name, the menus by their help text.
    SymbolButton *button(const QString &symbol) const;
    QMenu *styleMenu() const { return m_styleMenu; }
    QMenu *fontMenu() const { return m_fontMenu; }
    QMenu *listMenu() const { return m_listMenu; }
    QMenu *alignMenu() const { return m_alignMenu; }
    SymbolButton *listFace() const { return m_listFace; }
    SymbolButton *alignFace() const { return m_alignFace; }
    QWidget *colorButton() const { return m_colorButton; }
    // The colour popover while it is open.
    QWidget *colorPopover() const { return m_popover; }
    void toggleColors();

    // The menus' entries are made from the formatting at the caret.
    void fillStyleMenu();
    void fillFontMenu();
    void fillListMenu();
    void fillAlignMenu();

    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SymbolButton *item(const QString &symbol, const QString &help, std::function<void()> action);
    void separator();
    RichCommands *commands() const;

    QPointer<EditorController> m_controller;
    std::function<void()> m_onAttach;
    class QHBoxLayout *m_row;
    QList<SymbolButton *> m_buttons;
    QList<QWidget *> m_separators;
    MenuFace *m_styleFace;
    MenuFace *m_fontFace;
    SymbolButton *m_listFace;
    SymbolButton *m_alignFace;
    QWidget *m_colorButton;
    QMenu *m_styleMenu;
    QMenu *m_fontMenu;
    QMenu *m_listMenu;
    QMenu *m_alignMenu;
    QPointer<QWidget> m_popover;
};
