#pragma once

// The end of a countdown, told once when it happens: the alert "Tempo!"
// with more minutes or a stop. A focus bar on screen tells it with its
// note's length; otherwise the teller tells it over the window in front, so
// that a countdown started with focus mode off ends in time as well.

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class FocusSession;
class QMessageBox;
class QWidget;
class Settings;
class Store;
struct Note;

namespace FocusEndAlert {

// The alert on screen, if any: there is one for the whole program.
QMessageBox *shown();
// Shows the alert over window, unless one is shown already. Dismissing it
// starts the minutes of the settings again or stops the session; either
// way the end has been told.
void show(QWidget *window, FocusSession &session, const Settings &settings, const QString &message);
// The alert's words about the note written, or only the advice without one.
QString message(const Settings &settings, const std::optional<Note> &note);

} // namespace FocusEndAlert

// Tells every end of the session that no focus bar told: over the window
// that window() gives, about the store's selected note.
class FocusEndTeller : public QObject
{
    Q_OBJECT

public:
    FocusEndTeller(FocusSession &session, const Settings &settings, const Store &store,
                   std::function<QWidget *()> window, QObject *parent = nullptr);

private:
    void tell();

    FocusSession &m_session;
    const Settings &m_settings;
    const Store &m_store;
    std::function<QWidget *()> m_window;
};
