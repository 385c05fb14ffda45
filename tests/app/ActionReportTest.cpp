#include "app/ActionReport.h"

#include "support/ScopedEnv.h"
#include "support/Waits.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <ctime>

namespace {

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Works for ms of processor time without returning to the event loop.
void busy(double ms)
{
    const double end = threadCpuMs() + ms;
    while (threadCpuMs() < end) { }
}

QByteArrayList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().trimmed().split('\n');
}

QString fieldOf(const QByteArray &line, const QByteArray &name)
{
    const QByteArray key = ' ' + name + '=';
    const qsizetype at = (' ' + line).indexOf(key);
    if (at < 0)
        return {};
    const QByteArray rest = line.mid(at + key.size() - 1);
    // The target is the rest of the line; every other field one word.
    return QString::fromUtf8(name == "target" ? rest : rest.left(rest.indexOf(' ')));
}

} // namespace

TEST(ActionReport, TellsEachActionsInputTargetAndTheInterfaceThreadsTimes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("actions.log"));
    const ScopedEnv report("PLUMORA_ACTION_REPORT", path.toLocal8Bit());
    const ScopedEnv quiet("PLUMORA_QUIET_MS", QByteArray("100"));

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *save = new QPushButton(QStringLiteral("&Salva"));
    auto *rows = new QListWidget;
    rows->addItems({QStringLiteral("Inbox"), QStringLiteral("Ultime viste")});
    layout->addWidget(save);
    layout->addWidget(rows);
    // A click that works 30 ms at once and 10 ms more in a later turn.
    QObject::connect(save, &QPushButton::clicked, save, [save] {
        busy(30);
        QTimer::singleShot(50, save, [] { busy(10); });
    });
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_1), &window);
    QObject::connect(shortcut, &QShortcut::activated, shortcut, [] { busy(5); });
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const std::unique_ptr<QObject> watch = ActionReport::watch();
    ASSERT_TRUE(watch);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      save->mapTo(&window, save->rect().center()));
    ASSERT_EVENTUALLY(linesOf(path).size() == 1 && !linesOf(path).constFirst().isEmpty());
    QTest::keyClick(window.windowHandle(), Qt::Key_1, Qt::ControlModifier);
    ASSERT_EVENTUALLY(linesOf(path).size() == 2);
    const QRect second = rows->visualItemRect(rows->item(1));
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {},
                      rows->viewport()->mapTo(&window, second.center()));
    ASSERT_EVENTUALLY(linesOf(path).size() == 3);
    // A key names the control that had the keys: the list's current row.
    rows->setFocus(Qt::TabFocusReason);
    rows->setCurrentRow(1);
    QTest::keyClick(window.windowHandle(), Qt::Key_Up);
    ASSERT_EVENTUALLY(linesOf(path).size() == 4);

    const QByteArrayList lines = linesOf(path);
    const QByteArray &click = lines.at(0);
    EXPECT_EQ(fieldOf(click, "input"), QStringLiteral("click")) << click.constData();
    EXPECT_EQ(fieldOf(click, "target"), QStringLiteral("Salva")) << click.constData();
    EXPECT_EQ(fieldOf(click, "inputs"), QStringLiteral("1")) << click.constData();
    // Both stretches of work, the longest of them alone.
    EXPECT_GE(fieldOf(click, "cpu_ms").toDouble(), 40) << click.constData();
    EXPECT_GE(fieldOf(click, "longest_ms").toDouble(), 30) << click.constData();
    EXPECT_LT(fieldOf(click, "longest_ms").toDouble(), 40) << click.constData();
    EXPECT_GE(fieldOf(click, "longest_wall_ms").toDouble(), 30) << click.constData();
    EXPECT_GE(fieldOf(click, "wall_ms").toDouble(), 50) << click.constData();
    const double frame = fieldOf(click, "frame_ms").toDouble();
    EXPECT_GE(frame, 30) << click.constData();
    EXPECT_LE(frame, fieldOf(click, "cpu_ms").toDouble()) << click.constData();

    const QByteArray &key = lines.at(1);
    EXPECT_EQ(fieldOf(key, "input"), QStringLiteral("Ctrl+1")) << key.constData();
    EXPECT_GE(fieldOf(key, "longest_ms").toDouble(), 5) << key.constData();

    const QByteArray &row = lines.at(2);
    EXPECT_EQ(fieldOf(row, "input"), QStringLiteral("right-click")) << row.constData();
    EXPECT_EQ(fieldOf(row, "target"), QStringLiteral("Ultime viste")) << row.constData();

    const QByteArray &up = lines.at(3);
    EXPECT_EQ(fieldOf(up, "input"), QStringLiteral("Up")) << up.constData();
    EXPECT_EQ(fieldOf(up, "target"), QStringLiteral("Ultime viste")) << up.constData();
}

TEST(ActionReport, WatchesNothingWhenNotAsked)
{
    const ScopedEnv report("PLUMORA_ACTION_REPORT", std::nullopt);
    EXPECT_FALSE(ActionReport::watch());
}
