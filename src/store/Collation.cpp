#include "store/Collation.h"

#include <QCollator>
#include <QLocale>

namespace {

QCollator makeCollator(Qt::CaseSensitivity sensitivity)
{
    // The C locale would compare code units and ignore numeric mode; a
    // process started without a locale orders names as in English.
    const QLocale locale =
            QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator{locale};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(sensitivity);
    collator.setIgnorePunctuation(false);
    return collator;
}

} // namespace

int Collation::localizedStandardCompare(const QString &left, const QString &right)
{
    // Built on first use for the locale of the run; compare() is const.
    static const QCollator caseless = makeCollator(Qt::CaseInsensitive);
    static const QCollator exact = makeCollator(Qt::CaseSensitive);
    const int byName = caseless.compare(left, right);
    if (byName != 0)
        return byName;
    return exact.compare(left, right);
}
