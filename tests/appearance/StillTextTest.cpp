#include "appearance/StillText.h"
#include "appearance/Icons.h"
#include "appearance/Typography.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// The text drawn in a 2x picture, optionally turned about the middle.
QImage stillTextPicture(const QFont &font, qreal turn, const std::function<void(QPainter &)> &draw)
{
    QImage image(160 * 2, 40 * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(80, 20);
    painter.rotate(turn);
    painter.translate(-80, -20);
    painter.setFont(font);
    painter.setPen(Qt::black);
    draw(painter);
    return image;
}

} // namespace

// A prepared text lands where drawText puts the same text, whatever the
// alignment, the font, a turned painter or a repeated draw.
TEST(StillText, DrawsATextWhereDrawTextWould)
{
    const QRectF rect(10, 5, 140, 30);
    struct Case
    {
        const char *name;
        QFont font;
        QString text;
    };
    QList<Case> cases = {
            {"sans", Typography::system(13, QFont::Normal), QStringLiteral("Ultime viste")},
            {"bold spaced", Typography::system(10.5, QFont::Bold), QStringLiteral("SEZIONE 3")},
            {"digits", Typography::system(11, QFont::Normal), QStringLiteral("12.408")},
    };
    const char32_t chevron = Icons::codepoint(QStringLiteral("chevron.right")).value_or(U'>');
    cases.append({"icon", Icons::font(15), QString::fromUcs4(&chevron, 1)});
    for (const Case &c : cases) {
        for (const Qt::Alignment horizontal : {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}) {
            for (const Qt::Alignment vertical : {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom}) {
                for (const qreal turn : {0.0, 90.0}) {
                    const Qt::Alignment alignment = horizontal | vertical;
                    const QImage plain = stillTextPicture(c.font, turn, [&](QPainter &painter) {
                        painter.drawText(rect, int(alignment), c.text);
                    });
                    for (int round = 0; round < 2; ++round) {
                        const QImage still = stillTextPicture(c.font, turn, [&](QPainter &painter) {
                            StillText::paint(painter, rect, alignment, c.text);
                        });
                        EXPECT_EQ(still, plain) << c.name << ", alignment " << int(alignment)
                                                << ", turned " << turn << ", round " << round;
                    }
                }
            }
        }
    }
}

TEST(StillText, KeepsEachPrefixsAdvance)
{
    const QFont font = Typography::system(11, QFont::Normal);
    const QFontMetricsF metrics(font);
    const QString text = QStringLiteral("1.024 note");
    const QList<qreal> advances = StillText::prefixAdvances(font, text);
    ASSERT_EQ(advances.size(), text.size() + 1);
    for (qsizetype i = 0; i <= text.size(); ++i)
        EXPECT_DOUBLE_EQ(advances.at(i), i == 0 ? 0 : metrics.horizontalAdvance(text.left(i)));
    EXPECT_DOUBLE_EQ(StillText::width(font, text), metrics.horizontalAdvance(text));
}

TEST(StillText, CutsATextAsTheFontMetricsDo)
{
    const QFont font = Typography::system(13, QFont::Normal);
    const QFontMetricsF metrics(font);
    const QString text = QStringLiteral("Cartella dei progetti di primavera");
    for (const qreal room : {0.0, 40.0, 120.5, 1000.0}) {
        for (int round = 0; round < 2; ++round) {
            const StillText::Elided cut = StillText::elided(font, text, room);
            EXPECT_EQ(cut.shown, metrics.elidedText(text, Qt::ElideRight, room)) << room;
            EXPECT_DOUBLE_EQ(cut.width, metrics.horizontalAdvance(cut.shown)) << room;
        }
    }
}

// A text is cut only when it is wider than its room: a chip sized to its
// text shows it whole whatever fraction of a pixel the width ends in, and a
// cut text never runs past the room.
TEST(StillText, CutsOnlyATextWiderThanItsRoom)
{
    const QFont chip = Typography::system(11, QFont::Medium);
    const QFont title = Typography::system(13, QFont::Normal);
    struct Case
    {
        QFont font;
        QString text;
        qreal overWidth; // the room less the text's width
        Qt::TextElideMode mode;
        bool whole;
    };
    const QString copy = QStringLiteral("Il mio primo disegno (copia)");
    const QList<Case> cases = {
            {chip, QStringLiteral("tag0"), 0, Qt::ElideRight, true},
            {chip, QStringLiteral("tag48"), 0, Qt::ElideRight, true},
            {chip, QStringLiteral("ric"), 0, Qt::ElideRight, true},
            {chip, QStringLiteral("tag48"), 0.01, Qt::ElideRight, true},
            {chip, QStringLiteral("tag48"), 0.2, Qt::ElideRight, true},
            {title, QStringLiteral("Carte del progetto"), 0, Qt::ElideRight, true},
            {title, QStringLiteral("Carte del progetto"), -0.01, Qt::ElideRight, false},
            {title, QStringLiteral("Carte del progetto"), -0.3, Qt::ElideRight, false},
            {title, QStringLiteral("Carte del progetto"), -40.6, Qt::ElideRight, false},
            {title, copy, 0, Qt::ElideMiddle, true},
            {title, copy, -30.3, Qt::ElideMiddle, false},
    };
    bool fractional = false;
    for (const Case &c : cases) {
        const qreal width = QFontMetricsF(c.font).horizontalAdvance(c.text);
        fractional = fractional || std::fmod(width * 4, 1.0) != 0;
        const qreal room = width + c.overWidth;
        const StillText::Elided cut = StillText::elided(c.font, c.text, room, c.mode);
        const QString row = QStringLiteral("%1 in %2 (width %3)").arg(c.text).arg(room).arg(width);
        if (c.whole) {
            EXPECT_EQ(cut.shown, c.text) << row.toStdString();
        } else {
            EXPECT_NE(cut.shown, c.text) << row.toStdString();
            EXPECT_TRUE(cut.shown.contains(QChar(0x2026))) << row.toStdString();
            EXPECT_LE(cut.width, room) << row.toStdString();
        }
        EXPECT_DOUBLE_EQ(cut.width, QFontMetricsF(c.font).horizontalAdvance(cut.shown))
                << row.toStdString();
    }
    // The table only proves something where a width falls between quarters.
    EXPECT_TRUE(fractional);
    // The middle of a long name goes first, so a copy's mark stays in sight.
    const StillText::Elided copyCut = StillText::elided(
            title, copy, QFontMetricsF(title).horizontalAdvance(copy) - 30, Qt::ElideMiddle);
    EXPECT_TRUE(copyCut.shown.endsWith(QStringLiteral("(copia)"))) << copyCut.shown.toStdString();
}

// A preview or a title too long for its room is cut at the end of a word,
// never inside one; a kept tail, such as the "(copia)" of copies of copies,
// stays whole after the ellipsis while it fits with a word before it.
TEST(StillText, CutsAtTheEndOfAWordKeepingItsTail)
{
    const QFont font = Typography::system(13);
    const QFontMetricsF metrics(font);
    const auto roomFor = [&metrics](const QString &text) {
        return metrics.horizontalAdvance(text) + 0.5;
    };
    const QString trip = QStringLiteral("Appunti del viaggio sereno in Giappone");
    const QString copies = QStringLiteral("Il mio progetto di primavera (copia) (copia) (copia)");
    const qsizetype copyTail = QStringLiteral(" (copia) (copia) (copia)").size();
    struct Case
    {
        const char *what;
        QString text;
        qreal room;
        qsizetype tail;
        QString shown;
    };
    const QList<Case> cases = {
            {"fits whole", trip, roomFor(trip), 0, trip},
            {"after a word", trip, roomFor(QStringLiteral("Appunti del viaggio…")), 0,
             QStringLiteral("Appunti del viaggio…")},
            {"a little less room: a word less", trip,
             roomFor(QStringLiteral("Appunti del viaggio…")) - 2, 0,
             QStringLiteral("Appunti del…")},
            {"the copies' tail kept", copies,
             roomFor(QStringLiteral("Il mio… (copia) (copia) (copia)")), copyTail,
             QStringLiteral("Il mio… (copia) (copia) (copia)")},
            {"no room for the tail: words alone", copies,
             roomFor(QStringLiteral("Il mio progetto…")), copyTail,
             QStringLiteral("Il mio progetto…")},
    };
    for (const Case &c : cases) {
        const StillText::Elided cut = StillText::atWords(font, c.text, c.room, c.tail);
        EXPECT_EQ(cut.shown, c.shown) << c.what;
        EXPECT_LE(cut.width, c.room) << c.what;
    }
    // A first word wider than the room is cut where it must.
    const QString word = QStringLiteral("Precipitevolissimevolmente");
    const StillText::Elided cut = StillText::atWords(font, word, roomFor(QStringLiteral("Preci")));
    EXPECT_TRUE(cut.shown.endsWith(QChar(0x2026))) << cut.shown.toStdString();
    EXPECT_LE(cut.width, roomFor(QStringLiteral("Preci")));
}
