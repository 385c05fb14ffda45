#include "appearance/WindowSheet.h"

#include "appearance/Theme.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QWindow>

#include <algorithm>
#include <cmath>

QList<WindowSheet *> WindowSheet::s_shown;

QDialog *WindowSheet::create(QWidget *over)
{
    auto *dialog = new QDialog(over ? over->window() : nullptr);
    if (over)
        adopt(dialog);
    return dialog;
}

void WindowSheet::adopt(QDialog *dialog)
{
    QWidget *owner = dialog->parentWidget();
    if (of(dialog) || !owner)
        return;
    // Drawn over the whole window, above any popover the question came from,
    // and still gone with the control that asked it.
    QWidget *window = owner->window();
    while (window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    if (owner != window) {
        dialog->setParent(window, dialog->windowFlags());
        QObject::connect(owner, &QObject::destroyed, dialog, [dialog] {
            dialog->hide();
            dialog->deleteLater();
        });
    }
    new WindowSheet(dialog);
}

QWidget *WindowSheet::host(QWidget *content)
{
    for (QWidget *above = content->parentWidget(); above; above = above->parentWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(above))
            return dialog;
        if (above->isWindow())
            return above;
    }
    return content->window();
}

WindowSheet *WindowSheet::of(const QDialog *dialog)
{
    if (!dialog->parentWidget())
        return nullptr;
    const QList<WindowSheet *> sheets = dialog->parentWidget()->findChildren<WindowSheet *>(
            QString(), Qt::FindDirectChildrenOnly);
    for (WindowSheet *sheet : sheets) {
        if (sheet->m_dialog == dialog)
            return sheet;
    }
    return nullptr;
}

WindowSheet::WindowSheet(QDialog *dialog)
    : QWidget(dialog->parentWidget())
    , m_dialog(dialog)
    , m_dialogObject(dialog)
{
    setObjectName(QStringLiteral("sheetBackdrop"));
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
    const bool wasShown = dialog->isVisible();
    dialog->setWindowFlags(Qt::Widget);
    // A child shows with its window unless told otherwise; a sheet shows
    // only when opened.
    dialog->hide();
    dialog->setAutoFillBackground(true);
    dialog->installEventFilter(this);
    parentWidget()->installEventFilter(this);
    // Deleting the dialog takes its backdrop along.
    connect(dialog, &QObject::destroyed, this, &QObject::deleteLater);
    if (wasShown)
        dialog->show();
}

QRect WindowSheet::placement(QSize wanted, QSize least, const QRect &room)
{
    const QRect inside = room.adjusted(margin, margin, -margin, -margin);
    const QSize size = wanted.boundedTo(inside.size()).expandedTo(least);
    QRect placed(QPoint(), size);
    placed.moveCenter(room.center());
    // A sheet taller or wider than the room starts at its top left.
    placed.moveLeft(std::max(placed.left(), room.left()));
    placed.moveTop(std::max(placed.top(), room.top()));
    return placed;
}

void WindowSheet::place()
{
    if (!m_dialog || !parentWidget())
        return;
    setGeometry(parentWidget()->rect());
    if (QLayout *layout = m_dialog->layout())
        layout->activate();
    const QSize wanted = m_dialog->testAttribute(Qt::WA_Resized)
                                 ? m_dialog->size()
                                 : m_dialog->sizeHint().expandedTo(m_dialog->minimumSizeHint());
    const QRect placed =
            placement(wanted.expandedTo(m_dialog->minimumSize()), m_dialog->minimumSize(), rect());
    const QRect before = m_dialog->geometry();
    if (before != placed) {
        const bool resized = m_dialog->testAttribute(Qt::WA_Resized);
        m_dialog->setGeometry(placed);
        // Fitting into the window is not the dialog's own size.
        m_dialog->setAttribute(Qt::WA_Resized, resized);
        // Only the frame and shadow move with the sheet: the dimmed window
        // elsewhere stays as drawn, and the whole window beneath a repaint
        // of the backdrop would be drawn again with it.
        update(withShadow(before));
        update(withShadow(placed));
    }
    roundCorners();
}

QRegion WindowSheet::roundedInside(QSize size)
{
    const int r = std::min({radius, size.width() / 2, size.height() / 2});
    QRegion inside(r > 0 ? QRect(0, r, size.width(), size.height() - 2 * r)
                         : QRect(QPoint(), size));
    for (int row = 0; row < r; ++row) {
        // The row's edge farther from the middle decides: a pixel is inside
        // when the whole of it is.
        const qreal rise = r - row;
        const int indent = int(std::ceil(r - std::sqrt(qreal(r) * r - rise * rise)));
        const int width = size.width() - 2 * indent;
        if (width <= 0)
            continue;
        inside += QRect(indent, row, width, 1);
        inside += QRect(indent, size.height() - 1 - row, width, 1);
    }
    return inside;
}

void WindowSheet::roundCorners()
{
    if (!m_dialog || m_dialog->size() == m_roundedSize)
        return;
    m_roundedSize = m_dialog->size();
    m_dialog->setMask(roundedInside(m_roundedSize));
}

QRect WindowSheet::withShadow(const QRect &sheet)
{
    // The shadow lies a little lower than the sheet; the frame one point out.
    return sheet.adjusted(-shadowSpread - 1, -shadowSpread - 1, shadowSpread + 1,
                          shadowSpread + shadowDrop + 1);
}

void WindowSheet::appear()
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus->window() == window() && !m_dialog->isAncestorOf(focus))
        m_returnFocus = focus;
    place();
    if (!s_shown.contains(this))
        s_shown.append(this);
    dimInPlaceIfDrawn();
    show();
    raise();
    m_dialog->raise();
    if (m_dimInPlace) {
        // Dimmed at once, before anything beneath changes (the focus leaving
        // it, say): a change after this is drawn live under the backdrop.
        repaint();
        drawLive();
    }
    if (!m_watching) {
        qApp->installEventFilter(this);
        m_watching = true;
    }
    // The sheet takes the focus, unless its content already chose a control.
    QMetaObject::invokeMethod(
            this,
            [this] {
                QWidget *focus = QApplication::focusWidget();
                if (isVisible() && m_dialog && !(focus && m_dialog->isAncestorOf(focus)))
                    focusOpened();
            },
            Qt::QueuedConnection);
}

bool WindowSheet::windowDrawn() const
{
    const QWidget *window = parentWidget()->window();
    const QWindow *handle = window->windowHandle();
    QBackingStore *store = window->backingStore();
    const auto *pixels = store ? dynamic_cast<const QImage *>(store->paintDevice()) : nullptr;
    // The window's pixels are drawn for its present size once its backing
    // store has taken that size: it does so as it draws the whole window.
    return handle && handle->isExposed() && pixels && !pixels->isNull()
           && store->size() == window->size() && parentWidget() == window;
}

bool WindowSheet::paintsIntoWindow(const QPainter &painter) const
{
    const QPaintEngine *engine = painter.paintEngine();
    QBackingStore *store = window()->backingStore();
    return engine && store && engine->paintDevice() == store->paintDevice();
}

void WindowSheet::dimInPlaceIfDrawn()
{
    // What the window still has waiting is drawn first, beneath no backdrop.
    QCoreApplication::sendPostedEvents(parentWidget()->window(), QEvent::UpdateRequest);
    m_dimInPlace = windowDrawn();
    setAttribute(Qt::WA_OpaquePaintEvent, m_dimInPlace);
}

void WindowSheet::drawLive()
{
    m_dimInPlace = false;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void WindowSheet::disappear()
{
    drawLive();
    s_shown.removeAll(this);
    if (m_watching) {
        qApp->removeEventFilter(this);
        m_watching = false;
    }
    hide();
    // The focus returns to where it was in the window, or to the window.
    QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    QWidget *focus = QApplication::focusWidget();
    if (!window || (focus && !(m_dialog && m_dialog->isAncestorOf(focus))))
        return;
    if (m_returnFocus && m_returnFocus->isVisible() && m_returnFocus->isEnabled())
        m_returnFocus->setFocus(Qt::OtherFocusReason);
    else
        window->setFocus(Qt::OtherFocusReason);
}

bool WindowSheet::isTopmost() const
{
    for (qsizetype i = s_shown.size() - 1; i >= 0; --i) {
        if (s_shown.at(i)->window() == window())
            return s_shown.at(i) == this;
    }
    return false;
}

QList<QWidget *> WindowSheet::controls() const
{
    QList<QWidget *> inside;
    QWidget *widget = m_dialog;
    do {
        widget = widget->nextInFocusChain();
        if (m_dialog->isAncestorOf(widget) && widget->isVisibleTo(m_dialog) && widget->isEnabled()
            && (widget->focusPolicy() & Qt::TabFocus))
            inside.append(widget);
    } while (widget != m_dialog);
    return inside;
}

void WindowSheet::focusInside(bool last)
{
    const QList<QWidget *> inside = controls();
    if (inside.isEmpty())
        m_dialog->setFocus(Qt::OtherFocusReason);
    else
        (last ? inside.last() : inside.first())
                ->setFocus(last ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void WindowSheet::focusOpened()
{
    // A sheet with a field to type in opens there; a sheet of buttons alone
    // (a question) opens on its default one, the answer Return gives.
    const QList<QWidget *> inside = controls();
    for (QWidget *widget : inside) {
        if (widget->testAttribute(Qt::WA_InputMethodEnabled)) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    for (QWidget *widget : inside) {
        auto *button = qobject_cast<QPushButton *>(widget);
        if (button && button->isDefault()) {
            button->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    focusInside(false);
}

bool WindowSheet::keepsFocus(QWidget *widget, QEvent *event)
{
    if (!m_dialog || widget == m_dialog || m_dialog->isAncestorOf(widget)
        || widget->window() != window())
        return false;
    // Another sheet above this one keeps its own focus.
    for (WindowSheet *other : std::as_const(s_shown)) {
        if (other != this && other->m_dialog
            && (widget == other->m_dialog || other->m_dialog->isAncestorOf(widget)))
            return false;
    }
    // Focus that left the sheet comes back to it once this change is over:
    // a tab past its last control to its first, a back tab to its last.
    const bool back = static_cast<QFocusEvent *>(event)->reason() == Qt::BacktabFocusReason;
    QMetaObject::invokeMethod(
            this,
            [this, back] {
                if (isVisible() && m_dialog)
                    focusInside(back);
            },
            Qt::QueuedConnection);
    return false;
}

bool WindowSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dialogObject) {
        switch (event->type()) {
        case QEvent::Show:
            appear();
            break;
        case QEvent::Hide:
            disappear();
            break;
        case QEvent::LayoutRequest:
        case QEvent::Resize:
            if (isVisible())
                place();
            break;
        case QEvent::PaletteChange:
            // The corners' edges take the dialog's new colours.
            if (isVisible())
                update(withShadow(m_dialog->geometry()));
            break;
        default:
            break;
        }
        return false;
    }
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize && isVisible())
            place();
        // The window's close button, or the desktop's close key, closes the
        // sheet on top as Escape would; the window stays.
        if (event->type() == QEvent::Close && isVisible() && m_dialog && isTopmost()) {
            event->ignore();
            m_dialog->reject();
            return true;
        }
        return false;
    }
    if (!isVisible() || !m_dialog || !isTopmost())
        return false;
    if (event->type() == QEvent::FocusIn) {
        if (auto *widget = qobject_cast<QWidget *>(watched))
            return keepsFocus(widget, event);
    } else if (event->type() == QEvent::Shortcut && QApplication::activeWindow() == window()) {
        // The window's commands wait while its sheet shows; the sheet's own
        // shortcuts still act.
        for (QObject *owner = watched; owner; owner = owner->parent()) {
            if (owner == m_dialog)
                return false;
        }
        return true;
    }
    return false;
}

const QPixmap &WindowSheet::shadow(QSize size)
{
    const bool dark = PaletteEnvironment::of(this).isDark;
    if (size != m_shadowSize || dark != m_shadowDark || m_shadow.isNull()) {
        const qreal ratio = devicePixelRatioF();
        const QSize outer = size + QSize(2 * shadowSpread, 2 * shadowSpread);
        QPixmap pixmap(outer * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Rings of faint black, wider and fainter outwards, a little lower
        // than the sheet.
        const int alpha = dark ? 16 : 9;
        for (int ring = shadowSpread; ring > 0; --ring) {
            const QRectF band =
                    QRectF(shadowSpread, shadowSpread + shadowDrop, size.width(), size.height())
                            .adjusted(-ring, -ring, ring, ring);
            painter.setBrush(QColor(0, 0, 0, alpha * (shadowSpread - ring + 1) / shadowSpread));
            painter.drawRoundedRect(band, radius + ring, radius + ring);
        }
        m_shadow = pixmap;
        m_shadowSize = size;
        m_shadowDark = dark;
    }
    return m_shadow;
}

void WindowSheet::paintEvent(QPaintEvent *)
{
    if (!m_dialog)
        return;
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    if (m_dimInPlace && !paintsIntoWindow(painter)) {
        // Drawn into a picture of the window instead: there is nothing
        // beneath to dim, so the window is drawn as it is.
        painter.end();
        drawLive();
        update();
        return;
    }
    painter.fillRect(rect(), QColor(0, 0, 0, palette.isDark ? 110 : 64));
    const QRect sheet = m_dialog->geometry();
    painter.drawPixmap(sheet.topLeft() - QPoint(shadowSpread, shadowSpread), shadow(sheet.size()));
    // The dialog draws the pixels wholly inside its rounded corners; the
    // pixels the curve crosses are drawn here, in the dialog's background.
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(sheet), radius, radius);
    painter.fillPath(rounded, m_dialog->palette().brush(m_dialog->backgroundRole()));
    painter.setPen(withOpacity(palette.isDark ? QColor(Qt::white) : QColor(Qt::black),
                               palette.isDark ? 0.22 : 0.16));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(sheet).adjusted(-0.5, -0.5, 0.5, 0.5), radius + 0.5,
                            radius + 0.5);
}
