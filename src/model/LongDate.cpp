#include "model/LongDate.h"

#include <QList>

namespace {

// A run of one pattern letter ("dddd", "yyyy") or a literal between them
// (", ", "'de'", "年").
struct Piece
{
    QString text;
    bool field = false;
    bool year = false;
};

QList<Piece> pieces(const QString &pattern)
{
    QList<Piece> result;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            // A quoted literal runs to the next lone quote.
            qsizetype end = i + 1;
            while (end < pattern.size() && pattern.at(end) != u'\'')
                ++end;
            const QString quoted = pattern.mid(i, end + 1 - i);
            if (!result.isEmpty() && !result.last().field)
                result.last().text += quoted;
            else
                result.append({quoted});
            i = end + 1;
        } else if (c.isLetter() && c.unicode() < 128) {
            qsizetype end = i;
            while (end < pattern.size() && pattern.at(end) == c)
                ++end;
            result.append({pattern.mid(i, end - i), true, c == u'y'});
            i = end;
        } else {
            if (!result.isEmpty() && !result.last().field)
                result.last().text += c;
            else
                result.append({QString(c)});
            ++i;
        }
    }
    return result;
}

} // namespace

namespace LongDate {

QString patternWithoutYear(const QLocale &locale)
{
    QList<Piece> parts = pieces(locale.dateFormat(QLocale::LongFormat));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!parts.at(i).year)
            continue;
        const bool before = i > 0 && !parts.at(i - 1).field;
        const bool after = i + 1 < parts.size() && !parts.at(i + 1).field;
        const bool last = i + 1 >= parts.size() || (after && i + 2 >= parts.size());
        // The year goes with the literal that ties it to its neighbour: the
        // one before it at the end of the date, the one after it elsewhere.
        if (last && before) {
            parts.remove(i - 1, 2);
            i -= 2;
        } else if (after) {
            parts.remove(i, 2);
            --i;
        } else {
            parts.remove(i);
            --i;
        }
    }
    QString pattern;
    for (const Piece &part : std::as_const(parts))
        pattern += part.text;
    return pattern.trimmed();
}

QString text(const QLocale &locale, const QDate &date)
{
    QString shown = locale.toString(date, patternWithoutYear(locale));
    if (!shown.isEmpty())
        shown[0] = shown.at(0).toUpper();
    return shown;
}

} // namespace LongDate
