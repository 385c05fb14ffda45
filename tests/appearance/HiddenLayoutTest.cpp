#include "appearance/HiddenLayout.h"

#include <QHBoxLayout>
#include <QHash>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Counts the resize events of the widgets it watches, with the last size.
class HiddenLayoutResizes : public QObject
{
public:
    void watch(QWidget *widget) { widget->installEventFilter(this); }
    int of(const QObject *widget) const { return m_counts.value(widget); }
    QSize lastOf(const QObject *widget) const { return m_sizes.value(widget); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            ++m_counts[watched];
            m_sizes[watched] = static_cast<QWidget *>(watched)->size();
        }
        return false;
    }

private:
    QHash<const QObject *, int> m_counts;
    QHash<const QObject *, QSize> m_sizes;
};

} // namespace

// A hidden panel settled ahead gives its widgets the sizes its layouts make
// and their resize events then; shown at the same size, none is resized
// again. A widget hidden of its own is left for its own showing.
TEST(HiddenLayout, SettlesAHiddenTreeAsShowingItWould)
{
    QWidget window;
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    auto *panel = new QWidget(&window);
    panel->hide();
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *side = new QWidget(panel);
    side->setFixedWidth(120);
    auto *body = new QWidget(panel);
    auto *inner = new QVBoxLayout(body);
    inner->setContentsMargins(10, 10, 10, 10);
    auto *text = new QWidget(body);
    inner->addWidget(text);
    auto *later = new QWidget(body);
    later->hide();
    inner->addWidget(later);
    row->addWidget(side);
    row->addWidget(body, 1);
    panel->setGeometry(20, 30, 500, 300);

    HiddenLayoutResizes resizes;
    for (QWidget *widget : {panel, side, body, text, later})
        resizes.watch(widget);
    HiddenLayout::settle(panel);

    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(resizes.of(panel), 1);
    EXPECT_EQ(resizes.lastOf(panel), QSize(500, 300));
    EXPECT_EQ(resizes.lastOf(side), QSize(120, 300));
    EXPECT_EQ(resizes.lastOf(body), QSize(380, 300));
    EXPECT_EQ(resizes.lastOf(text), QSize(360, 280));
    EXPECT_EQ(resizes.of(later), 0);

    panel->show();
    QCoreApplication::processEvents();
    for (QWidget *widget : {panel, side, body, text}) {
        EXPECT_EQ(resizes.of(widget), 1) << widget->size().width();
    }
    EXPECT_EQ(text->geometry(), QRect(10, 10, 360, 280));

    // A shown widget is left as it is.
    panel->resize(400, 300);
    const int before = resizes.of(body);
    HiddenLayout::settle(panel);
    EXPECT_EQ(resizes.of(body), before);
}
