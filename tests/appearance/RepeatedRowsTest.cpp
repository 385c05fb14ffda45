#include "appearance/RepeatedRows.h"
#include "support/Warnings.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// A card as the editor's sheet draws it: a rounded translucent-bordered
// fill with two margin lines down its whole height.
void drawRuledCard(QPainter &painter, const QRectF &area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(area, 14, 14);
    painter.fillPath(shape, QColor(250, 246, 236));
    painter.save();
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.fillRect(QRectF(area.left() + 30, area.top(), 1, area.height()),
                     QColor(200, 40, 40, 115));
    painter.fillRect(QRectF(area.left() + 34, area.top(), 1, area.height()),
                     QColor(200, 40, 40, 70));
    painter.restore();
    painter.setPen(QPen(QColor(0, 0, 0, 26), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 13.5, 13.5);
    painter.restore();
}

QImage rowsBackdrop(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(120, 130, 140));
    return image;
}

int rowsWorstDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

} // namespace

// Laid from its kept rows, a card of any height, and any exposed part of
// it, looks as the card drawn whole; low cards are drawn whole.
TEST(RepeatedRows, LaidRowsLookAsTheShapeDrawnWhole)
{
    const QSize canvas(260, 700);
    struct Case
    {
        QRect card;
        QRect exposed;
    };
    const Case cases[] = {
            {{10, 12, 220, 600}, {0, 0, 260, 700}}, // many repeated bands
            {{10, 12, 220, 71}, {0, 0, 260, 700}}, // less than one band
            {{10, 12, 220, 29}, {0, 0, 260, 700}}, // just above the two edges
            {{10, 12, 220, 20}, {0, 0, 260, 700}}, // too low: drawn whole
            {{10, 12, 220, 500}, {25, 300, 40, 37}}, // a few lines repainted
            {{10, 12, 220, 500}, {0, 490, 260, 40}}, // across the lower edge
    };
    RepeatedRows rows(14);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "height " << c.card.height() << " exposed y " << c.exposed.y());
        QImage laid = rowsBackdrop(canvas);
        {
            QPainter painter(&laid);
            rows.paint(painter, c.card, c.exposed, 1, drawRuledCard);
        }
        QImage whole = rowsBackdrop(canvas);
        {
            QPainter painter(&whole);
            painter.setClipRect(c.exposed);
            drawRuledCard(painter, QRectF(c.card));
        }
        EXPECT_LE(rowsWorstDifference(laid, whole), 2);
        // Something was drawn: the card's paper differs from the backdrop.
        const QPoint inside = (c.card & c.exposed).center();
        EXPECT_NE(laid.pixel(inside), rowsBackdrop(QSize(1, 1)).pixel(0, 0));
    }
}

// The picture is drawn for a width: other heights reuse it, a new width or
// a new look draws it again, and one drawn ahead is used.
TEST(RepeatedRows, OnlyANewWidthOrLookDrawsThePictureAgain)
{
    QImage canvas = rowsBackdrop(QSize(300, 900));
    QPainter painter(&canvas);
    RepeatedRows rows(14);
    const auto paint = [&](QSize size) {
        rows.paint(painter, QRect(QPoint(5, 5), size), canvas.rect(), 1, drawRuledCard);
    };
    paint({200, 400});
    EXPECT_EQ(rows.drawings(), 1);
    paint({200, 800});
    paint({200, 120});
    EXPECT_EQ(rows.drawings(), 1);
    paint({240, 120});
    EXPECT_EQ(rows.drawings(), 2);
    rows.forget();
    paint({240, 120});
    EXPECT_EQ(rows.drawings(), 3);
    // Drawn ahead for a width, the picture serves the first paint at it.
    rows.prepare(180, 1, drawRuledCard);
    EXPECT_EQ(rows.drawings(), 4);
    paint({180, 300});
    EXPECT_EQ(rows.drawings(), 4);
}

// A shape laid out with no width yet (a card before its first layout) has
// nothing drawn ahead for it, and nothing logged.
TEST(RepeatedRows, NothingIsDrawnAheadForNoWidth)
{
    const FailOnWarnings quiet;
    RepeatedRows rows(14);
    rows.prepare(0, 2, drawRuledCard);
    EXPECT_EQ(rows.drawings(), 0);
}
