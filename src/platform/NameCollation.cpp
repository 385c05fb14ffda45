#include "platform/NameCollation.h"

#include <QCollator>
#include <QLocale>

namespace NameCollation {

namespace {

QCollator makeCollator()
{
    QLocale locale = QLocale::system();
    // The C locale collates by code unit and knows no numeric mode.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

int compare(const QString &a, const QString &b)
{
    // Collators are not safe to share between threads.
    thread_local const QCollator collator = makeCollator();
    return collator.compare(a, b);
}

} // namespace NameCollation
