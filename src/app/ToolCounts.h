#pragma once

// The counts on the tool tiles of the sidebar and the board: the drawings of
// the canvas library and the PDFs of the PDF library.

#include <functional>

class QObject;
class Store;

// Calls recount, for as long as receiver lives, whenever a drawing or a PDF
// comes or goes, or either library is read anew.
void watchToolCounts(const Store &store, QObject *receiver, const std::function<void()> &recount);
