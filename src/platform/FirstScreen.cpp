#include "platform/FirstScreen.h"

#include <QPointer>

#include <utility>
#include <vector>

namespace {

struct HeldWork
{
    QPointer<QObject> context;
    std::function<void()> work;
};

struct Hold
{
    bool holding = false;
    std::vector<HeldWork> held;
};

Hold &hold()
{
    static Hold state;
    return state;
}

} // namespace

void FirstScreen::holdBack()
{
    hold().holding = true;
}

void FirstScreen::painted()
{
    Hold &state = hold();
    state.holding = false;
    // Work that gives more work runs it at once: nothing is held any more.
    const std::vector<HeldWork> held = std::exchange(state.held, {});
    for (const HeldWork &each : held) {
        if (each.context)
            each.work();
    }
}

bool FirstScreen::isHeldBack()
{
    return hold().holding;
}

void FirstScreen::whenPainted(QObject *context, std::function<void()> work)
{
    Hold &state = hold();
    if (!state.holding) {
        work();
        return;
    }
    state.held.push_back({context, std::move(work)});
}
