#include "store/StoreText.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextBoundaryFinder>

QString StoreText::defaultTitle(const QDateTime &date)
{
    // QDateTime::toString with a pattern always uses the C locale, so the
    // digits never follow the user's region settings.
    const QString stamp = date.toLocalTime().toString(QStringLiteral("yyMMdd HH:mm"));
    return stamp + QLatin1Char(' ') + QCoreApplication::translate("Store", "nota senza titolo");
}

QString StoreText::normalizeTag(const QString &text)
{
    QString tag = text.trimmed();
    qsizetype hashes = 0;
    while (hashes < tag.size() && tag.at(hashes) == QLatin1Char('#'))
        ++hashes;
    tag = tag.mid(hashes).toLower();

    QStringList words;
    QString word;
    for (const QChar c : std::as_const(tag)) {
        if (c.isSpace()) {
            if (!word.isEmpty())
                words.append(std::exchange(word, QString()));
        } else {
            word.append(c);
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words.join(QLatin1Char('-'));
}

namespace {

bool isForbiddenInFileName(QChar c)
{
    switch (c.unicode()) {
    case u'/':
    case u':':
    case u'\\':
    case u'?':
    case u'%':
    case u'*':
    case u'|':
    case u'"':
    case u'<':
    case u'>':
    case u'\0': // no file system takes it
        return true;
    default:
        return false;
    }
}

// Control characters have no place in a name: they are left out.
bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

// The positions where user-perceived characters end, in order.
QList<qsizetype> graphemeEnds(const QString &text)
{
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toStart();
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary())
        ends.append(at);
    return ends;
}

// The longest prefix that ends on one of the given positions and fits the
// byte limit in UTF-8.
QString cutToBytes(const QString &text, const QList<qsizetype> &ends, int maxBytes)
{
    QString best;
    for (const qsizetype end : ends) {
        const QString candidate = text.left(end);
        if (candidate.toUtf8().size() > maxBytes)
            break;
        best = candidate;
    }
    return best;
}

} // namespace

QString StoreText::safeFileName(const QString &name, int maxBytes)
{
    static const QString fallback = QStringLiteral("Senza titolo");
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        if (isForbiddenInFileName(c))
            safe.append(QLatin1Char('-'));
        else if (!isControl(c))
            safe.append(c);
    }
    safe = safe.trimmed();
    if (safe.isEmpty())
        return fallback;

    QList<qsizetype> ends = graphemeEnds(safe);
    if (ends.size() > 120) {
        safe.truncate(ends.at(119));
        ends.resize(120);
    }
    if (safe.toUtf8().size() > maxBytes) {
        QString cut = cutToBytes(safe, ends, maxBytes);
        if (cut.isEmpty()) {
            // One character longer than the limit: cut between code points.
            QList<qsizetype> codePointEnds;
            for (qsizetype i = 0; i < safe.size(); ++i) {
                if (!safe.at(i).isHighSurrogate())
                    codePointEnds.append(i + 1);
            }
            cut = cutToBytes(safe, codePointEnds, maxBytes);
        }
        safe = cut;
    }
    if (safe.isEmpty() || safe == u"." || safe == u"..")
        return fallback;
    return safe;
}

// ----- Store's static text members -----

QString Store::defaultTitle(const QDateTime &date)
{
    return StoreText::defaultTitle(date);
}

QString Store::normalizeTag(const QString &text)
{
    return StoreText::normalizeTag(text);
}

QString Store::safeFileName(const QString &name, int maxBytes)
{
    return StoreText::safeFileName(name, maxBytes);
}
