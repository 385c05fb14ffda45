#pragma once

// The tab "Generale": the start page, the note list, help, the trash and
// the focus timer, each control bound to its settings key.

#include <QWidget>

#include <functional>

class SettingChoice;
class SettingStepper;
class Settings;

class GeneralSettings : public QWidget
{
    Q_OBJECT

public:
    // feedbackButton builds the button that opens the feedback form; the
    // section "Aiuto" is left out without it.
    GeneralSettings(Settings &settings, const std::function<QWidget *(QWidget *)> &feedbackButton,
                    QWidget *parent = nullptr);

    SettingChoice *startPage() const { return m_startPage; }
    SettingChoice *noteOrder() const { return m_noteOrder; }
    SettingChoice *trashDays() const { return m_trashDays; }
    SettingStepper *focusMinutes() const { return m_focusMinutes; }

    // "Durata del timer: 25 min".
    static QString timerText(int minutes);

private:
    SettingChoice *m_startPage;
    SettingChoice *m_noteOrder;
    SettingChoice *m_trashDays;
    SettingStepper *m_focusMinutes;
};
