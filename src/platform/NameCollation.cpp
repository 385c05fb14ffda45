#include "platform/NameCollation.h"

#include <QLocale>

namespace NameCollation {

QCollator makeCollator(Qt::CaseSensitivity sensitivity)
{
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(sensitivity);
    return collator;
}

int compare(const QString &a, const QString &b)
{
    // Collators are not safe to share between threads.
    thread_local const QCollator collator = makeCollator();
    return collator.compare(a, b);
}

} // namespace NameCollation
