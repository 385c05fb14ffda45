/*
 * Stacks the theme picker, the motion toggle and the greeting toggle as titled sections in one
 * column. The toggles read and write their keys through the Settings object handed in, and the
 * picker gets the same object, so the page holds no values of its own and has no save step.
 */
#include "settings/AppearanceSettings.h"

#include "appearance/ThemePicker.h"
#include "settings/Preferences.h"
#include "settings/SettingsControls.h"

#include <QVBoxLayout>

namespace {

constexpr int themePickerMaxWidth = 360;

} // namespace

AppearanceSettings::AppearanceSettings(Settings &settings, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);

    auto *theme = new SettingsSection(tr("Tema"),
                                      tr("Chiaro, scuro, o automatico come il sistema."), this);
    m_themePicker = new ThemePicker(settings, theme);
    m_themePicker->setMaximumWidth(themePickerMaxWidth);
    m_themePicker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // SettingsSection::addWidget() takes no alignment, so the picker goes in through body().
    // Without AlignLeft a card wider than 360 would centre it.
    theme->body()->addWidget(m_themePicker, 0, Qt::AlignLeft);
    column->addWidget(theme);

    auto *motion = new SettingsSection(tr("Movimento"), {}, this);
    motion->addWidget(new SettingToggle(settings, Preferences::bouncyAnimations,
                                        tr("Animazioni con un piccolo rimbalzo"), motion));
    column->addWidget(motion);

    auto *welcome = new SettingsSection(tr("Accoglienza"), {}, this);
    welcome->addWidget(new SettingToggle(settings, Preferences::showGreeting,
                                         tr("Mostra un saluto quando nessuna nota è aperta"),
                                         welcome));
    column->addWidget(welcome);
    column->addStretch(1);
}
