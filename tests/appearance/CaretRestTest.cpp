#include "appearance/CaretRest.h"

#include "platform/Clock.h"
#include "support/Waits.h"

#include <QAbstractEventDispatcher>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

constexpr int fastFlash = 120;

// A text field of each kind Qt has, holding a few words.
struct TextField
{
    const char *name;
    std::function<QWidget *()> make;
};

void PrintTo(const TextField &field, std::ostream *out)
{
    *out << field.name;
}

const TextField textFields[] = {
        {"rich text edit",
         [] {
             return new QTextEdit(QStringLiteral("Qualche parola"));
         }},
        {"plain text edit",
         [] {
             return new QPlainTextEdit(QStringLiteral("Qualche parola"));
         }},
        {"line edit",
         [] {
             return new QLineEdit(QStringLiteral("Qualche parola"));
         }},
};

// Whether the field's caret blinks: a timer of the blink's half period runs
// for the field or one of its parts.
bool caretBlinks(const QWidget *field)
{
    QList<QObject *> objects = field->findChildren<QObject *>();
    objects.append(const_cast<QWidget *>(field));
    for (QObject *object : std::as_const(objects)) {
        for (const auto &timer : QAbstractEventDispatcher::instance()->registeredTimers(object)) {
            if (timer.interval == fastFlash / 2)
                return true;
        }
    }
    return false;
}

// How much ink the field shows: its caret adds some.
qint64 inkOf(QWidget *field)
{
    const QImage image = field->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            sum += 255 - line[x];
    }
    return sum;
}

class CaretRestTest : public ::testing::TestWithParam<TextField>
{
protected:
    void SetUp() override
    {
        m_kept = QGuiApplication::styleHints()->cursorFlashTime();
        QGuiApplication::styleHints()->setCursorFlashTime(fastFlash);
        field.reset(GetParam().make());
        // Dark text on a light page whatever the program's theme: the caret
        // adds ink.
        QPalette light = field->palette();
        light.setColor(QPalette::Base, Qt::white);
        light.setColor(QPalette::Text, Qt::black);
        field->setPalette(light);
        field->resize(240, 80);
        field->show();
        field->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(field.get()));
        field->setFocus();
        ASSERT_EVENTUALLY(field->hasFocus());
    }

    void TearDown() override
    {
        rest.reset();
        QGuiApplication::styleHints()->setCursorFlashTime(m_kept);
    }

    ManualClock clock;
    std::unique_ptr<CaretRest> rest = std::make_unique<CaretRest>(clock);
    std::unique_ptr<QWidget> field;

private:
    int m_kept = 0;
};

TEST_P(CaretRestTest, TheCaretHoldsStillAndShownOnceTheUserLeavesTheKeys)
{
    ASSERT_TRUE(caretBlinks(field.get()));
    // Both looks of the blink, each seen after a turn of it (the field may
    // have looked otherwise before its first): the caret shown shows more ink.
    const qint64 first = inkOf(field.get());
    qint64 turned = first;
    ASSERT_EVENTUALLY((turned = inkOf(field.get())) != first);
    qint64 back = turned;
    ASSERT_EVENTUALLY((back = inkOf(field.get())) != turned);
    const qint64 shown = std::max(turned, back);
    // The caret is left hidden by a blink.
    ASSERT_EVENTUALLY(inkOf(field.get()) < shown);

    clock.advance(CaretRest::restAfterMs - 1);
    EXPECT_TRUE(caretBlinks(field.get())) << "resting too early";
    EXPECT_FALSE(rest->isResting());
    clock.advance(1);
    EXPECT_TRUE(rest->isResting());
    EXPECT_FALSE(caretBlinks(field.get()));
    EXPECT_EQ(inkOf(field.get()), shown) << "the caret rests hidden";
    // Still shown after the time of several blinks.
    Waits::letTimersFire(3 * fastFlash);
    EXPECT_EQ(inkOf(field.get()), shown);

    // A key starts the blink again, at the program's own pace.
    QTest::keyClick(field.get(), Qt::Key_End);
    EXPECT_FALSE(rest->isResting());
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), fastFlash);
    EXPECT_TRUE(caretBlinks(field.get()));
    ASSERT_EVENTUALLY(inkOf(field.get()) < shown);
}

TEST_P(CaretRestTest, EachKeyClickOrScrollPutsTheRestOff)
{
    // Where the pointer's input goes: a text's page, or the line itself.
    QWidget *under = field.get();
    if (auto *area = qobject_cast<QAbstractScrollArea *>(under))
        under = area->viewport();
    const std::function<void()> inputs[] = {
            [this] { QTest::keyClick(field.get(), Qt::Key_Home); },
            [under] { QTest::mouseClick(under, Qt::LeftButton, {}, QPoint(20, 20)); },
            [under] {
                QWheelEvent wheel(QPointF(20, 20), QPointF(under->mapToGlobal(QPoint(20, 20))), {},
                                  QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                  false);
                QApplication::sendEvent(under, &wheel);
            },
    };
    for (const auto &input : inputs) {
        clock.advance(CaretRest::restAfterMs / 2);
        input();
        clock.advance(CaretRest::restAfterMs - 1);
        EXPECT_FALSE(rest->isResting());
        EXPECT_TRUE(caretBlinks(field.get()));
        clock.advance(1);
        EXPECT_TRUE(rest->isResting());
        EXPECT_FALSE(caretBlinks(field.get()));
        input();
        EXPECT_FALSE(rest->isResting());
        EXPECT_TRUE(caretBlinks(field.get()));
    }
}

TEST_P(CaretRestTest, AFlashTimeSetWhileRestingIsKept)
{
    clock.advance(CaretRest::restAfterMs);
    ASSERT_TRUE(rest->isResting());
    QGuiApplication::styleHints()->setCursorFlashTime(2 * fastFlash);
    QTest::keyClick(field.get(), Qt::Key_End);
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 2 * fastFlash);
    // Ended while resting, the carets blink again.
    clock.advance(CaretRest::restAfterMs);
    ASSERT_TRUE(rest->isResting());
    rest.reset();
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 2 * fastFlash);
}

INSTANTIATE_TEST_SUITE_P(Fields, CaretRestTest, ::testing::ValuesIn(textFields),
                         [](const auto &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.remove(QLatin1Char(' '));
                             return name.toStdString();
                         });

} // namespace
