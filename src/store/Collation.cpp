#include "store/Collation.h"

#include "platform/NameCollation.h"

int Collation::localizedStandardCompare(const QString &left, const QString &right)
{
    const int byName = NameCollation::compare(left, right);
    if (byName != 0)
        return byName;
    // Names equal but for case or width: order them all the same, as the
    // platform's comparison does, so a sort does not depend on input order.
    thread_local const QCollator exact = NameCollation::makeCollator(Qt::CaseSensitive);
    return exact.compare(left, right);
}
