/*
 * Lets GoogleTest print a StatusMessage in failures as its kind and quoted text.
 */
#pragma once

#include "settings/StorageActivity.h"
#include "support/QtPrinters.h"

#include <ostream>

inline void PrintTo(const StatusMessage &message, std::ostream *out)
{
    *out << (message.problem ? "problem \"" : "report \"") << message.text.toStdString() << '"';
}
