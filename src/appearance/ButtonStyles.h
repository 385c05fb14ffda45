#pragma once

// The shared button looks: a small press-down for buttons, rows and cards
// that draw themselves, the accent capsule of prominent actions, and the
// quiet button of ordinary commands.

#include <QObject>
#include <QPointer>
#include <QPushButton>

class QAbstractButton;
class QPainter;
class QVariantAnimation;
class Settings;

// Shrinks a button's drawing to `scale` while it is held down, springing
// with the quick animation as the settings choose it at each press. The
// button applies it in its paintEvent.
class BouncyPress : public QObject
{
    Q_OBJECT

public:
    BouncyPress(QAbstractButton *button, qreal scale, const Settings &settings);

    qreal scale() const { return m_scale; }
    // The factor the drawing has now, between 1 and scale.
    qreal currentScale() const { return m_current; }
    // Scales the painter about the centre of rect by the current factor.
    void applyTo(QPainter &painter, const QRectF &rect) const;

    static void scaleAbout(QPainter &painter, const QRectF &rect, qreal factor);

private:
    void animateTo(qreal target);

    QPointer<QAbstractButton> m_button;
    qreal m_scale;
    const Settings &m_settings;
    qreal m_current = 1;
    QVariantAnimation *m_animation;
};

// White semibold text on a capsule in the palette's accent, with a soft
// accent shadow; a little smaller and lighter while pressed.
class CozyButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CozyButton(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateShadow();
};

// An ordinary command: its words, after an optional symbol, in the palette's
// text colour on a faint card with a hairline edge, like the segments and
// cards around it; a little smaller while pressed, ringed in the accent
// while it has the keyboard's focus, faded while disabled.
class QuietButton : public QPushButton
{
    Q_OBJECT

public:
    QuietButton(const QString &text, const Settings &settings, QWidget *parent = nullptr);

    // A system symbol drawn before the words; none by default.
    void setSymbol(const QString &symbol);
    QString symbol() const { return m_symbol; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BouncyPress *m_press;
    QString m_symbol;
};
