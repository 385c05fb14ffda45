#include "appearance/KeyFocus.h"

#include "appearance/Contrast.h"
#include "appearance/Theme.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

const char *const marksItselfProperty = "keyFocusMarksItself";
const char *const radiusProperty = "keyFocusRadius";
const char *const pointerOnlyProperty = "keyFocusPointerOnly";

// Nothing shows a ring before the first key.
bool keyboardUsed = false;

// The ring laid around a control that does not draw one: a child of the
// control's parent just larger than the control, above its siblings, that
// takes no clicks. The parent is never told of it: a splitter or a toolbar
// would take a child it is told of as one of its panes or items, and keep
// it after the ring has gone.
class RingFrame : public QWidget
{
public:
    explicit RingFrame(QWidget *parent)
    {
        setObjectName(QStringLiteral("keyFocusFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoChildEventsForParent);
        setFocusPolicy(Qt::NoFocus);
        setParent(parent);
    }
    ~RingFrame() override { follow(nullptr); }

    QWidget *target() const { return m_target; }

    void follow(QWidget *target)
    {
        if (m_target == target)
            return;
        if (m_target)
            m_target->removeEventFilter(this);
        m_target = target;
        if (!target) {
            hide();
            return;
        }
        target->installEventFilter(this);
        place();
    }

    void place()
    {
        if (!m_target || !m_target->isVisible() || m_target->parentWidget() != parentWidget()) {
            hide();
            return;
        }
        const QRect around = m_target->geometry().adjusted(-margin, -margin, margin, margin);
        setGeometry(around.intersected(parentWidget()->rect()));
        setMask(band());
        raise();
        show();
        update();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_target) {
            switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ParentChange:
            case QEvent::ZOrderChange:
                place();
                break;
            default:
                break;
            }
        }
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        if (!m_target)
            return;
        QPainter painter(this);
        KeyFocus::paint(painter, QRectF(rect()), radius(), PaletteEnvironment::of(m_target));
    }

private:
    static constexpr int margin = int(KeyFocus::ringGap + KeyFocus::ringWidth);

    // The rounding of the ring's corners. The ring keeps its distance from
    // the control even where the parent's edge cuts the frame short.
    qreal radius() const
    {
        bool set = false;
        const qreal corner = m_target->property(radiusProperty).toReal(&set);
        return std::min<qreal>((set ? corner : 6) + margin,
                               (m_target->height() + 2 * margin) / 2.0);
    }

    // What of the frame the ring covers: its edges and its rounded corners.
    // The frame is shaped to it, so what is redrawn inside a control as large
    // as a page does not draw the ring again over it: clipped to the many
    // pieces of an animation's frame, each drawing of the ring cost the
    // painter megabytes of clipping for a line of two pixels.
    QRegion band() const
    {
        const QRect outer = rect();
        const int edge = int(std::ceil(KeyFocus::ringWidth)) + 1; // with its smoothing
        const int corner = int(std::ceil(radius())) + edge;
        QRegion covered = QRegion(outer) - QRegion(outer.adjusted(edge, edge, -edge, -edge));
        for (const QPoint &at : {outer.topLeft(), QPoint(outer.right() - corner + 1, outer.top()),
                                 QPoint(outer.left(), outer.bottom() - corner + 1),
                                 QPoint(outer.right() - corner + 1, outer.bottom() - corner + 1)})
            covered += QRect(at, QSize(corner, corner));
        return covered & outer;
    }

    QPointer<QWidget> m_target;
};

// Watches every key and click of the program, and the focus moving, and
// keeps the ring on the focused control.
class Tracker : public QObject
{
public:
    explicit Tracker(QObject *parent)
        : QObject(parent)
    {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this] { scheduleSync(); });
    }
    ~Tracker() override;

    QWidget *frame() const { return m_frame && m_frame->isVisible() ? m_frame.data() : nullptr; }

    void scheduleSync()
    {
        if (m_syncing)
            return;
        m_syncing = true;
        // After the focus change has run its course: a widget losing the
        // focus may be on its way out with its parent.
        QTimer::singleShot(0, this, [this] {
            m_syncing = false;
            sync();
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (!isModifier(static_cast<QKeyEvent *>(event)->key()))
                KeyFocus::setVisible(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            KeyFocus::setVisible(false);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static bool isModifier(int key)
    {
        switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            return true;
        default:
            return false;
        }
    }

    static bool wantsFrame(const QWidget *widget)
    {
        if (!widget || widget->isWindow() || !widget->parentWidget() || !widget->isVisible()
            || KeyFocus::marksItselfSet(widget) || insideQtDialog(widget))
            return false;
        // A page that scrolls its controls is no control: with the focus, as
        // after Escape, it takes the arrows to scroll and wears no ring.
        if (qobject_cast<const QScrollArea *>(widget))
            return false;
        // The list a combo box drops shows its current line already.
        return !widget->window()->inherits("QComboBoxPrivateContainer");
    }

    // The dialogs Qt makes for the program lay out and adopt their children
    // as they see fit, and their style shows the focus: nothing of ours goes
    // into them. They may sit inside one of our windows as a sheet.
    static bool insideQtDialog(const QWidget *widget)
    {
        static const char *const dialogs[] = {"QFileDialog",   "QColorDialog", "QFontDialog",
                                              "QMessageBox",   "QInputDialog", "QProgressDialog",
                                              "QErrorMessage", "QWizard"};
        for (const QWidget *at = widget->parentWidget(); at; at = at->parentWidget()) {
            for (const char *dialog : dialogs) {
                if (at->inherits(dialog))
                    return true;
            }
            if (at->isWindow())
                break;
        }
        return false;
    }

    // The control the keys came to is scrolled into view, in every page
    // that scrolls around it.
    static void bringIntoView(QWidget *focus)
    {
        for (QWidget *at = focus->parentWidget(); at; at = at->parentWidget()) {
            auto *area = qobject_cast<QScrollArea *>(at);
            if (area && area->widget() && area->widget()->isAncestorOf(focus))
                area->ensureWidgetVisible(focus, 24, 24);
        }
    }

    // A control nobody can see, hidden or of no size, never holds the keys:
    // they go on to the next one shown.
    static bool unseen(const QWidget *widget)
    {
        return !widget->isWindow()
               && (!widget->isVisible() || widget->width() <= 0 || widget->height() <= 0);
    }

    static QWidget *shownAfter(QWidget *focus)
    {
        for (QWidget *next = focus->nextInFocusChain(); next && next != focus;
             next = next->nextInFocusChain()) {
            if (next->window() == focus->window() && (next->focusPolicy() & Qt::TabFocus)
                && next->isEnabled() && !next->focusProxy() && !unseen(next))
                return next;
        }
        return nullptr;
    }

    void sync()
    {
        QWidget *focus = QApplication::focusWidget();
        if (focus && unseen(focus)) {
            QWidget *shown = shownAfter(focus);
            if (shown) {
                shown->setFocus(Qt::TabFocusReason);
                return; // the change brings another sync
            }
            focus->clearFocus();
            focus = nullptr;
        }
        if (keyboardUsed && focus && focus != m_shown)
            bringIntoView(focus);
        m_shown = focus;
        if (!keyboardUsed || !wantsFrame(focus)) {
            if (m_frame)
                m_frame->follow(nullptr);
            return;
        }
        if (!m_frame || m_frame->parentWidget() != focus->parentWidget()) {
            delete m_frame;
            m_frame = new RingFrame(focus->parentWidget());
        }
        m_frame->follow(focus);
        m_frame->place();
    }

    QPointer<RingFrame> m_frame;
    QPointer<QWidget> m_shown; // the focus the last time the ring followed it
    bool m_syncing = false;
};

Tracker *tracker = nullptr;

Tracker::~Tracker()
{
    tracker = nullptr;
}

} // namespace

namespace KeyFocus {

bool visible()
{
    return keyboardUsed;
}

void setVisible(bool visible)
{
    if (visible == keyboardUsed)
        return;
    keyboardUsed = visible;
    if (QWidget *focus = QApplication::focusWidget()) {
        focus->update();
        if (auto *area = qobject_cast<QAbstractScrollArea *>(focus))
            area->viewport()->update();
    }
    if (tracker)
        tracker->scheduleSync();
}

bool shows(const QWidget *widget)
{
    return keyboardUsed && widget && widget->hasFocus();
}

void paint(QPainter &painter, const QRectF &area, qreal radius, const Palette &palette,
           const QColor &under)
{
    const bool accentShows = !under.isValid() || under.alpha() < 255
                             || Contrast::ratio(palette.accent, under) >= ringContrast;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(accentShows ? palette.accent : Contrast::inkOn(under), ringWidth));
    // The ink's ring lies within the fill, which shows on both its sides.
    const qreal inset = ringWidth / 2 + (accentShows ? 0 : ringWidth);
    const qreal rounding = std::max<qreal>(0, radius - inset);
    painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), rounding, rounding);
    painter.restore();
}

void marksItself(QWidget *widget)
{
    widget->setProperty(marksItselfProperty, true);
}

bool marksItselfSet(const QWidget *widget)
{
    return widget->property(marksItselfProperty).toBool();
}

void setRadius(QWidget *widget, qreal radius)
{
    widget->setProperty(radiusProperty, radius);
}

void setPointerOnly(QWidget *widget)
{
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setProperty(pointerOnlyProperty, true);
}

bool isPointerOnly(const QWidget *widget)
{
    return widget->property(pointerOnlyProperty).toBool();
}

void install()
{
    if (!tracker && qApp)
        tracker = new Tracker(qApp);
}

QWidget *frame()
{
    return tracker ? tracker->frame() : nullptr;
}

} // namespace KeyFocus
