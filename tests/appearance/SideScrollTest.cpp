#include "appearance/SideScroll.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// A row of twenty buttons in a scroll area narrower than they are.
class SideScrollTest : public ::testing::Test
{
protected:
    SideScrollTest()
    {
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setWidgetResizable(true);
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        for (int i = 0; i < 20; ++i)
            row->addWidget(new QPushButton(QStringLiteral("Filtro %1").arg(i)));
        area.setWidget(content);
        area.resize(200, 40);
        area.show();
    }

    // Turns the wheel over the middle of the row by the notches given.
    bool wheel(QPoint angle, QPoint pixels = {})
    {
        const QPointF at = area.viewport()->rect().center();
        QWheelEvent event(at, area.viewport()->mapToGlobal(at), pixels, angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area.viewport(), &event);
        return event.isAccepted();
    }

    QScrollArea area;
    SideScroll *side = new SideScroll(&area, [] { return QColor(Qt::white); });
    QScrollBar *bar() { return area.horizontalScrollBar(); }
};

TEST_F(SideScrollTest, AVerticalWheelMovesTheRowSidewaysWithinItsEnds)
{
    ASSERT_GT(bar()->maximum(), 0);
    EXPECT_FALSE(side->moreBefore());
    EXPECT_TRUE(side->moreAfter());

    wheel({0, -120}); // a notch down moves on to the right
    EXPECT_EQ(bar()->value(), 60);
    EXPECT_TRUE(side->moreBefore());
    wheel({0, 120});
    EXPECT_EQ(bar()->value(), 0);
    wheel({0, 120}); // nothing before the start
    EXPECT_EQ(bar()->value(), 0);

    // A touchpad's pixels are followed as they come.
    wheel({0, -30}, {0, -25});
    EXPECT_EQ(bar()->value(), 25);

    for (int i = 0; i < 200; ++i)
        wheel({0, -120});
    EXPECT_EQ(bar()->value(), bar()->maximum());
    EXPECT_FALSE(side->moreAfter());
}

TEST_F(SideScrollTest, ARowThatFitsLeavesTheWheelToItsParent)
{
    area.resize(4000, 40);
    QApplication::processEvents();
    ASSERT_EQ(bar()->maximum(), 0);
    wheel({0, -120});
    EXPECT_EQ(bar()->value(), 0);
    EXPECT_FALSE(side->moreBefore());
    EXPECT_FALSE(side->moreAfter());
}

} // namespace
