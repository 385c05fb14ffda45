#include "app/QtTranslations.h"
#include "richtext/NoteTextView.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The entries of a menu as the user reads them: no mnemonic marks, no
// shortcuts.
QStringList entries(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions()) {
        if (!action->isSeparator())
            texts.append(action->text().section(u'\t', 0, 0).remove(u'&'));
    }
    return texts;
}

} // namespace

TEST(QtTranslations, QtsOwnTextsAreItalian)
{
    QTranslator *translator = QtTranslations::installItalian();
    ASSERT_NE(translator, nullptr) << "qtbase_it.qm is missing (Debian: qt6-translations-l10n)";

    // The right-click menu of a note's body.
    NoteTextView body;
    body.setPlainText(QStringLiteral("Una riga da copiare"));
    const std::unique_ptr<QMenu> menu(body.createStandardContextMenu());
    EXPECT_EQ(entries(*menu), (QStringList{"Annulla", "Rifai", "Taglia", "Copia", "Incolla",
                                           "Elimina", "Seleziona tutto"}));

    // Standard buttons of a dialog.
    QDialogButtonBox buttons(QDialogButtonBox::Close | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Close)->text(), QStringLiteral("Chiudi"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annulla"));

    QCoreApplication::removeTranslator(translator);
    delete translator;
}
