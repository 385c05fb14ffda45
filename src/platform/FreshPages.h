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

} // namespace FreshPages
