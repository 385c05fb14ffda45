#pragma once

#include <QSharedData>
#include <QSharedDataPointer>

#include <optional>
#include <type_traits>
#include <utility>

// An optional value for a member that is rarely set, used like std::optional:
// absent, it costs one pointer and no allocation; set, its value lives in one
// block that copies share. Writing through a non-const access (*, ->) first
// gives this copy a block of its own, so copies never see each other's changes.
template<typename T>
class SharedOptional
{
public:
    using value_type = T;

    SharedOptional() noexcept = default;
    SharedOptional(std::nullopt_t) noexcept { }
    SharedOptional(const T &value)
        : m_box(new Box(value))
    { }
    SharedOptional(T &&value)
        : m_box(new Box(std::move(value)))
    { }
    SharedOptional(const std::optional<T> &value)
        : m_box(value ? new Box(*value) : nullptr)
    { }
    SharedOptional(std::optional<T> &&value)
        : m_box(value ? new Box(std::move(*value)) : nullptr)
    { }

    SharedOptional &operator=(std::nullopt_t) noexcept
    {
        reset();
        return *this;
    }

    bool has_value() const noexcept { return bool(m_box); }
    explicit operator bool() const noexcept { return bool(m_box); }

    // Only when a value is set.
    const T &operator*() const { return m_box->value; }
    const T *operator->() const { return &m_box->value; }
    T &operator*() { return m_box->value; }
    T *operator->() { return &m_box->value; }

    const T &value() const
    {
        if (!m_box)
            throw std::bad_optional_access();
        return m_box->value;
    }
    template<typename U>
    T value_or(U &&fallback) const
    {
        return m_box ? m_box->value : T(std::forward<U>(fallback));
    }

    void reset() noexcept { m_box.reset(); }
    template<typename... Args>
    T &emplace(Args &&...args)
    {
        *this = SharedOptional(T(std::forward<Args>(args)...));
        return m_box->value;
    }

    std::optional<T> toOptional() const
    {
        return m_box ? std::optional<T>(m_box->value) : std::nullopt;
    }
    operator std::optional<T>() const { return toOptional(); }

    friend bool operator==(const SharedOptional &a, const SharedOptional &b)
    {
        if (a.m_box.constData() == b.m_box.constData())
            return true;
        return a.m_box && b.m_box && a.m_box->value == b.m_box->value;
    }
    friend bool operator==(const SharedOptional &a, std::nullopt_t) { return !a.m_box; }
    friend bool operator==(const SharedOptional &a, const std::optional<T> &b)
    {
        return a.has_value() == b.has_value() && (!b || *a == *b);
    }
    template<typename U>
    requires(
            !std::is_same_v<
                    std::remove_cvref_t<U>,
                    SharedOptional> && !std::is_same_v<std::remove_cvref_t<U>, std::optional<T>> && !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t>) friend bool
    operator==(const SharedOptional &a, const U &b)
    {
        return a.m_box && a.m_box->value == b;
    }

private:
    struct Box : QSharedData
    {
        explicit Box(const T &value)
            : value(value)
        { }
        explicit Box(T &&value)
            : value(std::move(value))
        { }
        T value;
    };

    // Writing through a non-const access detaches this copy first.
    QSharedDataPointer<Box> m_box;
};
