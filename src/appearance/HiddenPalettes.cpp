#include "appearance/HiddenPalettes.h"

#include <QEvent>
#include <QHash>
#include <QPalette>
#include <QWidget>

#include <array>

namespace {

using Mask = QPalette::ResolveMask;

// The bit each colour of a palette has in its mask of colours set.
struct ColourBits
{
    std::array<std::array<Mask, QPalette::NColorRoles>, QPalette::NColorGroups> bits{};
    Mask all = 0;
};

const ColourBits &colourBits()
{
    static const ColourBits table = [] {
        ColourBits made;
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto g = QPalette::ColorGroup(group);
                const auto r = QPalette::ColorRole(role);
                QPalette probe;
                probe.setResolveMask(0);
                probe.setBrush(g, r, probe.brush(g, r));
                made.bits[size_t(group)][size_t(role)] = probe.resolveMask();
                made.all |= probe.resolveMask();
            }
        }
        return made;
    }();
    return table;
}

class Hold;
void holdHiddenParts(const QWidget *parent);

QHash<const QWidget *, Hold *> &holdsByWidget()
{
    static QHash<const QWidget *, Hold *> holds;
    return holds;
}

// Gives its widget every colour it has now as one set on it, so a new
// palette of its parents stops there, and gives the widget the palette of
// its place again as it shows.
class Hold : public QObject
{
public:
    explicit Hold(QWidget *widget)
        : QObject(widget)
        , m_widget(widget)
        , m_own(widget->palette().resolveMask())
    {
        holdsByWidget().insert(widget, this);
        widget->installEventFilter(this);
        QPalette held = widget->palette();
        held.setResolveMask(colourBits().all);
        // The colours stay as they are: the widget and its children need
        // not hear of it.
        m_settingUp = true;
        widget->setPalette(held);
        m_settingUp = false;
        m_held = widget->palette();
    }

    ~Hold() override
    {
        auto &holds = holdsByWidget();
        const auto found = holds.constFind(m_widget);
        if (found != holds.cend() && *found == this)
            holds.erase(found);
    }

    void end(bool givePalette)
    {
        holdsByWidget().remove(m_widget);
        m_widget->removeEventFilter(this);
        deleteLater(); // it may be hearing the widget's showing
        const QPalette now = m_widget->palette();
        // A palette set on the widget since, not whole, has ended the hold
        // already: the widget took the rest from its place.
        if (!givePalette || (now.resolveMask() & colourBits().all) != colourBits().all)
            return;
        // Its own colours, and those set on it while it held, stay set.
        Mask own = m_own;
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto g = QPalette::ColorGroup(group);
                const auto r = QPalette::ColorRole(role);
                if (now.brush(g, r) != m_held.brush(g, r))
                    own |= colourBits().bits[size_t(group)][size_t(role)];
            }
        }
        QPalette restored = now;
        restored.setResolveMask(own);
        // What stays hidden inside it (a panel closed, a page of its own)
        // goes on waiting until it shows.
        holdHiddenParts(m_widget);
        m_widget->setPalette(restored);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget) {
            if (m_settingUp && event->type() == QEvent::PaletteChange)
                return true;
            if (event->type() == QEvent::Show)
                end(true);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_widget;
    Mask m_own;
    QPalette m_held;
    bool m_settingUp = false;
};

bool holdsWidgets(const QWidget *widget)
{
    for (const QObject *child : widget->children()) {
        if (child->isWidgetType() && !static_cast<const QWidget *>(child)->isWindow())
            return true;
    }
    return false;
}

void holdHiddenParts(const QWidget *parent)
{
    for (QObject *child : parent->children()) {
        if (!child->isWidgetType())
            continue;
        auto *widget = static_cast<QWidget *>(child);
        if (widget->isWindow())
            continue;
        if (!widget->isHidden())
            holdHiddenParts(widget);
        else if (!holdsByWidget().contains(widget) && holdsWidgets(widget))
            new Hold(widget);
    }
}

} // namespace

void HiddenPalettes::holdWithin(QWidget *root)
{
    if (root->isVisible())
        holdHiddenParts(root);
}

bool HiddenPalettes::holds(const QWidget *widget)
{
    return holdsByWidget().contains(widget);
}

void HiddenPalettes::release(QWidget *widget)
{
    if (Hold *hold = holdsByWidget().value(widget))
        hold->end(true);
}

void HiddenPalettes::forget(QWidget *widget)
{
    if (Hold *hold = holdsByWidget().value(widget))
        hold->end(false);
}
