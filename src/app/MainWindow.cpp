#include "app/MainWindow.h"

#include "app/ContentView.h"
#include "app/LibraryNoticeBar.h"
#include "app/MainToolbar.h"
#include "app/MenuCommands.h"
#include "app/Navigation.h"
#include "app/QuietWatch.h"
#include "app/RootSheets.h"
#include "app/SaveProblemBar.h"
#include "appearance/KeyRegions.h"
#include "appearance/SearchKey.h"
#include "appearance/Theme.h"
#include "platform/StartTimes.h"

#include <QBackingStore>
#include <QMenuBar>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include <utility>

MainWindow::MainWindow(Navigation &navigation, const MenuCommands &commands, QWidget *parent)
    : QMainWindow(parent)
    , m_navigation(navigation)
{
    setObjectName(QStringLiteral("main"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Plumora"));
    m_toolbar = new MainToolbar(navigation, this);
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_saveProblem = new SaveProblemBar(navigation.store(), central);
    m_content = new ContentView(navigation, central);
    column->addWidget(m_saveProblem);
    column->addWidget(new LibraryNoticeBar(navigation.store(), central));
    column->addWidget(m_content, 1);
    setCentralWidget(central);
    commands.populate(menuBar());
    m_sheets = new RootSheets(navigation.store(), navigation.services(), this);
    m_theme = new Themed(this, navigation.settings());
    connect(m_theme, &Themed::paletteChanged, m_toolbar, &MainToolbar::refresh);
    m_toolbar->refresh();
    // F6 walks the toolbar, the sidebar, the list and the page.
    KeyRegions::mark(m_toolbar);
    KeyRegions::install(this);
    // Ctrl+F goes to the search field of the page or panel in use.
    SearchKey::install(this);
    resize(defaultSize);
    // The pages not on the first screen are built once it stands.
    connect(this, &MainWindow::firstScreenSettled, m_content, &ContentView::buildSparePages);
}

void MainWindow::readyFirstPicture()
{
    winId(); // the window's picture in memory comes with the system's window
    QBackingStore *picture = backingStore();
    if (!picture)
        return;
    const QRect whole(QPoint(), size());
    picture->resize(whole.size());
    picture->beginPaint(whole);
    {
        QPainter painter(picture->paintDevice());
        painter.fillRect(whole, palette().window());
    }
    picture->endPaint();
}

bool MainWindow::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    // The window's own painting begins the pass that paints all of it (on a
    // desktop, once the system has shown the window, not at the first
    // request to paint): it is told once the pass is done.
    if (event->type() == QEvent::Paint && !std::exchange(m_painted, true))
        QMetaObject::invokeMethod(this, &MainWindow::tellFirstPainted, Qt::QueuedConnection);
    return handled;
}

void MainWindow::tellFirstPainted()
{
    StartTimes::note("first painted");
    Q_EMIT firstPainted();
    QuietWatch::whenQuiet(firstScreenQuietMs, this, [this] { Q_EMIT firstScreenSettled(); });
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Runs on every showing of the window, not when the system restores it.
    if (!event->spontaneous()) {
        m_navigation.appeared();
        m_sheets->update();
    }
}
