#pragma once

// The guided tour of the board: nine steps, each with a card that points at
// a part of the page through a hole in a dimmed layer.

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QVariantAnimation;

enum class TourStep { Welcome, Create, Search, Tools, Resume, Panels, Board, Views, Done };

namespace Tour {

inline constexpr int stepCount = 9;
std::optional<TourStep> step(int raw);
QString title(TourStep step);
QString text(TourStep step);
QString icon(TourStep step);
// The step the card's buttons lead to: offset +1 or -1; nothing once the
// tour goes past its last step. Back from the first step stays there.
std::optional<TourStep> moved(TourStep from, int offset);
// Whether the page scrolls to its top for the step instead of an anchor.
bool scrollsToTop(TourStep step);

// Where the card goes and how it points at the hole.
enum class Placement { Below, Above, Center, TopLeft };
struct CardLayout
{
    std::optional<QRectF> hole;
    Placement placement = Placement::Center;
    qreal width = 0;
    qreal centerX = 0; // for Below and Above
    qreal arrowOffset = 0; // from the card's centre line
};
inline constexpr qreal cardWidth = 330;
inline constexpr qreal gap = 18;
inline constexpr qreal assumedCardHeight = 220;
CardLayout layout(TourStep step, std::optional<QRectF> target, QSizeF size);
// The ring's pulse, 0 at rest and 1 at its widest, at a point of its loop
// (0 to 1): out during the first half and back during the second.
inline constexpr int pulseWayMs = 1100;
qreal pulseAt(qreal loop);

} // namespace Tour

// The tour layer over the board: the dimmed page with a hole round the
// target, a breathing ring and the card with its buttons. It takes every
// click; only the card's buttons act.
class TourOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit TourOverlay(QWidget *parent = nullptr);

    void showStep(TourStep step, std::optional<QRectF> target);
    TourStep step() const { return m_step; }
    const Tour::CardLayout &cardLayout() const { return m_layout; }
    QWidget *card() const { return m_card; }
    QAbstractButton *nextButton() const { return m_next; }
    QAbstractButton *backButton() const { return m_back; }
    QAbstractButton *skipButton() const { return m_skip; }
    QWidget *progressDots() const { return m_dots; }

Q_SIGNALS:
    void back();
    void next();
    void skip();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Tab and Shift+Tab go round the tour and its buttons: the board under
    // it is dimmed and takes no input.
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildCard();
    void fillCard();
    void placeCard();

    TourStep m_step = TourStep::Welcome;
    std::optional<QRectF> m_target;
    Tour::CardLayout m_layout;
    QWidget *m_card = nullptr;
    class TourCard *m_cardBox = nullptr;
    class QLabel *m_title = nullptr;
    class QLabel *m_text = nullptr;
    QWidget *m_dots = nullptr;
    QWidget *m_badge = nullptr;
    QAbstractButton *m_skip = nullptr;
    QAbstractButton *m_back = nullptr;
    QAbstractButton *m_next = nullptr;
    QVariantAnimation *m_pulse = nullptr;
    qreal m_pulseValue = 0;
};
