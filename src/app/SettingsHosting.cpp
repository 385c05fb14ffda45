#include "app/SettingsHosting.h"

#include "app/ImportExportHosting.h"
#include "app/PlumoraApp.h"
#include "importexport/Exporter.h"
#include "onboarding/FeedbackView.h"
#include "platform/Clock.h"
#include "settings/SettingsView.h"
#include "settings/StorageActivity.h"
#include "store/Store.h"

namespace {

// Made with the first settings window and kept for the run, so an import
// goes on, and its result is kept, when the window closes. The import is the
// program's own, which the menu starts too.
StorageActivity &storageActivity(PlumoraApp &app)
{
    if (auto *found = app.findChild<StorageActivity *>(QString(), Qt::FindDirectChildrenOnly))
        return *found;
    auto *activity = new StorageActivity(*app.store(), &app);
    activity->setImporter(&programImporter(app));
    return *activity;
}

} // namespace

void hostSettings(PlumoraApp &app)
{
    app.services().views.settings = [&app](QWidget *parent) -> QWidget * {
        SettingsServices services = SettingsServices::standard();
        services.exportAll = [&app] {
            programExporter(app).exportFolder(std::nullopt);
        };
        services.feedbackButton = [&app](QWidget *buttonParent) -> QWidget * {
            return new FeedbackButton(app.settings(), buttonParent);
        };
        return new SettingsView({*app.store(), app.settings(), Clock::system(),
                                 storageActivity(app), std::move(services)},
                                parent);
    };
}
