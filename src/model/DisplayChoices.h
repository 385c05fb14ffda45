/*
 * Ties four enums to the raw strings that stand for them in storage and reads the user's choice of
 * each from Settings. A read goes from a settings key to the stored string, through the table's
 * fromRaw, and ends at a fallback when no row fits. Three of the tables also carry Italian labels
 * marked for translation. The raw strings and the keys are a storage format: changing one leaves
 * earlier stored values unrecognised.
 */
#pragma once

// The display choices that stored records and settings name by raw value:
// the paper of the editor, the font design, the order of note lists and the
// mode of the main window.

#include "model/RawValues.h"
#include "platform/Settings.h"

#include <QString>

enum class PaperStyle { Theme, Washi, Ivory, Notepad, Recycled, Kraft, Sumi };
enum class FontStyle { Serif, Rounded, Sans, Mono, Hand, Chalk };
enum class NoteOrder { Modified, Created, Title };
enum class HomeMode { Notes, Dashboard, Canva, Pdf, Home };

// The count in the type is written by hand, so a new style needs an enumerator, a row and a higher
// count together. QT_TRANSLATE_NOOP only marks a label for the translation tools under the context
// "Styles"; Qt finds a translation only under the context it was filed in, so the table's last
// argument has to stay the same word.
inline constexpr RawValueTable<PaperStyle, 7> paperStyles{
        {{
                {PaperStyle::Theme, "theme", QT_TRANSLATE_NOOP("Styles", "Del tema")},
                {PaperStyle::Washi, "washi", QT_TRANSLATE_NOOP("Styles", "Carta di riso")},
                {PaperStyle::Ivory, "ivory", QT_TRANSLATE_NOOP("Styles", "Carta avorio")},
                {PaperStyle::Notepad, "notepad", QT_TRANSLATE_NOOP("Styles", "Blocco giallo")},
                {PaperStyle::Recycled, "recycled", QT_TRANSLATE_NOOP("Styles", "Carta riciclata")},
                {PaperStyle::Kraft, "kraft", QT_TRANSLATE_NOOP("Styles", "Carta kraft")},
                {PaperStyle::Sumi, "sumi", QT_TRANSLATE_NOOP("Styles", "Carta nera")},
        }},
        "Styles"};

inline constexpr RawValueTable<FontStyle, 6> fontStyles{
        {{
                {FontStyle::Serif, "serif", QT_TRANSLATE_NOOP("Styles", "Serif")},
                {FontStyle::Rounded, "rounded", QT_TRANSLATE_NOOP("Styles", "Arrotondato")},
                {FontStyle::Sans, "sans", QT_TRANSLATE_NOOP("Styles", "Classico")},
                {FontStyle::Mono, "mono", QT_TRANSLATE_NOOP("Styles", "Macchina da scrivere")},
                {FontStyle::Hand, "hand", QT_TRANSLATE_NOOP("Styles", "A mano, quaderno")},
                {FontStyle::Chalk, "chalk", QT_TRANSLATE_NOOP("Styles", "A mano, stampatello")},
        }},
        "Styles"};

inline constexpr RawValueTable<NoteOrder, 3> noteOrders{
        {{
                {NoteOrder::Modified, "modified", QT_TRANSLATE_NOOP("Styles", "Ultima modifica")},
                {NoteOrder::Created, "created", QT_TRANSLATE_NOOP("Styles", "Data di creazione")},
                {NoteOrder::Title, "title", QT_TRANSLATE_NOOP("Styles", "Titolo")},
        }},
        "Styles"};

// These rows have no label and the table has no context, so there is no display text to take from
// here.
inline constexpr RawValueTable<HomeMode, 5> homeModes{{{
        {HomeMode::Notes, "notes"},
        {HomeMode::Dashboard, "dashboard"},
        {HomeMode::Canva, "canva"},
        {HomeMode::Pdf, "pdf"},
        {HomeMode::Home, "home"},
}}};

// The display choices kept in the user's settings. A stored string that is
// no raw value reads as the default.
namespace DisplayChoices {

inline const QString noteOrderKey = QStringLiteral("noteOrder");
inline const QString fontStyleKey = QStringLiteral("fontStyle");
inline const QString paperStyleKey = QStringLiteral("paperStyle");
inline const QString homeModeKey = QStringLiteral("homeMode");

// Enum and N are deduced from the table, so a fallback of another enum does not compile. With
// "kraft" stored, paperStyle gives Kraft; with "linen" it gives Washi, since no row has that word.
// Settings is const here: an unknown string is not replaced by the fallback.
template<typename Enum, std::size_t N>
Enum read(const Settings &settings, const QString &key, const RawValueTable<Enum, N> &table,
          Enum fallback)
{
    return table.fromRaw(settings.stringValue(key)).value_or(fallback);
}

inline NoteOrder noteOrder(const Settings &settings)
{
    return read(settings, noteOrderKey, noteOrders, NoteOrder::Modified);
}
inline FontStyle fontStyle(const Settings &settings)
{
    return read(settings, fontStyleKey, fontStyles, FontStyle::Serif);
}
// The fallback is Washi, not the first enumerator Theme; the other three readers fall back to
// their enum's first.
inline PaperStyle paperStyle(const Settings &settings)
{
    return read(settings, paperStyleKey, paperStyles, PaperStyle::Washi);
}
inline HomeMode homeMode(const Settings &settings)
{
    return read(settings, homeModeKey, homeModes, HomeMode::Notes);
}

} // namespace DisplayChoices
