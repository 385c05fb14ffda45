#include "app/PlumoraApp.h"

#include "app/EmergencyCopy.h"
#include "app/LaunchMigration.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "app/Navigation.h"
#include "app/NoteWindow.h"
#include "app/PlaceholderPage.h"
#include "app/QuitGuard.h"
#include "app/UrlHandler.h"
#include "appearance/CaretRest.h"
#include "appearance/CommandKeys.h"
#include "appearance/DesktopKeys.h"
#include "appearance/KeyFocus.h"
#include "appearance/MoveToNewFolderAlert.h"
#include "appearance/ReadingOrder.h"
#include "appearance/SafePaste.h"
#include "appearance/ScreenFit.h"
#include "appearance/Theme.h"
#include "appearance/ThinScrollBars.h"
#include "appearance/Typography.h"
#include "appearance/WindowSheet.h"
#include "editor/NoteBindings.h"
#include "platform/Clock.h"
#include "platform/FileReveal.h"
#include "platform/FirstScreen.h"
#include "platform/FreshPages.h"
#include "platform/HeapPages.h"
#include "platform/Settings.h"
#include "platform/StartTimes.h"
#include "platform/SystemAppearance.h"
#include "platform/TerminationSignals.h"
#include "richtext/SpellChecker.h"
#include "store/Store.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QSessionManager>
#include <QStackedLayout>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Once the notes' texts have been readied for searching, which grows the heap.
constexpr int heapGatheringDelayMs = 4000;

// Reading a large library makes millions of small allocations. Meanwhile the
// heap grows in large steps rather than the allocator's usual 128 KiB ones,
// each of which costs a system call and a change of the address space.
// Setting any of these limits stops the allocator from adapting its own, so
// afterwards they are set for a long session: blocks up to 32 MiB come from
// the heap and are used again, not mapped and faulted in afresh each time,
// and a heap keeps at most 1 MiB free at its end. The heap of a thread other
// than the first gives memory back only from its end, once more than that
// lies free there: what a save or a search leaves at the end of a worker's
// heap goes back when freed rather than staying resident, on each heap, for
// the rest of the session.
class LargeHeapSteps
{
public:
#ifdef __GLIBC__
    LargeHeapSteps()
    {
        mallopt(M_TOP_PAD, 64 * 1024 * 1024);
        // The threads that come (readers, writers, workers) share two heaps
        // rather than each keeping one of its own: what one frees, another
        // takes again, instead of it staying with a thread gone idle.
        mallopt(M_ARENA_MAX, 2);
    }
    ~LargeHeapSteps()
    {
        mallopt(M_TOP_PAD, 128 * 1024);
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
    }
#else
    LargeHeapSteps() = default;
#endif
    LargeHeapSteps(const LargeHeapSteps &) = delete;
    LargeHeapSteps &operator=(const LargeHeapSteps &) = delete;
};

// Has the system hand over the memory of a window's pixels, at the size it
// has, before it first shows: its first paint then writes into memory the
// program holds, rather than into pages handed over one by one as they are
// first written (dear where a virtual machine traps each).
void readyPixels(QWidget *window)
{
    window->winId(); // the window's pixels come with the system's window
    QBackingStore *pixels = window->backingStore();
    if (!pixels)
        return;
    pixels->resize(window->size());
    const QPaintDevice *device = pixels->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto *image = static_cast<const QImage *>(device);
    // Read-only access leaves the image as it is, shared or not.
    FreshPages::prepareForWriting(const_cast<uchar *>(image->constBits()), image->sizeInBytes());
}

} // namespace

PlumoraApp::PlumoraApp(std::unique_ptr<Settings> settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
{
    // The desktop's colour scheme is asked for meanwhile: the first window
    // is themed with it.
    PortalAppearanceSource::startReading();
    QCoreApplication::setOrganizationName(QStringLiteral("Plumora"));
    QCoreApplication::setApplicationName(QStringLiteral("Plumora"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Plumora"));
    // Closing the last open window, whichever it is, quits the program.
    QGuiApplication::setQuitOnLastWindowClosed(true);
    // The interface's own font takes the emoji it lacks from the colour font.
    QGuiApplication::setFont(Typography::withEmoji(QGuiApplication::font()));
    // Every list, panel and sheet scrolls with the same thin bars.
    ThinScrollBars::applyToEveryArea(this);
    // The control that takes the keys shows a ring once the keyboard is used.
    KeyFocus::install();
    // A paste from a clipboard that offers nothing never reaches a text field.
    SafePaste::install();
    DesktopKeys::install();
    ReadingOrder::install();
    // Carets hold still once the user has left the keys and the mouse alone.
    CaretRest::install(Clock::system());

    if (!m_settings)
        m_settings = std::make_unique<Settings>(std::make_unique<FileSettingsBackend>());
    Settings::setStandard(m_settings.get());
    // Before any window and before the store exists.
    LaunchMigration::run(*m_settings);

    m_signals = new TerminationSignals(this);
    // Asked to end by the system: saved once more, no question. What still
    // cannot be written goes to an emergency copy, which the next start
    // points out; the status tells whether anything was left unsaved.
    connect(m_signals, &TerminationSignals::terminationRequested, this,
            &PlumoraApp::endAtSystemRequest);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &PlumoraApp::prepareToQuit);
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &) { prepareToQuit(); });

    m_quitAction = new QAction(tr("&Esci da Plumora"), this);
    m_quitAction->setShortcut(QKeySequence::Quit);
    connect(m_quitAction, &QAction::triggered, this, &PlumoraApp::requestQuit);
    m_settingsAction = new QAction(tr("&Impostazioni…"), this);
    m_settingsAction->setShortcut(CommandKeys::settings);
    connect(m_settingsAction, &QAction::triggered, this, [this] { openSettingsWindow(); });
}

PlumoraApp::~PlumoraApp()
{
    prepareToQuit();
    for (const QPointer<NoteWindow> &window : std::as_const(m_noteWindows))
        delete window;
    delete m_settingsWindow;
    delete m_mainWindow;
    delete m_commands;
    delete m_navigation;
    m_store.reset();
    Settings::setStandard(nullptr);
    // A window gone before it painted holds nothing back any more: what it
    // held back went with its views.
    if (FirstScreen::isHeldBack())
        FirstScreen::painted();
}

void PlumoraApp::start()
{
    if (!m_store) {
        // What the first screen does not wait for starts once it is painted.
        FirstScreen::holdBack();
        {
            const LargeHeapSteps steps;
            // The library is read on a thread of its own while the window is
            // built; the window shows once the notes are in.
            m_store =
                    std::make_unique<Store>(*m_settings, Clock::system(), QString(),
                                            m_services.firstRunContent, Store::Reading::Meanwhile);
            // Leaving the program in any way saves at once.
            connect(this, &PlumoraApp::quitting, m_store.get(), &Store::saveNow);
            connect(qApp, &QGuiApplication::applicationStateChanged, m_store.get(),
                    [store = m_store.get()](Qt::ApplicationState state) {
                        if (state == Qt::ApplicationActive)
                            store->checkExternalChanges();
                    });
            m_quitGuard = std::make_unique<QuitGuard>(*m_store);
            m_quitGuard->useDialogs([this]() -> QWidget * { return m_mainWindow; });
            for (const UnsavedDocuments &documents : std::as_const(m_services.unsavedDocuments))
                m_quitGuard->addDocuments(documents);
            m_navigation = new Navigation(*m_store, *m_settings, m_services);
            m_commands = new MenuCommands(*m_navigation, *m_settings);
            m_commands->setQuitAction(m_quitAction);
            m_commands->setSettingsAction(m_settingsAction);
            buildMainWindow();
            connect(m_mainWindow, &MainWindow::firstPainted, this, &FirstScreen::painted,
                    Qt::SingleShotConnection);
            StartTimes::note("window built");
            m_mainWindow->readyFirstPicture();
            m_store->finishReading();
            StartTimes::note("notes taken in");
        }
        // The library read, its pages go on the system's huge pages, on a worker.
        QTimer::singleShot(heapGatheringDelayMs, m_store.get(), [] {
            QThreadPool::globalInstance()->start([] { HeapPages::gatherHeap(); });
        });
    }
    // The editor's spell checker reads its dictionary on a thread of its
    // own: from now when the first page shows a note, else once the first
    // screen is painted.
    if (EditorSettings::read(*m_settings).spellCheck) {
        if (m_navigation->homeMode() == HomeMode::Notes)
            SpellChecker::startLoadingShared();
        else
            FirstScreen::whenPainted(m_mainWindow, &SpellChecker::startLoadingShared);
    }
    showMainWindow();
    StartTimes::note("window shown");
    tellAboutEmergencyCopies();
    // A search typed soon after the start finds the notes' texts ready, and
    // a list sorted by title its order: both are made on worker threads once
    // the first screen stands.
    connect(m_mainWindow, &MainWindow::firstScreenSettled, m_store.get(), &Store::prepareSearch,
            Qt::SingleShotConnection);
    connect(m_mainWindow, &MainWindow::firstScreenSettled, m_store.get(), &Store::prepareTitleOrder,
            Qt::SingleShotConnection);
    connect(m_mainWindow, &MainWindow::firstScreenSettled, this, &StartTimes::print,
            Qt::SingleShotConnection);
}

QStringList PlumoraApp::emergencyPlaces() const
{
    return EmergencyCopy::places(QFileInfo(m_store->libraryFilePath()).absolutePath());
}

void PlumoraApp::keepEmergencyCopy()
{
    const std::optional<QString> folder = m_quitGuard->keepEmergencyCopy(emergencyPlaces());
    if (folder)
        qWarning().noquote() << QStringLiteral("Plumora: modifiche non salvate; copia di "
                                               "emergenza in %1")
                                        .arg(*folder);
    else
        qWarning().noquote() << QStringLiteral("Plumora: modifiche non salvate e nessun posto "
                                               "per una copia di emergenza");
}

void PlumoraApp::tellAboutEmergencyCopies()
{
    const QStringList copies = EmergencyCopy::takeUntold(emergencyPlaces());
    if (copies.isEmpty())
        return;
    QStringList shown;
    for (const QString &copy : copies)
        shown.append(QDir::toNativeSeparators(copy));
    auto *box = new QMessageBox(QMessageBox::Information, tr("Plumora"),
                                tr("L'ultima volta Plumora si è chiusa con modifiche che non si "
                                   "potevano salvare."),
                                QMessageBox::Ok, m_mainWindow);
    box->setInformativeText(tr("Una copia di emergenza è in:") + QStringLiteral("\n")
                            + shown.join(u'\n'));
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setAttribute(Qt::WA_DeleteOnClose);
    WindowSheet::adopt(box);
    box->open();
}

void PlumoraApp::buildMainWindow()
{
    if (m_mainWindow)
        return;
    m_mainWindow = new MainWindow(*m_navigation, *m_commands);
    ScreenFit::fit(m_mainWindow, MainWindow::defaultSize);
    m_mainWindow->installEventFilter(this);
    MoveToNewFolderAlert::apply(m_mainWindow, *m_store);
    // A file or folder that nothing on the desktop could show is told over
    // the main window, with its path.
    FileReveal::setNotice([window = QPointer<MainWindow>(m_mainWindow)](const QString &text) {
        auto *box = new QMessageBox(QMessageBox::Information, tr("Plumora"), text, QMessageBox::Ok,
                                    window);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box->setAttribute(Qt::WA_DeleteOnClose);
        WindowSheet::adopt(box);
        box->open();
    });
}

MainWindow *PlumoraApp::showMainWindow()
{
    buildMainWindow();
    m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
    return m_mainWindow;
}

NoteWindow *PlumoraApp::openNoteWindow(const QUuid &noteID)
{
    QPointer<NoteWindow> &window = m_noteWindows[noteID];
    if (!window) {
        window = new NoteWindow(noteID, *m_store, *m_settings, m_services,
                                [this](const QUuid &id) { openNoteWindow(id); });
        ScreenFit::fit(window, NoteWindow::defaultSize);
        auto *bar = new QMenuBar(window);
        m_commands->populate(bar);
        window->layout()->setMenuBar(bar);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QList<NoteWindow *> PlumoraApp::noteWindows() const
{
    QList<NoteWindow *> open;
    for (const QPointer<NoteWindow> &window : m_noteWindows) {
        if (window)
            open.append(window);
    }
    return open;
}

QWidget *PlumoraApp::openSettingsWindow()
{
    if (!m_settingsWindow) {
        auto *window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(tr("Impostazioni"));
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        if (m_services.views.settings) {
            layout->addWidget(m_services.views.settings(window));
            // The settings view has a size of its own, which the window keeps.
            layout->setSizeConstraint(QLayout::SetFixedSize);
            // The view and the menu bar cover the whole window: its own
            // ground, never seen, is not painted beneath them.
            window->setAttribute(Qt::WA_OpaquePaintEvent);
        } else {
            layout->addWidget(new PlaceholderPage(QStringLiteral("SettingsView"),
                                                  tr("Le impostazioni di Plumora."), window));
            window->resize(640, 480);
        }
        auto *bar = new QMenuBar(window);
        m_commands->populate(bar);
        layout->setMenuBar(bar);
        new Themed(window, *m_settings);
        m_settingsWindow = window;
        // Over the main window, whole on its screen, not where the window
        // manager would first put a new window.
        ScreenFit::placeOver(window, m_mainWindow);
        readyPixels(window);
    }
    m_settingsWindow->show();
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
    return m_settingsWindow;
}

void PlumoraApp::openLink(const QString &link)
{
    const std::optional<QUuid> id = NoteUrl::noteID(link);
    if (!id || !m_store || !m_store->note(*id))
        return;
    showMainWindow();
    m_navigation->openNote(*id);
}

void PlumoraApp::listen(InstanceChannel *channel)
{
    connect(channel, &InstanceChannel::linkReceived, this, &PlumoraApp::openLink);
    connect(channel, &InstanceChannel::activationRequested, this, [this] { showMainWindow(); });
}

int PlumoraApp::exitStatus() const
{
    return m_quitGuard && m_quitGuard->leavesUnsaved() ? 1 : 0;
}

void PlumoraApp::saveForSystemEnd()
{
    if (!m_quitGuard)
        return;
    m_quitGuard->saveAll();
    if (m_quitGuard->leavesUnsaved())
        keepEmergencyCopy();
}

void PlumoraApp::endAtSystemRequest()
{
    saveForSystemEnd();
    QCoreApplication::exit(exitStatus());
}

void PlumoraApp::requestQuit()
{
    if (m_quitGuard && !m_quitGuard->mayQuit())
        return;
    QCoreApplication::exit(exitStatus());
}

bool PlumoraApp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Close || watched != m_mainWindow || !m_quitGuard)
        return false;
    bool othersOpen = m_settingsWindow && m_settingsWindow->isVisible();
    for (const NoteWindow *window : noteWindows())
        othersOpen = othersOpen || window->isVisible();
    if (othersOpen)
        return false;
    // The program leaves from here, once the user has had their say; the
    // window stays until then.
    event->ignore();
    requestQuit();
    return true;
}

void PlumoraApp::leave(std::unique_ptr<PlumoraApp> app)
{
    if (!app)
        return;
    app->prepareToQuit();
    // Left on purpose: nothing after this reads it, and freeing a large
    // library object by object costs more than the rest of the way out.
    static_cast<void>(app.release());
}

void PlumoraApp::prepareToQuit()
{
    Q_EMIT quitting();
    if (m_settings)
        m_settings->sync();
}
