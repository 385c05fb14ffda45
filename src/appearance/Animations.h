#pragma once

// The program's two shared motions: a soft spring where something moves or
// appears, a shorter one for small reactions. With "bouncyAnimations" false
// they become plain ease curves of about the same length.

#include <QColor>
#include <QEasingCurve>

#include <functional>
#include <optional>

class QVariantAnimation;
class QWidget;
class Settings;

struct Motion
{
    QEasingCurve curve;
    int durationMs = 0;
    bool isSpring = false;
};

namespace Animation {

inline constexpr const char *bouncyKey = "bouncyAnimations";

// Springs unless the setting holds the Boolean false.
bool springsOn(const Settings &settings);

// Read the setting anew on every call, so a change applies to the next
// animation.
Motion plumora(const Settings &settings);
Motion plumoraQuick(const Settings &settings);
// Folding and unfolding in the sidebar: a spring that does not overshoot.
Motion sidebarFold(const Settings &settings);

// While one lives, the views that follow a change animate it with its
// motion, the way a view animates a change of its own; a change made
// outside every transaction shows at once. The innermost one counts.
// Main thread only.
class Transaction
{
public:
    explicit Transaction(const Motion &motion);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // The motion of the innermost living transaction, if any.
    static std::optional<Motion> current();

private:
    Motion m_motion;
    Transaction *m_outer;
};

// A spring of the given response (seconds) and damping fraction, as a
// position from 0 to 1 at time t seconds.
double springPosition(double response, double damping, double t);
// The time after which such a spring stays within 0.1 % of its target.
double springSettleTime(double response, double damping);

// Gives the animation the motion's curve and length.
void apply(QVariantAnimation &animation, const Motion &motion);

// Fades target in over a background of the given colour. A cover of that
// colour lies over the target and fades out, rather than an opacity effect
// on the target: graphics effects do not nest, and the shared buttons and
// labels inside carry shadows of their own. progress, when given, is called
// with the fade's position from 0 to 1.
void fadeIn(QWidget *target, const QColor &background, const Motion &motion,
            std::function<void(qreal)> progress = {});

// The same fade for a large target, drawn once for the whole fade: on the
// fade's first step a picture of the target is made at the window's pixel
// ratio, and every step after it is drawn from that picture by a widget
// laid over the target, which the window does not draw meanwhile. What is
// drawn in the target during the fade (a change, a hover) goes into the
// picture as the window draws it. When the fade ends the target is drawn
// in place. Still fades under way inside target end: what they bring in
// comes in with target. A background that is not opaque fades as fadeIn
// does.
void fadeInStill(QWidget *target, const QColor &background, const Motion &motion);

// fadeInStill that also brings the picture into place as it fades in, from
// distance points below it (above it when negative); by default from above,
// by the target's height, as if the target slid out from under what lies
// above it. A background that is not opaque only fades, as fadeIn does.
void slideInStill(QWidget *target, const QColor &background, const Motion &motion,
                  int distance = 0);

// Whether a fade that stands for its target with a picture lies over widget
// or one of its parents: a motion of widget's own would be drawn into the
// picture on every one of its steps.
bool underStillFade(const QWidget *widget);

// How far the fade over target has come, from 0 to 1 (a spring may pass 1
// for a while); 1 when no fade lies over it.
qreal fadeProgress(const QWidget *target);

// Lays a picture of target as it looks now over it and fades the picture
// out, so whatever target shows next blends in. Like fadeInStill, the new
// look is drawn once, into a picture, on the fade's first step. Nothing
// happens while target is hidden.
void crossFade(QWidget *target, const Motion &motion);

// crossFade for a window that takes a new look all over, such as a new
// palette: the look before is the one the window shows, and a large
// window's new look is drawn into its picture a part per turn of the event
// loop ahead of the fade's first step, the look before standing until then.
void crossFadeWindow(QWidget *window, const Motion &motion);

// The same change without a fade: a large window keeps showing its look
// before until its new look is drawn, a part per turn of the event loop,
// and then shows it whole in one step. A small window, or one hidden, is
// left to draw itself as it does.
void redrawWindowInParts(QWidget *window);

} // namespace Animation
