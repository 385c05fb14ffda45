#pragma once

#include <QSharedData>
#include <QSharedDataPointer>

// The values few records of a kind set, held in one block apart from the
// record: absent, a null pointer, while it sets none, and shared by copies of
// the record until one of them changes a value. A library holds many such
// records (notes, runs of text), most of them setting none.
template<typename Values>
class RareValues
{
public:
    const Values &get() const { return m_shared ? static_cast<const Values &>(*m_shared) : none; }

    // Sets member to value; a record that sets none again holds no block.
    template<typename T>
    void set(T Values::*member, T value)
    {
        if (get().*member == value)
            return;
        own().*member = std::move(value);
        if (get() == none)
            m_shared.reset();
    }
    // The block to change in place: this record's own.
    Values &own()
    {
        if (!m_shared)
            m_shared = new Shared;
        return *m_shared;
    }

    friend bool operator==(const RareValues &a, const RareValues &b)
    {
        return a.m_shared == b.m_shared || a.get() == b.get();
    }

private:
    struct Shared : QSharedData, Values
    {
    };
    static constinit inline const Values none{};

    QSharedDataPointer<Shared> m_shared;
};
