#include "app/BoardHosting.h"
#include "app/CanvasHosting.h"
#include "app/DashboardHosting.h"
#include "app/EditorHosting.h"
#include "app/FocusHosting.h"
#include "app/FoldersHosting.h"
#include "app/ImportExportHosting.h"
#include "app/NoteListHosting.h"
#include "app/OnboardingHosting.h"
#include "app/PDFHosting.h"
#include "app/PanesHosting.h"
#include "app/PlumoraApp.h"
#include "app/QtTranslations.h"
#include "app/ReadySignal.h"
#include "app/SettingsHosting.h"
#include "app/SidebarHosting.h"
#include "app/UrlHandler.h"

#include <QApplication>

#include <memory>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QtTranslations::installItalian();
    QCoreApplication::setApplicationVersion(QStringLiteral(PLUMORA_VERSION));

    QStringList links;
    for (const QString &argument : QCoreApplication::arguments().mid(1)) {
        if (NoteUrl::looksLikeLink(argument))
            links.append(argument);
    }
    // A program of this user already runs: hand it the links and leave.
    InstanceChannel channel;
    if (channel.sendToRunning(links))
        return 0;

    auto plumora = std::make_unique<PlumoraApp>();
    hostEditor(*plumora);
    hostFocus(*plumora);
    hostDashboard(*plumora);
    hostImportExport(*plumora);
    hostCanvas(*plumora);
    hostOnboarding(*plumora);
    hostPDF(*plumora);
    hostSettings(*plumora);
    hostSidebar(*plumora);
    hostFolders(*plumora);
    hostNoteList(*plumora);
    hostBoard(*plumora);
    hostPanes(*plumora);
    plumora->start();
    ReadySignal::watch(plumora->mainWindow());
    plumora->listen(&channel);
    channel.listen();
    for (const QString &link : std::as_const(links))
        plumora->openLink(link);
    const int status = QApplication::exec();
    PlumoraApp::leave(std::move(plumora));
    return status;
}
