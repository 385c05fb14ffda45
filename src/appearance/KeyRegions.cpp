/*
 * Moves the keyboard focus between the marked parts of a window. A part is a widget flagged
 * through a dynamic property, and one program-wide table remembers which control should take the
 * focus in it. Cycling and entering both work out the parts shown at that moment, then look for a
 * control in the table before falling back on the reading order. Marking a part also starts the
 * tracking that keeps the table current.
 */
#include "appearance/KeyRegions.h"

#include "appearance/ReadingOrder.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

namespace {

const char *const regionProperty = "keyRegion";

bool isRegion(const QWidget *widget)
{
    return widget->property(regionProperty).toBool();
}

// The entries of the parts, and the control that last had the focus in each.
struct RegionFocus
{
    // The keys are plain addresses, but the values are guarded: a deleted control reads as null
    // and the next choice is tried.
    QHash<const QWidget *, QPointer<QWidget>> entry;
    QHash<const QWidget *, QPointer<QWidget>> last;
};

RegionFocus &regionFocus()
{
    static RegionFocus focus;
    return focus;
}

bool usable(const QWidget *control, const QWidget *region)
{
    // TabFocus is also a bit of StrongFocus and WheelFocus, so those pass, while ClickFocus alone
    // does not.
    return control && control->isVisible() && control->isEnabled()
           && (control->focusPolicy() & Qt::TabFocus) && region->isAncestorOf(control);
}

QWidget *entryOf(const QWidget *region)
{
    RegionFocus &focus = regionFocus();
    if (QWidget *entry = focus.entry.value(region); usable(entry, region))
        return entry;
    if (QWidget *last = focus.last.value(region); usable(last, region))
        return last;
    return ReadingOrder::firstShown(region);
}

// Remembers, for the parts around the control that takes the focus, where
// the focus was.
void followFocus(QWidget *now)
{
    // The walk starts at the parent, so a region that takes the focus itself is not recorded as
    // its own last control. Nested regions each remember the same control.
    for (QWidget *at = now ? now->parentWidget() : nullptr; at; at = at->parentWidget()) {
        if (isRegion(at))
            regionFocus().last.insert(at, now);
    }
}

} // namespace

namespace KeyRegions {

void mark(QWidget *region, QWidget *entry)
{
    region->setProperty(regionProperty, true);
    if (entry)
        regionFocus().entry.insert(region, entry);
    // A later widget may get the same address and would inherit entries left behind.
    QObject::connect(region, &QObject::destroyed, qApp, [region] {
        regionFocus().entry.remove(region);
        regionFocus().last.remove(region);
    });
    static const bool following = [] {
        QObject::connect(qApp, &QApplication::focusChanged, qApp,
                         [](QWidget *, QWidget *now) { followFocus(now); });
        return true;
    }();
    Q_UNUSED(following);
}

QList<QWidget *> shown(const QWidget *window)
{
    QList<QWidget *> marked;
    for (QWidget *widget : ReadingOrder::shownWidgets(window)) {
        if (isRegion(widget))
            marked.append(widget);
    }
    QList<QWidget *> parts;
    for (QWidget *region : std::as_const(marked)) {
        // A region holding another shown region is dropped, so the focus lies in at most one of
        // the parts returned.
        const bool split = std::any_of(marked.cbegin(), marked.cend(), [region](QWidget *other) {
            return other != region && region->isAncestorOf(other);
        });
        if (!split)
            parts.append(region);
    }
    return parts;
}

void cycle(QWidget *window, bool forward)
{
    const QList<QWidget *> parts = shown(window);
    if (parts.isEmpty())
        return;
    const QWidget *focus = QApplication::focusWidget();
    qsizetype at = -1;
    for (qsizetype index = 0; index < parts.size(); ++index) {
        if (focus && (parts[index] == focus || parts[index]->isAncestorOf(focus)))
            at = index;
    }
    const qsizetype count = parts.size();
    for (qsizetype step = 1; step <= count; ++step) {
        // With three parts, forward from 2 gives 3 % 3 = 0, and back from 0 gives (-1 % 3 + 3) % 3
        // = 2; the added count keeps the index from going negative. With the focus in no part,
        // forward starts at 0 and back at 2. The last step tries the current part again.
        const qsizetype next = at < 0 ? (forward ? step - 1 : count - step)
                                      : ((at + (forward ? step : -step)) % count + count) % count;
        if (QWidget *entry = entryOf(parts[next])) {
            entry->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool enter(QWidget *region)
{
    QWidget *target = region;
    for (QWidget *part : shown(region->window())) {
        if (part == region || region->isAncestorOf(part)) {
            target = part;
            break;
        }
    }
    QWidget *entry = entryOf(target);
    if (!entry)
        return false;
    entry->setFocus(Qt::OtherFocusReason);
    return true;
}

void install(QWidget *window)
{
    auto *next = new QShortcut(QKeySequence(Qt::Key_F6), window);
    QObject::connect(next, &QShortcut::activated, window, [window] { cycle(window, true); });
    auto *back = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), window);
    QObject::connect(back, &QShortcut::activated, window, [window] { cycle(window, false); });
}

} // namespace KeyRegions
