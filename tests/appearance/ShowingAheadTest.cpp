#include "appearance/ShowingAhead.h"

#include <gtest/gtest.h>

// Each step of the drawing ahead draws a band of a part: the bands cover
// the parts exactly, and none is taller or larger than a step may draw, a
// thin column as tall as the window included.
TEST(ShowingAhead, BandsCoverThePartsInSmallSteps)
{
    struct Case
    {
        const char *name;
        QList<QRegion> parts;
    };
    QRegion framed(0, 0, 900, 700);
    framed -= QRect(100, 100, 700, 500);
    const Case cases[] = {
            {"a rule between two columns", {QRegion(320, 0, 1, 723)}},
            {"a narrow column", {QRegion(0, 0, 320, 723)}},
            {"a wide page", {QRegion(0, 0, 1600, 1000)}},
            {"a frame around a hole", {framed}},
            {"three parts",
             {QRegion(320, 0, 1, 723), QRegion(0, 0, 320, 723), QRegion(321, 0, 658, 723)}},
            {"a single row", {QRegion(0, 0, 5000, 1)}},
    };
    for (const Case &c : cases) {
        QRegion covered;
        qint64 bandArea = 0;
        for (const QRegion &band : ShowingAhead::banded(c.parts)) {
            const QRect bounds = band.boundingRect();
            EXPECT_LE(bounds.height(), ShowingAhead::partRows) << c.name;
            EXPECT_LE(qint64(bounds.width()) * bounds.height(),
                      std::max<qint64>(ShowingAhead::partPixels, bounds.width()))
                    << c.name;
            for (const QRect &rect : band)
                bandArea += qint64(rect.width()) * rect.height();
            covered += band;
        }
        QRegion wanted;
        qint64 wantedArea = 0;
        for (const QRegion &part : c.parts) {
            for (const QRect &rect : part)
                wantedArea += qint64(rect.width()) * rect.height();
            wanted += part;
        }
        EXPECT_TRUE(covered.xored(wanted).isEmpty()) << c.name;
        // No pixel drawn twice.
        EXPECT_EQ(bandArea, wantedArea) << c.name;
    }
}
