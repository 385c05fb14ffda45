#pragma once

#include <QString>

// The wording of counts: the singular for exactly one, the plural otherwise.
namespace Counts {
QString notes(qint64 count);
QString folders(qint64 count);
QString sections(qint64 count);
QString selected(qint64 count);
QString drawings(qint64 count); // "1 disegno", "3 disegni"
QString elements(qint64 count); // elements of a drawing: "1 elemento", "0 elementi"
} // namespace Counts
