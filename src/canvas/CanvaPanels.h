#pragma once

// What the floating panels of the drawing editor share: their colours,
// which follow the darkness of the sheet rather than the application's
// theme; the card they stand on, with its shadow; their symbols; and the
// square symbol button of the tool bar and the bottom bar.
//
// Wheel events over a panel are left to the board below, which pans or
// zooms the sheet.

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

#include <optional>

class QPainter;

namespace CanvaLook {

QColor ink(bool dark); // symbols and labels
QColor secondary(bool dark); // titles and badges
QColor panelFill(bool dark);
QColor chosenInk(bool dark); // the symbol of a chosen button
QColor chosenBackground(bool dark);
QColor choiceBackground(bool dark); // behind an unchosen choice
QColor softOutline(bool dark); // the thin outline of swatches and sheets

// Draws a system symbol centred in rect at about size points. The shapes
// the icon font lacks are drawn as lines.
void paintSymbol(QPainter &painter, const QRectF &rect, const QString &symbol, const QColor &color,
                 double size);
// The card of a panel: its fill and its faint outline, in rect.
void paintCard(QPainter &painter, const QRectF &rect, double radius, bool dark);
// The soft shadow of a card of the size, to be drawn with its top left at
// shadowOrigin() from the card's.
QImage cardShadow(QSizeF size, double radius, bool dark, qreal devicePixelRatio);
QPointF shadowOrigin();

} // namespace CanvaLook

// A floating panel: a card of its own size with rounded corners, whose
// shadow the editor draws below it. Wheel events go on to the board.
//
// The panel repaints whenever the board below it does, at every step of a
// drag: it then shows a picture of itself and its controls, taken again only
// after one of them changed its look. Its controls paint only while the
// picture is taken (paints()) and tell the panel when they change
// (changed()).
class CanvaPanel : public QWidget
{
    Q_OBJECT

public:
    CanvaPanel(double radius, QWidget *parent = nullptr);

    // Whether the control paints now: while its panel takes its picture, or
    // always outside a panel.
    static bool paints(const QWidget *control);
    // The control's look changed: its panel takes its picture again.
    static void changed(QWidget *control);
    void invalidate();
    // Takes the picture again when a control changed; the board calls it
    // as it paints, before the panel paints.
    void prepare();
    // A panel of its own window paints its controls every time instead.
    void setCached(bool cached) { m_cached = cached; }

    bool isDark() const { return m_dark; }
    // Takes the sheet's darkness; the panel and its controls repaint.
    void setDark(bool dark);
    double radius() const { return m_radius; }
    // How opaque the panel and its shadow show, while it fades in or out.
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    // Moves the panel; the board paints again where its shadow was and is.
    void moveWithShadow(QPoint place);
    // The area the panel and its shadow cover on the board.
    QRect shadowArea() const;
    // The card's shadow at the panel's size, kept until the size changes.
    const QImage &shadow(qreal devicePixelRatio);

Q_SIGNALS:
    void darkChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    static CanvaPanel *panelOf(const QWidget *control);

    double m_radius;
    double m_opacity = 1;
    bool m_dark = false;
    QImage m_shadow;
    bool m_shadowDark = false;
    QPixmap m_picture;
    bool m_stale = true;
    bool m_capturing = false;
    bool m_cached = true;
};

// The square symbol button of the panels: the symbol in the panel's ink, or
// in the chosen colour on its soft background while on; an optional badge
// in the bottom-right corner; the help text as tooltip and accessible name.
class CanvaSymbolButton : public QAbstractButton
{
    Q_OBJECT

public:
    CanvaSymbolButton(const QString &symbol, const QString &help, QSize size, double symbolSize,
                      CanvaPanel *panel);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    bool isOn() const { return m_on; }
    void setOn(bool on);
    void setBadge(std::optional<QChar> badge);
    std::optional<QChar> badge() const { return m_badge; }
    // A text drawn instead of the symbol, in digits of one width.
    void setLabel(const QString &label);
    QString label() const { return m_label; }
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    CanvaPanel *m_panel;
    QString m_symbol;
    QSize m_size;
    double m_symbolSize;
    bool m_on = false;
    std::optional<QChar> m_badge;
    QString m_label;
};
