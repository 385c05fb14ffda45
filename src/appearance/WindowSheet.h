#pragma once

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QWidget>

// A sheet belongs to its window: the dialog is drawn inside the window,
// centred over the window's dimmed content with rounded corners, a frame and
// a soft shadow, and moves with it. The window's own controls take no click, key or
// shortcut while the sheet shows, and a request to close the window closes
// the sheet instead. The dialog keeps its own API (open, accept, reject,
// finished); closing it lifts the backdrop and gives the focus back to the
// control that had it, and deleting it takes the backdrop along.
class WindowSheet : public QWidget
{
    Q_OBJECT

public:
    // A new dialog shown as a sheet of over's window; without a window it
    // is a dialog of its own.
    static QDialog *create(QWidget *over);
    // Turns a dialog into a sheet of its parent's window (the window under a
    // popover); a dialog whose parent is a control inside the window goes
    // when that control goes.
    static void adopt(QDialog *dialog);
    // What a sheet's content closes or fits to: its nearest dialog, else
    // its window.
    static QWidget *host(QWidget *content);
    // The backdrop of a dialog made a sheet, or nullptr.
    static WindowSheet *of(const QDialog *dialog);

    static constexpr int margin = 16;
    static constexpr int shadowSpread = 18;
    static constexpr int shadowDrop = 4;
    static constexpr int radius = 12;

    // The pixels wholly inside a sheet of size with rounded corners: the
    // dialog draws those, the backdrop the corners' smooth edges.
    static QRegion roundedInside(QSize size);

    QDialog *dialog() const { return m_dialog; }

    // The dialog's place in a room: its wanted size, made no larger than
    // the room less the margins, centred.
    static QRect placement(QSize wanted, QSize least, const QRect &room);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit WindowSheet(QDialog *dialog);
    void place();
    // Whether the window's pixels stand drawn for its present size.
    bool windowDrawn() const;
    // Dims the window where it is drawn as the backdrop appears over it.
    void dimInPlaceIfDrawn();
    void drawLive();
    bool paintsIntoWindow(const QPainter &painter) const;
    // The part of the backdrop the sheet's frame and shadow cover.
    static QRect withShadow(const QRect &sheet);
    void appear();
    void disappear();
    bool isTopmost() const;
    bool keepsFocus(QWidget *widget, QEvent *event);
    QList<QWidget *> controls() const;
    void focusInside(bool last);
    void focusOpened();
    const QPixmap &shadow(QSize size);
    // Cuts the dialog to its rounded shape.
    void roundCorners();

    QPointer<QDialog> m_dialog;
    // The dialog only as the object its events reach, compared and never
    // used: while its QWidget part is destroyed (its layout going, say) it
    // still sends events, and is no dialog any more.
    const QObject *m_dialogObject;
    // The control that had the focus when the sheet opened.
    QPointer<QWidget> m_returnFocus;
    QPixmap m_shadow;
    // The size the dialog was last cut to.
    QSize m_roundedSize;
    QSize m_shadowSize;
    bool m_shadowDark = false;
    bool m_watching = false;
    // The backdrop's first drawing, as it appears, dims the window's pixels
    // as they stand instead of drawing the window again beneath it.
    bool m_dimInPlace = false;

    static QList<WindowSheet *> s_shown;
};
