#include "app/DashboardHosting.h"

#include "app/PlumoraApp.h"
#include "dashboard/DashboardView.h"
#include "platform/Clock.h"

#include <QLocale>
#include <QTimeZone>

namespace {

// Dates and times follow the user's locale; without one (the C locale) they
// read as the interface does, in Italian. Numbers are always grouped as in
// Italian, as everywhere else.
QLocale datesLocale()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Italian, QLocale::Italy);
    return system;
}

} // namespace

void hostDashboard(PlumoraApp &app)
{
    app.services().views.dashboard = [&app](ShellViews::IdCallback open,
                                            QWidget *parent) -> QWidget * {
        return new DashboardView(*app.store(), Clock::system(), QTimeZone::systemTimeZone(),
                                 datesLocale(), std::move(open), parent);
    };
}
