#pragma once

#include <QString>

// The wording of counts: the singular for exactly one, the plural otherwise.
// Numbers are written as the interface reads them, in Italian: grouped by
// thousands with a dot ("10.000 note").
namespace Counts {
QString number(qint64 value); // "999", "1.482", "10.000"
QString notes(qint64 count);
QString folders(qint64 count);
QString sections(qint64 count);
QString selected(qint64 count);
QString drawings(qint64 count); // "1 disegno", "3 disegni"
QString elements(qint64 count); // elements of a drawing: "1 elemento", "0 elementi"
} // namespace Counts
