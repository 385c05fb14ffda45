/*
 * Shows the question at the end of a focus session and acts on the answer. FocusEndTeller waits
 * for the session to finish, lets control return to the event loop, and opens the alert itself if
 * none is up and the session still counts as finished. Either answer clears that flag, after
 * starting the session again or stopping it.
 */
#include "focus/FocusEndAlert.h"

#include "appearance/WindowSheet.h"
#include "focus/FocusSession.h"
#include "focus/FocusSettings.h"
#include "focus/GoalUnit.h"
#include "model/Counts.h"
#include "model/Models.h"
#include "store/Store.h"

#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// The guarded pointer turns null when the closed box deletes itself, so at most one alert is up
// and the next end can show another.
QPointer<QMessageBox> &current()
{
    static QPointer<QMessageBox> alert;
    return alert;
}

QString endTr(const char *text)
{
    return QCoreApplication::translate("FocusEndAlert", text);
}

} // namespace

namespace FocusEndAlert {

QMessageBox *shown()
{
    return current();
}

void show(QWidget *window, FocusSession &session, const Settings &settings, const QString &message)
{
    if (current())
        return;
    auto *alert = new QMessageBox(window);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowTitle(endTr("Tempo!"));
    alert->setText(endTr("Tempo!"));
    alert->setInformativeText(message);
    // Read once for both the label and the restart, so the button does what it says even if the
    // setting changes while the alert is open.
    const int minutes = FocusSettings::minutes(settings);
    QPushButton *more = alert->addButton(minutes == 1 ? endTr("Un altro minuto")
                                                      : endTr("Altri %1 minuti").arg(minutes),
                                         QMessageBox::AcceptRole);
    alert->addButton(endTr("Basta così"), QMessageBox::RejectRole);
    QPointer<FocusSession> told(&session);
    // open() returns at once, so the answer arrives here. Closing the box in any way other than
    // the first button stops the session.
    QObject::connect(alert, &QMessageBox::finished, alert, [alert, more, told, minutes] {
        if (!told)
            return;
        if (alert->clickedButton() == more)
            told->start(minutes);
        else
            told->stop();
        told->setFinished(false);
    });
    current() = alert;
    WindowSheet::adopt(alert);
    alert->open();
}

QString message(const Settings &settings, const std::optional<Note> &note)
{
    if (!note)
        return endTr("Fai una pausa: alzati, bevi un tè.");
    const GoalUnit unit = FocusSettings::unit(settings);
    return endTr("La nota è a %1 %2. Fai una pausa: alzati, bevi un tè.")
            .arg(Counts::number(GoalUnits::count(unit, *note)), GoalUnits::shortLabel(unit));
}

} // namespace FocusEndAlert

FocusEndTeller::FocusEndTeller(FocusSession &session, const Settings &settings, const Store &store,
                               std::function<QWidget *()> window, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_settings(settings)
    , m_store(store)
    , m_window(std::move(window))
{
    // A focus bar on screen tells the end as it happens; what none told is
    // told right after, never later.
    connect(&m_session, &FocusSession::finishedChanged, this, [this](bool finished) {
        if (finished)
            QTimer::singleShot(0, this, &FocusEndTeller::tell);
    });
}

void FocusEndTeller::tell()
{
    // By now a focus bar's alert may be up or already answered, so both are asked again.
    if (!m_session.finished() || FocusEndAlert::shown())
        return;
    const std::optional<QUuid> selected = m_store.selectedNoteID();
    const std::optional<Note> note = selected ? m_store.note(*selected) : std::nullopt;
    FocusEndAlert::show(m_window ? m_window() : nullptr, m_session, m_settings,
                        FocusEndAlert::message(m_settings, note));
}
