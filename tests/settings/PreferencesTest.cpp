// The settings keys the window writes, their defaults, and the controls of
// the tabs "Generale", "Aspetto" and "Scrittura" bound to them.

#include "settings/Preferences.h"
#include "settings/AppearanceSettings.h"
#include "settings/GeneralSettings.h"
#include "settings/SettingsControls.h"
#include "settings/WritingSettings.h"

#include "appearance/ThemePicker.h"
#include "appearance/Typography.h"
#include "platform/Settings.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLayout>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Records every key written, in order.
class RecordingBackend : public MemorySettingsBackend
{
public:
    // The list stays the caller's: only the pointer is kept, so the list has to outlive this
    // backend.
    explicit RecordingBackend(QStringList *written)
        : m_written(written)
    { }
    // Logs the key before handing the value on and doesn't compare it with the stored one, so a
    // write that changes nothing still leaves an entry.
    void setValue(const QString &key, const QJsonValue &value) override
    {
        m_written->append(key);
        MemorySettingsBackend::setValue(key, value);
    }

private:
    QStringList *m_written;
};

// QJsonDocument holds only an array or an object, so the value is wrapped in an array: 30 prints
// as [30] and "serif" as ["serif"]. Text and numbers stay distinct, and a failed comparison shows
// readable JSON.
QString show(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

class PreferencesTest : public ::testing::Test
{
protected:
    // Declared before the settings on purpose: members are built in this order and destroyed in
    // reverse, so the list exists for as long as the backend writes to it.
    QStringList written;
    Settings settings{std::make_unique<RecordingBackend>(&written)};
};

template<typename Widget>
QList<SettingToggle *> togglesOf(const Widget &tab)
{
    // The type of the tab depends on the template parameter, so the compiler needs the word
    // "template" to read what follows as template arguments. The search goes down through all
    // nested widgets.
    return tab.template findChildren<SettingToggle *>();
}

// Finds a toggle by the exact text of its check box, accents and punctuation included, and gives
// null if there is none.
SettingToggle *toggleFor(const QWidget &tab, const QString &text)
{
    for (SettingToggle *toggle : tab.findChildren<SettingToggle *>()) {
        if (toggle->box()->text() == text)
            return toggle;
    }
    return nullptr;
}

} // namespace

TEST_F(PreferencesTest, EveryKeyHasItsDefault)
{
    // Twenty rows, ten of them writing keys. The values carry their JSON type, so a default of
    // "30" in place of 30 would fail.
    const std::pair<const char *, QJsonValue> expected[] = {
            {"startPage", "homepage"}, {"noteOrder", "modified"}, {"confirmDelete", true},
            {"trashDays", 30},         {"focusMinutes", 25},      {"focusVignette", true},
            {"compactList", false},    {"showGreeting", true},    {"bouncyAnimations", true},
            {"themeID", "auto"},       {"fontStyle", "serif"},    {"paperStyle", "washi"},
            {"editorFontSize", 16},    {"lineSpacing", 6},        {"editorWidth", 720},
            {"showWordCount", true},   {"showPreview", true},     {"autoList", true},
            {"linkTrigger", true},     {"spellCheck", true},
    };
    for (const auto &[key, fallback] : expected)
        EXPECT_EQ(show(Preferences::fallback(QLatin1String(key))), show(fallback)) << key;
    // The loop can't notice a preference that the table lacks. Comparing the sizes of the three
    // groups with the table does, so a new preference needs a row here too.
    EXPECT_EQ(Preferences::general().size() + Preferences::appearance().size()
                      + Preferences::writing().size(),
              qsizetype(std::size(expected)));
    // A key outside the three groups has no default and yields undefined, not null or zero.
    EXPECT_TRUE(Preferences::fallback("homeMode").isUndefined());

    // An absent key, or one of another type, reads as its default.
    EXPECT_EQ(Preferences::integer(settings, Preferences::trashDays), 30);
    // Text under an integer key must not be converted to 0 or passed on: the read falls back to
    // 30.
    settings.setString(Preferences::trashDays, "trenta");
    EXPECT_EQ(Preferences::integer(settings, Preferences::trashDays), 30);
    // Zero is a proper stored value and must not be mistaken for a missing one, which would bring
    // back 30.
    settings.setInt(Preferences::trashDays, 0);
    EXPECT_EQ(Preferences::integer(settings, Preferences::trashDays), 0);
}

TEST_F(PreferencesTest, ResetWritesExactlyTheTenWritingKeys)
{
    // Four writing keys are moved off their defaults, then three keys from the other groups, so
    // the test sees both what a reset restores and what it leaves alone.
    settings.setString(Preferences::fontStyle, "mono");
    settings.setString(Preferences::paperStyle, "kraft");
    settings.setDouble(Preferences::editorFontSize, 21);
    settings.setBool(Preferences::spellCheck, false);
    settings.setBool(Preferences::compactList, true);
    settings.setBool(Preferences::confirmDelete, false);
    settings.setString(Preferences::themeID, "dark");
    // Drops the entries of the setup above. The tab is built after this, so a write made while
    // building it would show up in the comparison as well.
    written.clear();

    WritingSettings tab(settings);
    tab.resetButton()->click();

    QStringList keys;
    for (const Preference &preference : Preferences::writing())
        keys.append(preference.key);
    // Comparing whole lists checks three things at once: no key is left out, none is written
    // twice, and the order is that of the writing group.
    EXPECT_EQ(written, keys) << "every key is stored, those already at their default too";
    for (const Preference &preference : Preferences::writing())
        EXPECT_EQ(show(settings.value(preference.key)), show(preference.fallback))
                << preference.key.toStdString();
    // These three still hold the values from the setup, each different from its default, so a
    // reset that went too far would be seen.
    EXPECT_TRUE(settings.boolValue(Preferences::compactList));
    EXPECT_FALSE(settings.boolValue(Preferences::confirmDelete));
    EXPECT_EQ(settings.stringValue(Preferences::themeID), "dark");

    // From empty settings too, all ten are stored.
    Settings empty(std::make_unique<MemorySettingsBackend>());
    // Reading values would prove nothing here, as an absent key also reads as its default. Hence
    // the check with contains, which asks whether the key is stored.
    Preferences::resetWriting(empty);
    for (const Preference &preference : Preferences::writing())
        EXPECT_TRUE(empty.contains(preference.key)) << preference.key.toStdString();
}

TEST_F(PreferencesTest, GeneralTabShowsTheDefaultsAndStoresEachChoice)
{
    GeneralSettings tab(settings, {});
    EXPECT_EQ(tab.startPage()->currentIndex(), 0) << "Bacheca";
    EXPECT_EQ(tab.noteOrder()->popUp()->currentText(), "Ultima modifica");
    EXPECT_EQ(tab.trashDays()->popUp()->currentText(), "30 giorni");
    EXPECT_EQ(tab.focusMinutes()->text(), "Durata del timer: 25 min");
    // Asserted first, since the next lookup is dereferenced straight away.
    ASSERT_NE(toggleFor(tab, "Elenco compatto (righe più basse, senza anteprima)"), nullptr);
    EXPECT_FALSE(toggleFor(tab, "Elenco compatto (righe più basse, senza anteprima)")
                         ->box()
                         ->isChecked());
    EXPECT_TRUE(toggleFor(tab, "Chiedi conferma prima di eliminare")->box()->isChecked());
    EXPECT_TRUE(toggleFor(tab, "Sfumatura ai bordi in modalità focus")->box()->isChecked());
    // Filling the controls from the settings must not be taken for a choice by the user, or
    // opening the tab would store the defaults.
    EXPECT_TRUE(written.isEmpty()) << "showing the tab writes nothing";

    tab.startPage()->segments().at(1)->click();
    EXPECT_EQ(settings.stringValue(Preferences::startPage), "notes");
    tab.noteOrder()->choose(2);
    EXPECT_EQ(settings.stringValue(Preferences::noteOrder), "title");
    // The fourth entry, "Mai", is stored as the number 0. The raw value is compared, so its type
    // counts too.
    tab.trashDays()->choose(3);
    EXPECT_EQ(settings.value(Preferences::trashDays), QJsonValue(0)) << "Mai";
    toggleFor(tab, "Chiedi conferma prima di eliminare")->box()->click();
    EXPECT_EQ(settings.value(Preferences::confirmDelete), QJsonValue(false));

    // A change made elsewhere shows at once.
    settings.setString(Preferences::noteOrder, "created");
    EXPECT_EQ(tab.noteOrder()->popUp()->currentText(), "Data di creazione");
    settings.setInt(Preferences::trashDays, 90);
    EXPECT_EQ(tab.trashDays()->popUp()->currentText(), "90 giorni");
    // The page was "notes" since the click above, so the control has to move from segment 1 back
    // to 0.
    settings.setString(Preferences::startPage, "homepage");
    EXPECT_EQ(tab.startPage()->currentIndex(), 0);
}

// Readers meet each drop-down by its label with its choice as the value,
// and the stepper's buttons by what they change.
TEST_F(PreferencesTest, GeneralTabControlsAreNamedByWhatTheyChange)
{
    GeneralSettings tab(settings, {});
    const struct
    {
        QComboBox *box;
        QString name;
        QString value;
    } boxes[] = {
            {tab.noteOrder()->popUp(), QStringLiteral("Ordina per"),
             QStringLiteral("Ultima modifica")},
            {tab.trashDays()->popUp(), QStringLiteral("Svuota da solo dopo"),
             QStringLiteral("30 giorni")},
    };
    for (const auto &row : boxes) {
        // Asks the accessibility interface, the one a screen reader uses, so the test covers what
        // is announced and not just a property of the widget.
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(row.box);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->role(), QAccessible::ComboBox);
        EXPECT_EQ(box->text(QAccessible::Name), row.name);
        EXPECT_EQ(box->text(QAccessible::Value), row.value);
    }
    EXPECT_EQ(tab.focusMinutes()->minus()->accessibleName(),
              QStringLiteral("Diminuisci la durata del timer"));
    EXPECT_EQ(tab.focusMinutes()->plus()->accessibleName(),
              QStringLiteral("Aumenta la durata del timer"));
}

TEST_F(PreferencesTest, TheTimerStepperStaysWithinItsRange)
{
    GeneralSettings tab(settings, {});
    SettingStepper *stepper = tab.focusMinutes();
    // A click moves by 5 and the result is kept within 1 to 240: 5 - 5 = 0 becomes 1, 237 + 5 =
    // 242 becomes 240, and 300 - 5 = 295 becomes 240. Values aren't rounded to multiples of 5, as
    // 7 - 5 = 2 shows.
    const struct
    {
        // Empty means that the key is removed, so the step starts from the default of 25 and gives
        // 30 or 20.
        std::optional<int> stored;
        bool plus;
        int expected;
    } cases[] = {
            {std::nullopt, true, 30}, {std::nullopt, false, 20}, {1, false, 1},    {5, false, 1},
            {120, true, 125},         {240, true, 240},          {237, true, 240}, {7, false, 2},
            {300, false, 240},
    };
    // One stepper serves all rows. Each click must therefore start from the value just stored, not
    // from the result of the row before.
    for (const auto &row : cases) {
        if (row.stored)
            settings.setInt(Preferences::focusMinutes, *row.stored);
        else
            settings.remove(Preferences::focusMinutes);
        (row.plus ? stepper->plus() : stepper->minus())->click();
        // In a failure message, -1 stands for an absent key.
        EXPECT_EQ(Preferences::integer(settings, Preferences::focusMinutes), row.expected)
                << row.stored.value_or(-1) << (row.plus ? " +" : " -");
        EXPECT_EQ(stepper->text(), GeneralSettings::timerText(row.expected));
    }
}

TEST_F(PreferencesTest, TheTimerStepperButtonsStayInPlaceAcrossTheRange)
{
    GeneralSettings tab(settings, {});
    tab.resize(600, 500);
    tab.show();
    SettingStepper *stepper = tab.focusMinutes();
    // A new text may leave a layout pass pending. Activating the layout and delivering posted
    // events settles it before the geometry is read. The position is mapped to the tab, because a
    // button's own position is relative to its direct parent.
    const auto placeOf = [&tab](QWidget *button) {
        tab.layout()->activate();
        QCoreApplication::sendPostedEvents();
        return QRect(button->mapTo(&tab, QPoint()), button->size());
    };
    settings.setInt(Preferences::focusMinutes, 1);
    const QRect minus = placeOf(stepper->minus());
    const QRect plus = placeOf(stepper->plus());
    // These values give one, two and three digits, and so labels of different widths, compared
    // with the places measured at 1.
    for (const int value : {5, 95, 100, 240}) {
        settings.setInt(Preferences::focusMinutes, value);
        EXPECT_EQ(placeOf(stepper->minus()), minus) << value;
        EXPECT_EQ(placeOf(stepper->plus()), plus) << value;
        // Shows that the label did change, so the buttons weren't still merely because nothing was
        // redrawn.
        EXPECT_EQ(stepper->text(), GeneralSettings::timerText(value));
    }
}

TEST_F(PreferencesTest, AppearanceTabHostsThePickerAndTwoToggles)
{
    AppearanceSettings tab(settings);
    ASSERT_NE(tab.themePicker(), nullptr);
    EXPECT_EQ(ThemePicker::current(settings), "auto");
    SettingToggle *bouncy = toggleFor(tab, "Animazioni con un piccolo rimbalzo");
    SettingToggle *greeting = toggleFor(tab, "Mostra un saluto quando nessuna nota è aperta");
    ASSERT_NE(bouncy, nullptr);
    ASSERT_NE(greeting, nullptr);
    EXPECT_TRUE(bouncy->box()->isChecked());
    EXPECT_TRUE(greeting->box()->isChecked());

    greeting->box()->click();
    EXPECT_EQ(settings.value(Preferences::showGreeting), QJsonValue(false));
    bouncy->box()->click();
    EXPECT_EQ(settings.value(Preferences::bouncyAnimations), QJsonValue(false));
    // The log holds two entries, in click order, so neither building the tab nor asking for the
    // current theme wrote anything. The extra parentheses keep the macro from splitting the braced
    // list at its comma.
    EXPECT_EQ(written, (QStringList{"showGreeting", "bouncyAnimations"}));
}

TEST_F(PreferencesTest, WritingTabShowsTheDefaultsAndFollowsChanges)
{
    WritingSettings tab(settings);
    // Generic, so that it takes the font cards and the paper cards alike. It collects the names of
    // all selected cards, so comparing with a list of one name also proves that no second card is
    // marked.
    const auto marked = [](const auto &cards) {
        QStringList names;
        for (const auto *card : cards) {
            if (card->isSelected())
                names.append(card->text());
        }
        return names;
    };
    EXPECT_EQ(marked(tab.fontCards()), QStringList{"Serif"});
    EXPECT_EQ(marked(tab.paperCards()), QStringList{"Carta di riso"});
    // Asserted, because the lines below index the sliders: 0 is the font size, 1 the line spacing
    // and 2 the editor width.
    ASSERT_EQ(tab.sliders().size(), 3);
    EXPECT_EQ(tab.sliders()[0]->valueText(), "16 pt");
    EXPECT_EQ(tab.sliders()[1]->valueText(), "6");
    EXPECT_EQ(tab.sliders()[2]->valueText(), "720 px");
    EXPECT_EQ(togglesOf(tab).size(), 5);
    for (SettingToggle *toggle : togglesOf(tab))
        EXPECT_TRUE(toggle->box()->isChecked()) << toggle->box()->text().toStdString();

    tab.fontCards()[3]->click();
    EXPECT_EQ(settings.stringValue(Preferences::fontStyle), "mono");
    EXPECT_EQ(marked(tab.fontCards()), QStringList{"Macchina da scrivere"});
    // Only the families are compared, so the size and weight passed here don't affect the result.
    EXPECT_EQ(tab.sample()->sampleFont().family(),
              Typography::cozy(16, QFont::Normal, FontStyle::Mono).family());
    tab.paperCards()[4]->click();
    EXPECT_EQ(settings.stringValue(Preferences::paperStyle), "kraft");
    EXPECT_EQ(marked(tab.paperCards()), QStringList{"Carta kraft"});

    // Values written elsewhere, whole or not.
    settings.setDouble(Preferences::editorFontSize, 16.5);
    EXPECT_EQ(tab.sliders()[0]->valueText(), "16 pt");
    settings.setDouble(Preferences::lineSpacing, 9);
    EXPECT_EQ(tab.sliders()[1]->valueText(), "9");
    EXPECT_EQ(tab.sample()->lineSpacing(), 9);
    // A stored paper without a card must clear the old mark, not leave "Carta kraft" selected.
    settings.setString(Preferences::paperStyle, "theme");
    EXPECT_TRUE(marked(tab.paperCards()).isEmpty()) << "the theme's paper is no card";

    // Moving a slider stores the step it lands on.
    tab.sliders()[2]->slider()->setValue(3);
    EXPECT_EQ(settings.doubleValue(Preferences::editorWidth), 580);
    EXPECT_EQ(tab.sliders()[2]->valueText(), "580 px");
}

TEST(SliderRowText, ShowsTheIntegerPart)
{
    // The fraction is cut off, not rounded: 16.99 gives 16 and 1099.9 gives 1099. The unit brings
    // its own leading space, so an empty unit leaves the bare number.
    const std::tuple<double, const char *, const char *> cases[] = {
            {16, " pt", "16 pt"}, {16.5, " pt", "16 pt"}, {16.99, " pt", "16 pt"},    {0, "", "0"},
            {13.9, "", "13"},     {720, " px", "720 px"}, {1099.9, " px", "1099 px"},
    };
    for (const auto &[value, unit, text] : cases)
        EXPECT_EQ(SliderRow::wholeNumber(value, QLatin1String(unit)), QLatin1String(text)) << value;
}
