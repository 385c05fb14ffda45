#include "app/SettingsHosting.h"

#include "app/PlumoraApp.h"
#include "onboarding/FeedbackView.h"
#include "platform/Clock.h"
#include "settings/SettingsView.h"
#include "settings/StorageActivity.h"
#include "store/Store.h"

namespace {

// Made with the first settings window and kept for the run, so an import
// goes on, and its result is kept, when the window closes.
StorageActivity &storageActivity(PlumoraApp &app)
{
    if (auto *found = app.findChild<StorageActivity *>(QString(), Qt::FindDirectChildrenOnly))
        return *found;
    return *new StorageActivity(*app.store(), &app);
}

} // namespace

void hostSettings(PlumoraApp &app)
{
    app.services().views.settings = [&app](QWidget *parent) -> QWidget * {
        SettingsServices services = SettingsServices::standard();
        if (app.services().exportFolder)
            services.exportAll = [&app] {
                app.services().exportFolder(std::nullopt);
            };
        services.feedbackButton = [&app](QWidget *buttonParent) -> QWidget * {
            return new FeedbackButton(app.settings(), buttonParent);
        };
        return new SettingsView({*app.store(), app.settings(), Clock::system(),
                                 storageActivity(app), std::move(services)},
                                parent);
    };
}
