/*
 * Puts an editor into focus mode in a shown window and checks that its bar fades in, dims and
 * comes back without a graphics effect or a Qt warning. The bar is built by a factory handed to
 * the view, so the test holds it through a guarded pointer. The session it shows runs on the
 * fixture's clock. The warning log is created before the first widget and judged last, so it
 * covers the whole run.
 */
#include "EditorFixture.h"

#include "focus/FocusBar.h"
#include "focus/FocusSession.h"
#include "platform/SystemSound.h"
#include "support/Waits.h"

#include <QGraphicsEffect>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace fixture;

namespace {

class QuietSound : public SystemSound
{
public:
    void play(const QString &) override { }
};

// Collects every warning Qt logs while it lives.
class QtWarningLog
{
public:
    // Qt calls the handler as a plain function without an object, hence the static state. One log
    // may live at a time: a second would keep handle itself as the previous handler and forward to
    // itself without end.
    QtWarningLog() { s_previous = qInstallMessageHandler(&QtWarningLog::handle); }
    ~QtWarningLog()
    {
        qInstallMessageHandler(s_previous);
        s_lines.clear();
    }
    static const QStringList &lines() { return s_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg)
            s_lines.append(text);
        else if (s_previous)
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

class EditorFocusModeTest : public EditorTest
{
protected:
    EditorFocusModeTest()
    {
        store->setNotes({note(1, QStringLiteral("Capitolo"), at(9), QStringLiteral("prima riga"))});
    }

    QuietSound sound;
    FocusSession session{clock, sound};
};

} // namespace

TEST_F(EditorFocusModeTest, TheFocusBarFadesWithOneEffectAndDrawsWithoutWarnings)
{
    const QtWarningLog log;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *view = new EditorView(*store, settings, id(1), {}, true, &window);
    column->addWidget(view);
    QPointer<FocusBar> bar;
    view->setFocusTools(
            {{}, [&](const QUuid &noteID, EditorController *controller, QWidget *parent) {
                 bar = new FocusBar(*store, settings, session, controller, noteID, parent);
                 return bar.data();
             }});
    window.resize(900, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    store->setFocusMode(true);
    ASSERT_TRUE(bar);
    session.toggle(25);
    // Painted while it fades in, quiet and not, with the timer running.
    const auto drawn = [&] {
        window.repaint();
        return !window.grab().isNull();
    };
    // drawn() stands first in the condition, so each evaluation paints the window at the current
    // step of the fade before asking whether it has ended.
    ASSERT_EVENTUALLY(drawn() && bar && bar->fade() >= 1.0);
    store->setQuietChrome(true);
    EXPECT_TRUE(drawn());
    EXPECT_DOUBLE_EQ(bar->opacity(), FocusBar::quietOpacity);
    clock.advance(61'000);
    EXPECT_TRUE(drawn());
    store->setQuietChrome(false);
    EXPECT_TRUE(drawn());
    EXPECT_DOUBLE_EQ(bar->opacity(), 1.0);

    // Nothing around the bar draws it through an effect of its own.
    for (QWidget *around = bar; around; around = around->parentWidget())
        EXPECT_EQ(around->graphicsEffect(), nullptr) << around->metaObject()->className();
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
}
