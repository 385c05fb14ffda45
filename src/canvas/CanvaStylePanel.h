#pragma once

// The style panel beside the sheet: rows of choices for the stroke colour,
// the fill, its pattern, the stroke width, the hand-drawn roughness, the
// line shape, the text size and alignment, the opacity, and the arrangement
// actions. With nothing selected it shows and sets the style of the next
// element; with a selection it shows the first selected element's style and
// sets each choice on every selected element.

#include "canvas/CanvaPanels.h"
#include "canvas/CanvaStyle.h"

#include <QHash>

#include <functional>

class CanvaSession;
class QLabel;
class QScrollArea;
class QSlider;
class QVBoxLayout;

// A swatch of the style panel: a colour, or the transparent one.
class CanvaSwatchButton : public QAbstractButton
{
    Q_OBJECT

public:
    // No colour is the transparent swatch.
    CanvaSwatchButton(std::optional<quint32> color, CanvaPanel *panel);

    std::optional<quint32> color() const { return m_color; }
    bool isMarked() const { return m_marked; }
    void setMarked(bool marked);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CanvaPanel *m_panel;
    std::optional<quint32> m_color;
    bool m_marked = false;
};

// A choice of the panels: a symbol or a short label on a soft rounded
// background, in the chosen colours while marked.
class CanvaChoiceButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Face { Symbol, Label };
    CanvaChoiceButton(Face face, const QString &content, const QString &help, QSize size,
                      CanvaPanel *panel);

    QString content() const { return m_content; }
    bool isMarked() const { return m_marked; }
    void setMarked(bool marked);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CanvaPanel *m_panel;
    Face m_face;
    QString m_content;
    bool m_marked = false;
};

class CanvaStylePanel : public CanvaPanel
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 210;

    explicit CanvaStylePanel(CanvaSession &session, QWidget *parent = nullptr);

    // Shows the rows and marks of the session's style and selection.
    void refresh();
    // The height the rows take, within the most the editor allows.
    void fitHeight(int maximum);

    // The titles of the rows shown, top to bottom.
    QStringList shownTitles() const;
    QWidget *row(CanvaStyleRow row) const { return m_rows.value(row); }
    // The buttons of a row, in their order.
    QList<QAbstractButton *> buttons(CanvaStyleRow row) const;
    QSlider *opacitySlider() const { return m_opacity; }

private:
    QWidget *addRow(CanvaStyleRow row, const QList<QWidget *> &controls);
    CanvaChoiceButton *choice(CanvaChoiceButton::Face face, const QString &content,
                              const QString &help, QSize size,
                              std::function<void(CanvaStyle &)> mutation);
    void restyle();

    CanvaSession &m_session;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    QHash<CanvaStyleRow, QWidget *> m_rows;
    QList<QLabel *> m_titles;
    QList<CanvaSwatchButton *> m_strokes;
    QList<CanvaSwatchButton *> m_fills; // the transparent one first
    QList<CanvaChoiceButton *> m_fillStyles;
    QList<CanvaChoiceButton *> m_widths;
    QList<CanvaChoiceButton *> m_roughness;
    QList<CanvaChoiceButton *> m_shapes;
    QList<CanvaChoiceButton *> m_sizes;
    QList<CanvaChoiceButton *> m_aligns;
    QSlider *m_opacity = nullptr;
    std::optional<CanvaStyle> m_shown;
    std::optional<CanvaStyleRows> m_shownRows;
};
