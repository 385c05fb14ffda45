#include "appearance/RollingText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct RollingLine
{
    QFontMetricsF metrics{QFont()};
    QRectF line{0, 0, 100, 30};
    qreal baseline() const
    {
        return line.top() + (line.height() - metrics.height()) / 2 + metrics.ascent();
    }
};

// The drawn glyphs of one character, in drawing order.
QList<RollingText::Glyph> glyphsOf(const QList<RollingText::Glyph> &glyphs, QChar character)
{
    QList<RollingText::Glyph> found;
    for (const RollingText::Glyph &glyph : glyphs) {
        if (glyph.character == character)
            found.append(glyph);
    }
    return found;
}

} // namespace

TEST(RollingText, AtRestEveryCharacterSitsOnTheBaselineAlignedRight)
{
    const RollingLine at;
    const QList<RollingText::Glyph> glyphs =
            RollingText::layout(at.metrics, at.line, Qt::AlignRight, "128", {"128", true, 0.3});
    ASSERT_EQ(glyphs.size(), 3);
    for (const RollingText::Glyph &glyph : glyphs) {
        EXPECT_DOUBLE_EQ(glyph.origin.y(), at.baseline());
        EXPECT_DOUBLE_EQ(glyph.opacity, 1);
    }
    EXPECT_NEAR(glyphs.last().origin.x() + at.metrics.horizontalAdvance(u'8'), at.line.right(),
                0.01);
}

// Half way, a changed digit has moved half a line and is half faded; the
// direction follows the count.
TEST(RollingText, ChangedDigitsAreHalfWayAtHalfTime)
{
    const RollingLine at;
    const qreal half = at.metrics.height() / 2;
    struct Case
    {
        QString from, to;
        bool up;
        QChar leaving, coming;
    };
    const QList<Case> cases = {
            {"12", "13", true, u'2', u'3'},
            {"13", "12", false, u'3', u'2'},
            {"", "1", true, QChar(), u'1'},
            {"1", "", false, u'1', QChar()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.from + " -> " + c.to).toStdString());
        const QList<RollingText::Glyph> glyphs =
                RollingText::layout(at.metrics, at.line, Qt::AlignRight, c.to, {c.from, c.up, 0.5});
        const qreal direction = c.up ? 1 : -1;
        if (!c.leaving.isNull()) {
            const auto leaving = glyphsOf(glyphs, c.leaving);
            ASSERT_EQ(leaving.size(), 1);
            // Upward the old digit leaves through the top.
            EXPECT_NEAR(leaving.first().origin.y(), at.baseline() - direction * half, 0.01);
            EXPECT_DOUBLE_EQ(leaving.first().opacity, 0.5);
        }
        if (!c.coming.isNull()) {
            const auto coming = glyphsOf(glyphs, c.coming);
            ASSERT_EQ(coming.size(), 1);
            EXPECT_NEAR(coming.first().origin.y(), at.baseline() + direction * half, 0.01);
            EXPECT_DOUBLE_EQ(coming.first().opacity, 0.5);
        }
    }
}

TEST(RollingText, UnchangedDigitsStayOnTheBaselineAndGlideToTheirNewPlaces)
{
    const RollingLine at;
    // 99 -> 100: both nines roll, the new hundreds digit comes in.
    const QList<RollingText::Glyph> rolled =
            RollingText::layout(at.metrics, at.line, Qt::AlignRight, "100", {"99", true, 0.5});
    EXPECT_EQ(rolled.size(), 5);
    for (const RollingText::Glyph &glyph : rolled)
        EXPECT_NE(glyph.origin.y(), at.baseline()) << QString(glyph.character).toStdString();

    // 19 -> 20 aligned left: the widths match, so nothing but the two digits moves.
    const QList<RollingText::Glyph> glided =
            RollingText::layout(at.metrics, at.line, Qt::AlignLeft, "x 20", {"x 19", true, 0.5});
    const auto still = glyphsOf(glided, u'x');
    ASSERT_EQ(still.size(), 1);
    EXPECT_DOUBLE_EQ(still.first().origin.y(), at.baseline());
    EXPECT_DOUBLE_EQ(still.first().opacity, 1);
    EXPECT_DOUBLE_EQ(still.first().origin.x(), at.line.left());
}

TEST(RollingText, ASpringPastItsEndMovesThePlacesButKeepsTheFadesWithin)
{
    const RollingLine at;
    const QList<RollingText::Glyph> glyphs =
            RollingText::layout(at.metrics, at.line, Qt::AlignRight, "3", {"2", true, 1.1});
    const auto coming = glyphsOf(glyphs, u'3');
    ASSERT_EQ(coming.size(), 1);
    EXPECT_LT(coming.first().origin.y(), at.baseline());
    EXPECT_DOUBLE_EQ(coming.first().opacity, 1);
    const auto leaving = glyphsOf(glyphs, u'2');
    ASSERT_EQ(leaving.size(), 1);
    EXPECT_DOUBLE_EQ(leaving.first().opacity, 0);
}

TEST(RollingText, DrawingARollPutsEachCharacterWhereTheLayoutSays)
{
    // Drawn twice over the same roll, a second time with each character
    // drawn by hand at its laid-out baseline: the pictures match, also for
    // a repeated draw that uses what the first one prepared, and where some
    // characters have faded out (at the start, and past the end on a spring).
    const QFont font;
    const QRectF line(0, 0, 120, 30);
    const auto picture = [&](const std::function<void(QPainter &)> &draw) {
        QImage image(120, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        draw(painter);
        return image;
    };
    for (const qreal progress : {0.4, 0.0, 1.1}) {
        const RollingText::Step step{"199", true, progress};
        const QImage byHand = picture([&](QPainter &painter) {
            painter.setClipRect(line);
            for (const RollingText::Glyph &glyph :
                 RollingText::layout(QFontMetricsF(font), line, Qt::AlignRight, "200", step)) {
                painter.setOpacity(glyph.opacity);
                painter.drawText(glyph.origin, QString(glyph.character));
            }
        });
        for (int round = 0; round < 2; ++round) {
            const QImage drawn = picture([&](QPainter &painter) {
                RollingText::paint(painter, line, Qt::AlignRight, "200", step);
            });
            EXPECT_EQ(drawn, byHand) << "round " << round << " at " << progress;
        }
    }

    // At rest the text is drawn as a plain text would be, in each alignment.
    for (const Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}) {
        for (const QString &text : {QStringLiteral("7"), QStringLiteral("12.408"),
                                    QStringLiteral("3 note selezionate")}) {
            const QImage plain = picture([&](QPainter &painter) {
                painter.drawText(line, alignment | Qt::AlignVCenter, text);
            });
            const QImage still = picture([&](QPainter &painter) {
                RollingText::paint(painter, line, alignment, text, {text});
            });
            EXPECT_EQ(still, plain) << text.toStdString() << " aligned " << int(alignment);
        }
    }
}
