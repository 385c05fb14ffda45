#include "appearance/StillText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

constexpr qsizetype keptTexts = 1024;

template<typename Key, typename Value, typename Make>
const Value &keptFor(QHash<Key, Value> &kept, const Key &key, Make make)
{
    auto found = kept.find(key);
    if (found == kept.end()) {
        if (kept.size() >= keptTexts)
            kept.clear();
        found = kept.insert(key, make());
    }
    return *found;
}

const QStaticText &preparedText(const QFont &font, const QString &text)
{
    thread_local QHash<std::pair<QFont, QString>, QStaticText> prepared;
    return keptFor(prepared, std::pair{font, text}, [&] {
        QStaticText result(text);
        result.setTextFormat(Qt::PlainText);
        result.prepare(QTransform(), font);
        return result;
    });
}

// A text cut to a room, the room in whole quarter pixels below it.
struct ElidedKey
{
    QFont font;
    QString text;
    int quarterPixels = 0;
    Qt::TextElideMode mode = Qt::ElideRight;
    bool operator==(const ElidedKey &) const = default;
};

size_t qHash(const ElidedKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.font, key.text, key.quarterPixels, int(key.mode));
}

} // namespace

namespace StillText {

QList<qreal> prefixAdvances(const QFont &font, const QString &text)
{
    thread_local QHash<std::pair<QFont, QString>, QList<qreal>> measured;
    return keptFor(measured, std::pair{font, text}, [&] {
        const QFontMetricsF metrics(font);
        QList<qreal> advances;
        advances.reserve(text.size() + 1);
        for (qsizetype i = 0; i <= text.size(); ++i)
            advances.append(i == 0 ? 0 : metrics.horizontalAdvance(text.left(i)));
        return advances;
    });
}

qreal width(const QFont &font, const QString &text)
{
    thread_local QHash<std::pair<QFont, QString>, qreal> measured;
    return keptFor(measured, std::pair{font, text},
                   [&] { return QFontMetricsF(font).horizontalAdvance(text); });
}

Elided elided(const QFont &font, const QString &text, qreal room, Qt::TextElideMode mode)
{
    // A text that fits is never cut, however its width and the room fall
    // between quarter pixels.
    const qreal whole = width(font, text);
    if (whole <= room)
        return {text, whole};
    // A text too wide is kept by the room rounded down to a quarter pixel,
    // so what is shown never runs past the room.
    const int quarterPixels = int(std::floor(std::max<qreal>(0, room) * 4));
    thread_local QHash<ElidedKey, Elided> cut;
    return keptFor(cut, ElidedKey{font, text, quarterPixels, mode}, [&] {
        const QFontMetricsF metrics(font);
        Elided result;
        result.shown = metrics.elidedText(text, mode, quarterPixels / 4.0);
        result.width = metrics.horizontalAdvance(result.shown);
        return result;
    });
}

Elided atWords(const QFont &font, const QString &text, qreal room, qsizetype tailLength)
{
    const qreal whole = width(font, text);
    if (whole <= room)
        return {text, whole};
    const QFontMetricsF metrics(font);
    const QString ellipsis(QChar(0x2026));
    tailLength = std::clamp<qsizetype>(tailLength, 0, text.size());
    const QString head = text.left(text.size() - tailLength);
    const QString tail = text.right(tailLength);
    // First with the tail kept, then without it.
    for (const bool keepTail : {true, false}) {
        if (keepTail && tail.isEmpty())
            continue;
        const QString after = keepTail ? ellipsis + tail : ellipsis;
        for (qsizetype cut = head.size() - 1; cut > 0; --cut) {
            if (!head.at(cut).isSpace() || head.at(cut - 1).isSpace())
                continue;
            const QString shown = head.left(cut) + after;
            const qreal shownWidth = metrics.horizontalAdvance(shown);
            if (shownWidth <= room)
                return {shown, shownWidth};
        }
    }
    return elided(font, text, room);
}

void paint(QPainter &painter, const QRectF &rect, Qt::Alignment alignment, const QString &text)
{
    if (text.contains(u'\n')) {
        painter.drawText(rect, int(alignment), text);
        return;
    }
    const QFont &font = painter.font();
    const QFontMetricsF metrics(font);
    qreal left = rect.left();
    if (alignment & Qt::AlignRight)
        left = rect.right() - width(font, text);
    else if (alignment & Qt::AlignHCenter)
        left = rect.center().x() - width(font, text) / 2;
    qreal top = rect.top() + (rect.height() - metrics.height()) / 2;
    if (alignment & Qt::AlignTop)
        top = rect.top();
    else if (alignment & Qt::AlignBottom)
        top = rect.bottom() - metrics.height();
    painter.drawStaticText(QPointF(left, top), preparedText(font, text));
}

void paintAt(QPainter &painter, const QPointF &origin, const QString &text)
{
    // A prepared text stands by its top left, a line by its baseline.
    const QFontMetricsF metrics(painter.font());
    painter.drawStaticText(origin - QPointF(0, metrics.ascent()),
                           preparedText(painter.font(), text));
}

} // namespace StillText
