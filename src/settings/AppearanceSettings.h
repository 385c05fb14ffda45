#pragma once

// The tab "Aspetto": the theme, the springy motion and the greeting.

#include <QWidget>

class Settings;
class ThemePicker;

class AppearanceSettings : public QWidget
{
    Q_OBJECT

public:
    explicit AppearanceSettings(Settings &settings, QWidget *parent = nullptr);

    ThemePicker *themePicker() const { return m_themePicker; }

private:
    ThemePicker *m_themePicker;
};
