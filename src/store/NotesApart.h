#pragma once

#include "model/Models.h"

#include <QList>

#include <future>
#include <type_traits>
#include <utility>

// Reads a list of notes on a thread of its own: read(notes) there, its
// result waiting in the future. The list is the store's, shared, which a
// change there copies first; the reading lets go of it as soon as it is
// done, so that later changes copy nothing.
template<typename Read>
auto readNotesApart(QList<Note> notes, Read read)
        -> std::future<std::invoke_result_t<Read &, const QList<Note> &>>
{
    return std::async(std::launch::async,
                      [notes = std::move(notes), read = std::move(read)]() mutable {
                          auto result = read(std::as_const(notes));
                          notes = {};
                          return result;
                      });
}
