#pragma once

class QTranslator;

// Qt's own texts (the context menus of text fields, the standard buttons of
// dialogs) in Italian like the rest of the interface, from the catalogues
// installed with Qt (Debian's qt6-translations-l10n).
namespace QtTranslations {

// Loads Qt's Italian catalogue and installs it on the running application,
// which owns it, with the few texts of Qt's dialogs the catalogue lacks (the
// file dialog's "Folder"). Returns the translator, or nothing when the catalogue is not
// installed: the log says so and Qt's texts stay in English.
QTranslator *installItalian();

} // namespace QtTranslations
