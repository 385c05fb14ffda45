#pragma once

#include <QAtomicInt>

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
        : m_box(new Box{1, value})
    { }
    SharedOptional(T &&value)
        : m_box(new Box{1, std::move(value)})
    { }
    SharedOptional(const std::optional<T> &value)
        : m_box(value ? new Box{1, *value} : nullptr)
    { }
    SharedOptional(std::optional<T> &&value)
        : m_box(value ? new Box{1, std::move(*value)} : nullptr)
    { }
    SharedOptional(const SharedOptional &other) noexcept
        : m_box(other.m_box)
    {
        if (m_box)
            m_box->refs.ref();
    }
    SharedOptional(SharedOptional &&other) noexcept
        : m_box(std::exchange(other.m_box, nullptr))
    { }
    ~SharedOptional() { release(); }

    SharedOptional &operator=(SharedOptional other) noexcept
    {
        std::swap(m_box, other.m_box);
        return *this;
    }
    SharedOptional &operator=(std::nullopt_t) noexcept
    {
        reset();
        return *this;
    }

    bool has_value() const noexcept { return m_box != nullptr; }
    explicit operator bool() const noexcept { return m_box != nullptr; }

    // Only when a value is set.
    const T &operator*() const { return m_box->value; }
    const T *operator->() const { return &m_box->value; }
    T &operator*() { return own()->value; }
    T *operator->() { return &own()->value; }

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

    void reset() noexcept
    {
        release();
        m_box = nullptr;
    }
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
        if (a.m_box == b.m_box)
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
    struct Box
    {
        QAtomicInt refs;
        T value;
    };

    Box *own()
    {
        if (m_box->refs.loadRelaxed() != 1) {
            Box *copy = new Box{1, m_box->value};
            release();
            m_box = copy;
        }
        return m_box;
    }
    void release() noexcept
    {
        if (m_box && !m_box->refs.deref())
            delete m_box;
    }

    Box *m_box = nullptr;
};
