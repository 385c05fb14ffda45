/*
 * Lets GoogleTest print Qt values and folders as text. The overloads stand in the global namespace
 * beside the types they print, so argument-dependent lookup finds them. The list printer hands
 * each element back to PrintToString, so a list of ids or folders goes through the other two.
 */
#pragma once

// Readable ids, folders and lists in test failure messages, beside the
// shared text printers.

#include "support/QtPrinters.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QUuid &id, std::ostream *out)
{
    *out << id.toString(QUuid::WithoutBraces).toStdString();
}

#include "model/Models.h"

// A dash marks an optional that holds no value.
inline void PrintTo(const Folder &f, std::ostream *out)
{
    *out << "Folder(" << f.name.toStdString() << " id " << f.id.toString().toStdString()
         << " parent " << (f.parentID ? f.parentID->toString().toStdString() : "-") << " section "
         << (f.sectionID ? f.sectionID->toString().toStdString() : "-") << " order "
         << (f.order ? std::to_string(*f.order) : "-") << " color "
         << (f.color ? std::to_string(*f.color) : "-") << " created "
         << f.createdAt.toString(Qt::ISODateWithMs).toStdString() << ")";
}

template<typename T>
void PrintTo(const QList<T> &list, std::ostream *out)
{
    *out << '[';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            *out << ", ";
        *out << testing::PrintToString(list.at(i));
    }
    *out << ']';
}
