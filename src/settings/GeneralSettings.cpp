/*
 * Builds the general tab as a column of titled sections whose controls are bound to Settings by
 * key. The constructor does all the wiring; afterwards the controls read and write their settings
 * on their own, and the stored pointers serve only the accessors.
 */
#include "settings/GeneralSettings.h"

#include "model/DisplayChoices.h"
#include "settings/Preferences.h"
#include "settings/SettingsControls.h"

#include <QVBoxLayout>

GeneralSettings::GeneralSettings(Settings &settings,
                                 const std::function<QWidget *(QWidget *)> &feedbackButton,
                                 QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);

    auto *opening = new SettingsSection(tr("All'apertura"), {}, this);
    // Each item pairs a translated text with the value that is stored, so the wording can change
    // without touching saved settings.
    m_startPage = new SettingChoice(
            settings, Preferences::startPage, tr("Mostra"),
            {{tr("Bacheca"), Preferences::homepageStart}, {tr("Note"), Preferences::notesStart}},
            SettingChoice::Look::Segments, opening);
    opening->addWidget(m_startPage);
    column->addWidget(opening);

    auto *list = new SettingsSection(tr("Elenco delle note"), {}, this);
    QList<SettingChoice::Item> orders;
    // The list follows noteOrders.all(): label() gives the shown text and raw() the stored value,
    // so a new order appears here without a change to this page.
    for (NoteOrder order : noteOrders.all())
        orders.append({noteOrders.label(order), noteOrders.raw(order)});
    m_noteOrder = new SettingChoice(settings, Preferences::noteOrder, tr("Ordina per"), orders,
                                    SettingChoice::Look::PopUp, list);
    list->addWidget(m_noteOrder);
    list->addWidget(new SettingToggle(settings, Preferences::compactList,
                                      tr("Elenco compatto (righe più basse, senza anteprima)"),
                                      list));
    list->addWidget(new SettingToggle(settings, Preferences::confirmDelete,
                                      tr("Chiedi conferma prima di eliminare"), list));
    column->addWidget(list);

    // The function is called only here and is not kept, so the reference need not outlive the
    // constructor. An empty function leaves out the whole section, not just its button.
    if (feedbackButton) {
        auto *help = new SettingsSection(tr("Aiuto"), {}, this);
        auto *row = new QHBoxLayout;
        row->addWidget(feedbackButton(help));
        // The stretch takes up the spare width, so the button is not pulled across the card.
        row->addStretch(1);
        help->body()->addLayout(row);
        column->addWidget(help);
    }

    auto *trash = new SettingsSection(
            tr("Cestino"),
            tr("Le note eliminate restano in “Eliminate di recente” per questo tempo."), this);
    // The values are stored as numbers, with 0 standing for "Mai". A stored number that is not in
    // the list, such as 14, leaves the menu without a choice until the user picks one.
    m_trashDays = new SettingChoice(
            settings, Preferences::trashDays, tr("Svuota da solo dopo"),
            {{tr("7 giorni"), 7}, {tr("30 giorni"), 30}, {tr("90 giorni"), 90}, {tr("Mai"), 0}},
            SettingChoice::Look::PopUp, trash);
    trash->addWidget(m_trashDays);
    column->addWidget(trash);

    auto *focus = new SettingsSection(tr("Concentrazione"),
                                      tr("Il timer nella barra della nota parte da questa durata."),
                                      this);
    // The stepper calls timerText() for every minute from the minimum to the maximum to size its
    // label, so that function has to stay cheap and free of side effects.
    m_focusMinutes =
            new SettingStepper(settings, Preferences::focusMinutes, Preferences::focusMinutesMin,
                               Preferences::focusMinutesMax, Preferences::focusMinutesStep,
                               &GeneralSettings::timerText, tr("la durata del timer"), focus);
    focus->addWidget(m_focusMinutes);
    focus->addWidget(new SettingToggle(settings, Preferences::focusVignette,
                                       tr("Sfumatura ai bordi in modalità focus"), focus));
    column->addWidget(focus);
    column->addStretch(1);
}

QString GeneralSettings::timerText(int minutes)
{
    return tr("Durata del timer: %1 min").arg(minutes);
}
