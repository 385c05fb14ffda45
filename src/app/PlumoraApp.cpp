#include "app/PlumoraApp.h"

#include "platform/Settings.h"
#include "platform/TerminationSignals.h"
#include "store/Store.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QSessionManager>

PlumoraApp::PlumoraApp(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Plumora"));
    QCoreApplication::setApplicationName(QStringLiteral("Plumora"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Plumora"));
    QGuiApplication::setQuitOnLastWindowClosed(true);

    m_settings = std::make_unique<Settings>(std::make_unique<FileSettingsBackend>());
    Settings::setStandard(m_settings.get());

    m_signals = new TerminationSignals(this);
    connect(m_signals, &TerminationSignals::terminationRequested, this,
            [] { QCoreApplication::quit(); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &PlumoraApp::prepareToQuit);
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &) { prepareToQuit(); });

    m_quitAction = new QAction(tr("Esci da Plumora"), this);
    m_quitAction->setShortcut(QKeySequence::Quit);
    m_quitAction->setShortcutContext(Qt::ApplicationShortcut);
    connect(m_quitAction, &QAction::triggered, this, [] { QCoreApplication::quit(); });
}

PlumoraApp::~PlumoraApp()
{
    prepareToQuit();
    delete m_mainWindow;
    Settings::setStandard(nullptr);
}

void PlumoraApp::start()
{
    if (!m_store) {
        m_store = std::make_unique<Store>();
        // Leaving the program in any way saves at once.
        connect(this, &PlumoraApp::quitting, m_store.get(), &Store::saveNow);
        connect(qApp, &QGuiApplication::applicationStateChanged, m_store.get(),
                [store = m_store.get()](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive)
                        store->checkExternalChanges();
                });
    }

    auto *window = new QMainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Plumora"));
    window->addAction(m_quitAction);
    auto *placeholder = new QLabel(tr("Plumora"), window);
    placeholder->setAlignment(Qt::AlignCenter);
    window->setCentralWidget(placeholder);
    window->resize(1100, 720);
    window->show();
    m_mainWindow = window;
}

void PlumoraApp::prepareToQuit()
{
    Q_EMIT quitting();
    if (m_settings)
        m_settings->sync();
}
