#pragma once

#include <QtGlobal>

namespace FreshPages {

// Memory just allocated that is about to be written whole: the pages the
// system has not handed over yet are handed over in one call, rather than at
// a fault each as they are first written. Where faults are dear (a virtual
// machine traps each one) a picture of a window's size took some 20 ms of
// them; the call takes a twentieth of that. What the memory holds does not
// change, and nothing is done where the system cannot do it.
void prepareForWriting(void *data, qsizetype bytes);

// Reserves room in list for count items about to be added, the pages of the
// room handed over at once: a list of a large library's notes, made afresh
// for each save, takes thousands of pages.
template<typename List>
void reserveForWriting(List &list, qsizetype count)
{
    list.reserve(count);
    const qsizetype room = list.capacity() - list.size();
    prepareForWriting(list.data() + list.size(),
                      room * qsizetype(sizeof(typename List::value_type)));
}

// Memory of pages of its own, mapped from the system rather than cut from
// the heap, for large buffers that come and go (a picture of a window): given
// back, the system has it again at once, where memory freed to the heap
// stays the process's until the heap is next trimmed. Null where the system
// gives none; its pages are handed over as they are first written.
void *takeOwnPages(qsizetype bytes);
// Gives back what takeOwnPages(bytes) gave.
void giveBackOwnPages(void *data, qsizetype bytes);

} // namespace FreshPages
