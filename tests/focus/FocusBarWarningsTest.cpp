/*
 * Shows a focus bar in a real window and drives it through its fades, quiet chrome and a running
 * countdown, while a message handler collects what Qt warns about. After each change of look the
 * window is painted and grabbed, since drawing faults are logged only when something draws. The
 * end of the test counts graphics effects and expects an empty log.
 */
#include "FocusTestSupport.h"

#include "focus/FocusBar.h"
#include "focus/FocusSession.h"
#include "richtext/RichEditor.h"
#include "support/Fixtures.h"
#include "support/StoreOnFolder.h"

#include <QGraphicsEffect>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Collects every warning Qt logs while it lives.
class QtWarningLog
{
public:
    QtWarningLog() { s_previous = qInstallMessageHandler(&QtWarningLog::handle); }
    ~QtWarningLog()
    {
        // Qt has one message handler per process, so the earlier one goes back here. The lines are
        // static and would otherwise leak into the next log.
        qInstallMessageHandler(s_previous);
        s_lines.clear();
    }
    QtWarningLog(const QtWarningLog &) = delete;
    QtWarningLog &operator=(const QtWarningLog &) = delete;
    static const QStringList &lines() { return s_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // The offscreen platform's notes on what it cannot do are no fault.
        const bool platformNote = text.startsWith(QStringLiteral("This plugin does not support"));
        // A kept warning is not passed on; everything else still reaches the earlier handler if
        // there was one.
        if ((type == QtWarningMsg || type == QtCriticalMsg) && !platformNote)
            s_lines.append(text);
        else if (s_previous)
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

class FocusBarWarningsTest : public StandardStoreOnFolder
{
protected:
    FocusBarWarningsTest() { store->setNotes({fixture::note(1, QStringLiteral("Capitolo"))}); }

    RecordedSound sound;
    FocusSession session{clock, sound};
    EditorController controller;
};

} // namespace

TEST_F(FocusBarWarningsTest, FadingQuietAndRunningTheBarDrawsThroughOneEffectWithoutWarnings)
{
    // Built before the window, so warnings from constructing and first showing the bar are caught
    // too.
    const QtWarningLog log;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *bar = new FocusBar(*store, settings, session, &controller, fixture::id(1), &window);
    column->addWidget(bar, 0, Qt::AlignCenter);
    window.resize(760, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    session.toggle(25);
    const auto drawn = [&] {
        window.repaint();
        return !window.grab().isNull();
    };
    // Fading in with focus mode, quiet and not, with the timer running.
    for (const double fade : {0.0, 0.3, 0.7, 1.0}) {
        bar->setFade(fade);
        EXPECT_DOUBLE_EQ(bar->opacity(), fade);
        EXPECT_TRUE(drawn());
    }
    store->setQuietChrome(true);
    EXPECT_DOUBLE_EQ(bar->opacity(), FocusBar::quietOpacity);
    EXPECT_TRUE(drawn());
    bar->setFade(0.5);
    // Fade and quiet chrome multiply: half faded in gives half the quiet opacity.
    EXPECT_DOUBLE_EQ(bar->opacity(), 0.5 * FocusBar::quietOpacity);
    clock.advance(61'000);
    EXPECT_TRUE(drawn());
    store->setQuietChrome(false);
    bar->setFade(1);
    EXPECT_TRUE(drawn());

    // One opacity effect in the bar, none around it.
    EXPECT_EQ(bar->graphicsEffect(), nullptr);
    int effects = 0;
    // The search covers descendants at every depth but not the bar itself, hence the separate
    // check above.
    for (const QWidget *inside : bar->findChildren<QWidget *>())
        effects += inside->graphicsEffect() ? 1 : 0;
    EXPECT_EQ(effects, 1);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
}
