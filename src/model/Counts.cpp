/*
 * Words counts of things in Italian. The functions for notes, folders and the like pass their two
 * phrases to one helper, which picks one, translates it and puts in the number as number() formats
 * it.
 */
#include "model/Counts.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

// The singular for exactly one; otherwise the plural, whose lookup key holds
// "%lld" where the number goes.
QString count(qint64 value, const char *singular, const char *plural)
{
    // Zero takes the plural too: notes(0) gives "0 note".
    if (value == 1)
        return QCoreApplication::translate("Counts", singular);
    QString text = QCoreApplication::translate("Counts", plural);
    // The number goes in after the translation, so a translated phrase must keep "%lld" but may
    // move it.
    return text.replace(QStringLiteral("%lld"), Counts::number(value));
}

} // namespace

namespace Counts {

QString number(qint64 value)
{
    // Built at the first call and then shared; naming the locale keeps 10000 as "10.000" whatever
    // the system's language.
    static const QLocale italian(QLocale::Italian, QLocale::Italy);
    return italian.toString(value);
}

QString notes(qint64 value)
{
    // The macro marks the phrases for Qt's extraction tool, which cannot see them through the
    // variables that count() passes to translate.
    return count(value, QT_TRANSLATE_NOOP("Counts", "1 nota"),
                 QT_TRANSLATE_NOOP("Counts", "%lld note"));
}

QString folders(qint64 value)
{
    return count(value, QT_TRANSLATE_NOOP("Counts", "1 cartella"),
                 QT_TRANSLATE_NOOP("Counts", "%lld cartelle"));
}

QString sections(qint64 value)
{
    return count(value, QT_TRANSLATE_NOOP("Counts", "1 sezione"),
                 QT_TRANSLATE_NOOP("Counts", "%lld sezioni"));
}

QString selected(qint64 value)
{
    return count(value, QT_TRANSLATE_NOOP("Counts", "1 nota selezionata"),
                 QT_TRANSLATE_NOOP("Counts", "%lld note selezionate"));
}

QString drawings(qint64 value)
{
    return count(value, QT_TRANSLATE_NOOP("Counts", "1 disegno"),
                 QT_TRANSLATE_NOOP("Counts", "%lld disegni"));
}

QString elements(qint64 value)
{
    return count(value, QT_TRANSLATE_NOOP("Counts", "1 elemento"),
                 QT_TRANSLATE_NOOP("Counts", "%lld elementi"));
}

} // namespace Counts
