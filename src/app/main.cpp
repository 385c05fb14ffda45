#include "app/ActionReport.h"
#include "app/AllHosting.h"
#include "app/PlumoraApp.h"
#include "app/QtTranslations.h"
#include "app/ReadySignal.h"
#include "app/UrlHandler.h"
#include "platform/StartTimes.h"
#include "store/Store.h"

#include <QApplication>
#include <QImageReader>
#include <QThreadPool>

#include <memory>

int main(int argc, char **argv)
{
    StartTimes::note("main");
    // The library file is read from the first moment, on a thread of its
    // own, while the toolkit starts and the window is built.
    QCoreApplication::setOrganizationName(QStringLiteral("Plumora"));
    QCoreApplication::setApplicationName(QStringLiteral("Plumora"));
    Store::readAhead();
    QApplication application(argc, argv);
    StartTimes::note("toolkit started");
    QtTranslations::installItalian();
    // The toolbar's first icon has the toolkit load its image-format
    // plugins; a worker loads them while the window is built.
    QThreadPool::globalInstance()->start([] { QImageReader::supportedImageFormats(); });
    QCoreApplication::setApplicationVersion(QStringLiteral(PLUMORA_VERSION));
    const std::unique_ptr<QObject> actionReport = ActionReport::watch();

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
    hostEverySubsystem(*plumora);
    StartTimes::note("views hosted");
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
