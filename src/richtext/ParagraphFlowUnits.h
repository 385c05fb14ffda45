#pragma once

#include <QtGlobal>

// A length in 64ths of a pixel, cut as the stock layout cuts it, and back.
constexpr qint64 flowFixed(qreal value)
{
    return qint64(int(value * 64.0));
}

constexpr qreal flowReal(qint64 value)
{
    return qreal(value) / 64.0;
}
