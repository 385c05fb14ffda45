/*
 * Fills slots of the application's services with callbacks onto the onboarding content. None of
 * them runs here; each does its work when called. Those that need the settings or the store ask
 * the application at that moment, so hosting can come before the store exists.
 */
#include "app/OnboardingHosting.h"

#include "app/PlumoraApp.h"
#include "onboarding/ExampleContent.h"
#include "onboarding/FeedbackView.h"
#include "onboarding/Quotes.h"
#include "onboarding/TutorialContent.h"
#include "store/Store.h"

void hostOnboarding(PlumoraApp &app)
{
    // The store stays free of the onboarding content: the program's store
    // is handed the tutorial as its first-run content.
    ShellServices &services = app.services();
    services.firstRunContent = [](const QUuid &firstSectionID, const QDateTime &now) {
        return TutorialContent::make(firstSectionID, TutorialContent::language(), now).library();
    };
    services.quote = [&app] {
        const Quote &quote = Quotes::current(app.settings());
        return std::optional<WelcomeQuote>(WelcomeQuote{quote.text(), quote.author});
    };
    services.addExampleContent = [&app] {
        // Dereferences the store, so it may run only after PlumoraApp::start() has made it.
        ExampleContent::addTo(*app.store());
    };
    services.tutorialTags = [] {
        QStringList tags;
        for (const QString &language : TutorialContent::languages)
            tags.append(TutorialContent::text(language).tagTutorial);
        // Two languages may share a tag; it then stays once, at its first place.
        tags.removeDuplicates();
        return tags;
    };
    services.views.feedback = [&app](QWidget *parent) -> QWidget * {
        return new FeedbackView(app.settings(), parent);
    };
}
