/*
 * Times the work that follows a user's input and appends one line for it to a file. LoopWatch is
 * given the two callbacks that close and open a stretch of work, while an event filter on the
 * application sees input and update requests. The first input starts an action from the marks of
 * the stretch under way, later ones join it, and a single-shot timer checks until things are
 * quiet, then writes the line. All of it shares the Reporter's fields without locks and reads the
 * processor clock of the calling thread, so it belongs on the interface thread.
 */
#include "app/ActionReport.h"

#include "app/LoopWatch.h"
#include "platform/Clocks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

int quietMs()
{
    // An unset variable, text that is no number, zero or a negative value all give 700.
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("PLUMORA_QUIET_MS", &ok);
    return ok && asked > 0 ? asked : 700;
}

bool isModifier(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt
           || key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

// What a press landed on, as a user would name it.
QString targetOf(QWidget *widget, QPointF at)
{
    // A view's mouse events arrive at its viewport, a child of the view, so the view is looked for
    // in the parent. A press beside the rows gives an invalid index and so an empty name.
    if (auto *view = qobject_cast<QAbstractItemView *>(widget->parentWidget());
        view && view->viewport() == widget) {
        const QModelIndex index = view->indexAt(at.toPoint());
        const QString text = index.data(Qt::AccessibleTextRole).toString();
        return text.isEmpty() ? index.data(Qt::DisplayRole).toString() : text;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget); button && !button->text().isEmpty())
        return button->text().remove(u'&');
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    return QString::fromLatin1(widget->metaObject()->className());
}

// What a key landed on, as a reader names it: the current row of a list,
// else the control's accessible name, its text or its type.
QString keyTargetOf(QWidget *widget)
{
    // Keys reach the view itself, not its viewport as the mouse does. With no current row the view
    // is named like other widgets.
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        const QModelIndex index = view->currentIndex();
        const QString text = index.data(Qt::AccessibleTextRole).toString();
        if (index.isValid())
            return text.isEmpty() ? index.data(Qt::DisplayRole).toString() : text;
    }
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    if (auto *button = qobject_cast<QAbstractButton *>(widget); button && !button->text().isEmpty())
        return button->text().remove(u'&');
    return QString::fromLatin1(widget->metaObject()->className());
}

class Reporter : public QObject
{
public:
    explicit Reporter(std::FILE *file)
        : m_file(file)
        , m_quietMs(quietMs())
        , m_loop([this] { closeStretch(); }, [this] { openStretch(); })
    {
        // Sets the marks before the first stretch is closed; left at zero, that stretch would
        // count all the processor time the thread had used so far.
        openStretch();
        m_check.setSingleShot(true);
        m_check.setTimerType(Qt::PreciseTimer);
        connect(&m_check, &QTimer::timeout, this, &Reporter::checkQuiet);
        qApp->installEventFilter(this);
    }

    // The reporter owns the file from its construction on, so it is closed too when watch() gives
    // the reporter up.
    ~Reporter() override { std::fclose(m_file); }

    bool following() const { return m_loop.following(); }

    void closeStretch()
    {
        const double cpu = Clocks::ms(CLOCK_THREAD_CPUTIME_ID);
        const double wall = Clocks::ms(CLOCK_MONOTONIC);
        // Processor time decides what counts as work: a stretch under busyMs leaves m_lastBusyWall
        // alone and so does not put off the end of the action.
        const double stretch = cpu - m_stretchCpu;
        if (stretch >= LoopWatch::busyMs)
            m_lastBusyWall = wall;
        if (m_inAction) {
            // The wall time kept is that of the stretch with the most processor time, which need
            // not be the longest by the wall clock.
            if (stretch > m_longest) {
                m_longest = stretch;
                m_longestWall = wall - m_stretchWall;
            }
            // The filter sees an update request before the window paints, so the frame is timed at
            // the close of that stretch, with the painting in it.
            if (m_painted && m_frame < 0)
                m_frame = cpu - m_startCpu;
        }
        // Until the thread waits, the rest of this stretch counts as one.
        m_stretchCpu = cpu;
        m_stretchWall = wall;
    }

    void openStretch()
    {
        // Marks set afresh leave the time since the last close out of every stretch.
        m_stretchCpu = Clocks::ms(CLOCK_THREAD_CPUTIME_ID);
        m_stretchWall = Clocks::ms(CLOCK_MONOTONIC);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::UpdateRequest:
            m_painted = m_painted || m_inAction;
            break;
        case QEvent::ShortcutOverride:
            // A key a shortcut takes reaches no widget as a key press.
            if (m_inAction && watched->isWidgetType())
                nameKey(static_cast<QKeyEvent *>(event));
            break;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            // Only events from the window system count; those the program sends itself start no
            // action.
            if (event->spontaneous())
                noteInput(watched, event);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void noteInput(QObject *watched, QEvent *event)
    {
        // The event's arrival at the window already starts the action; naming and counting wait
        // for its arrival at a widget.
        if (!m_inAction)
            startAction();
        // Each input reaches the window first, then the widget it is for.
        if (!watched->isWidgetType())
            return;
        switch (event->type()) {
        case QEvent::KeyPress:
            ++m_inputs;
            nameKey(static_cast<QKeyEvent *>(event));
            // The first widget a key reaches is the one with the keys.
            if (m_target.isEmpty())
                m_target = keyTargetOf(static_cast<QWidget *>(watched));
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            ++m_inputs;
            // The first press names the action even after moves or the wheel: "move" becomes
            // "right-click". Once a target is known, later presses are only counted.
            if (m_target.isEmpty()) {
                m_input = mouse->button() == Qt::RightButton ? QStringLiteral("right-click")
                                                             : QStringLiteral("click");
                m_target = targetOf(static_cast<QWidget *>(watched), mouse->position());
            }
            break;
        }
        case QEvent::Wheel:
            if (m_input.isEmpty() || m_input == QLatin1String("move"))
                m_input = QStringLiteral("wheel");
            break;
        default:
            if (m_input.isEmpty())
                m_input = QStringLiteral("move");
            break;
        }
    }

    void nameKey(const QKeyEvent *key)
    {
        // Modifiers alone give no name: Ctrl, then 1 with Ctrl held, gives "Ctrl+1". A key seen as
        // a shortcut override and again as a press keeps its first name.
        if ((m_input.isEmpty() || m_input == QLatin1String("move")) && !isModifier(key->key()))
            m_input = QKeySequence(key->keyCombination()).toString(QKeySequence::PortableText);
    }

    // The input came in the stretch under way: the action counts from its
    // start.
    void startAction()
    {
        m_inAction = true;
        m_startCpu = m_stretchCpu;
        m_startWall = m_stretchWall;
        // Without this, an action whose work stays under busyMs would keep a time from before its
        // start, and its wall_ms would be negative.
        m_lastBusyWall = Clocks::ms(CLOCK_MONOTONIC);
        m_longest = 0;
        m_longestWall = 0;
        m_frame = -1;
        m_painted = false;
        m_inputs = 0;
        m_input.clear();
        m_target.clear();
        m_check.start(m_quietMs);
    }

    void checkQuiet()
    {
        const double quiet = Clocks::ms(CLOCK_MONOTONIC) - m_lastBusyWall;
        if (m_driver.isRunning() || quiet < m_quietMs) {
            // Waits only for what is left: with 700 asked and 450 quiet, 250 ms more. While an
            // animation runs past that the rest is negative, and 16 ms is the least wait.
            m_check.start(std::max(16, int(m_quietMs - quiet)));
            return;
        }
        // Brings the longest stretch and the frame up to date before they are read, this timer's
        // own turn included.
        closeStretch();
        const double total = Clocks::ms(CLOCK_THREAD_CPUTIME_ID) - m_startCpu;
        // Read by a program: a point before the decimals whatever the
        // user's locale, which the C library's printf follows.
        const auto ms = [](double value) {
            return QByteArray::number(value, 'f', 2);
        };
        // An action left unnamed, such as a modifier pressed alone, is called "key", and one that
        // never painted gives its total as frame_ms. The target comes last because it may hold
        // spaces; simplified() turns its line breaks into spaces, keeping the report to one line.
        const QByteArray line =
                "input=" + (m_input.isEmpty() ? QByteArray("key") : m_input.toLocal8Bit())
                + " inputs=" + QByteArray::number(m_inputs) + " cpu_ms=" + ms(total)
                + " frame_ms=" + ms(m_frame < 0 ? total : m_frame) + " longest_ms=" + ms(m_longest)
                + " longest_wall_ms=" + ms(m_longestWall)
                + " wall_ms=" + QByteArray::number(m_lastBusyWall - m_startWall, 'f', 1)
                + " target=" + m_target.simplified().toLocal8Bit() + '\n';
        std::fputs(line.constData(), m_file);
        // Flushed per action, so a program reading the file gets each line while this one still
        // runs.
        std::fflush(m_file);
        m_inAction = false;
    }

    std::FILE *m_file;
    const int m_quietMs;
    SteppedAnimationDriver m_driver;
    LoopWatch m_loop;
    QTimer m_check;
    bool m_inAction = false;
    bool m_painted = false;
    // Processor and wall time at which the stretch under way began.
    double m_stretchCpu = 0;
    double m_stretchWall = 0;
    double m_lastBusyWall = 0;
    double m_startCpu = 0;
    double m_startWall = 0;
    double m_longest = 0;
    double m_longestWall = 0;
    // Negative until the action's first frame is timed.
    double m_frame = -1;
    int m_inputs = 0;
    QString m_input;
    QString m_target;
};

} // namespace

std::unique_ptr<QObject> ActionReport::watch()
{
    const QByteArray path = qgetenv("PLUMORA_ACTION_REPORT");
    if (path.isEmpty())
        return nullptr;
    // Appends to what earlier runs wrote; the "e" closes the file in programs started from this
    // one.
    std::FILE *file = std::fopen(path.constData(), "ae");
    if (!file) {
        qWarning("The action report cannot be written to %s", path.constData());
        return nullptr;
    }
    auto reporter = std::make_unique<Reporter>(file);
    if (!reporter->following()) {
        qWarning("The action report follows the event loop through GLib's, which is not in use");
        return nullptr;
    }
    return reporter;
}
