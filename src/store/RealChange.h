#pragma once

#include <QObject>

#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>

// The store notifies of every assignment, equal values included. A view that
// must act only when a value really changed watches it through here instead
// of keeping its own copies: the last value seen is remembered, and the
// reaction runs only when a new reading differs from it.
namespace RealChange {

enum class When {
    // Within the notification, before the operation that changed the value goes on.
    AtOnce,
    // Once the operation has returned to the event loop, so an operation that
    // sets several values is never answered half-way.
    Later,
};

// Runs reaction from context's event loop, unless context is gone by then.
inline void later(QObject *context, std::function<void()> reaction)
{
    QMetaObject::invokeMethod(context, std::move(reaction), Qt::QueuedConnection);
}

// Reads a value with read whenever one of the signals comes, and reacts when
// it differs from the value read last (or, first, at the time of the call).
// The connections end with sender or context.
template<typename Sender, typename Read, typename React>
void watch(Sender *sender, std::initializer_list<void (Sender::*)()> signals, QObject *context,
           Read read, React react, When when = When::Later)
{
    using Value = std::decay_t<std::invoke_result_t<Read &>>;
    const auto last = std::make_shared<Value>(read());
    const auto reaction = std::make_shared<std::function<void()>>(std::move(react));
    for (auto signal : signals) {
        QObject::connect(sender, signal, context, [=] {
            Value now = read();
            if (now == *last)
                return;
            *last = std::move(now);
            if (when == When::AtOnce)
                (*reaction)();
            else
                later(context, *reaction);
        });
    }
}

// Reacts to every notification of signal, once the operation that sent it
// has returned to the event loop; for counters, which change at every call.
template<typename Sender, typename React>
void eachLater(Sender *sender, void (Sender::*signal)(), QObject *context, React react)
{
    QObject::connect(
            sender, signal, context,
            [context, react = std::function<void()>(std::move(react))] { later(context, react); });
}

} // namespace RealChange
