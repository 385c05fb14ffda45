#include "app/QtTranslations.h"
#include "richtext/NoteTextView.h"
#include "richtext/RichEditor.h"
#include "richtext/SpellChecker.h"
#include "support/QtPrinters.h"
#include "support/ScriptedTextHost.h"
#include "support/Waits.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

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

// The entries of the menu a right click at a point of the text shows; act,
// when given, chooses one of its actions before the menu closes.
QStringList menuAt(NoteTextView &body, QPoint point,
                   const std::function<void(QMenu &)> &act = nullptr)
{
    QStringList shown;
    bool looked = false;
    QTimer::singleShot(0, [&shown, &act, &looked] {
        looked = true;
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        shown = entries(*menu);
        if (act)
            act(*menu);
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, body.viewport()->mapToGlobal(point));
    QApplication::sendEvent(body.viewport(), &event);
    EXPECT_TRUE(QTest::qWaitFor([&looked] { return looked; }, 5000));
    return shown;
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

    // The file dialog's words: its columns and the kind of a folder.
    QFileSystemModel files;
    EXPECT_EQ(files.headerData(0, Qt::Horizontal).toString(), u"Nome"_s);
    QTemporaryDir folder;
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(folder.path())), u"Cartella"_s);

    QCoreApplication::removeTranslator(translator);
    delete translator;
}

TEST(QtTranslations, TheTextMenuAddsTheNoteItemsAndSuggestionsToTheStandardOnes)
{
    QTranslator *translator = QtTranslations::installItalian();
    ASSERT_NE(translator, nullptr);
    const QStringList standard{"Annulla", "Rifai",   "Taglia",         "Copia",
                               "Incolla", "Elimina", "Seleziona tutto"};
    EditorController controller;
    NoteTextInputs inputs;
    inputs.controller = &controller;
    inputs.spellCheck = true;
    QString created;
    ScriptedTextHost host;
    host.onCreateNote = [&created](const QString &text, std::pair<int, int>) {
        created = text;
    };
    NoteTextView body;
    body.setHost(&host);
    body.resize(600, 300);
    const QString line = u"Nel mezzo del cammin di nostra vita un erorre"_s;
    RichRun run;
    run.text = line;
    RichPara para;
    para.runs = {run};
    body.updateView(RichDoc({para}), inputs);
    body.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&body));
    const auto pointAt = [&body](int position) {
        QTextCursor cursor(body.document());
        cursor.setPosition(position);
        return body.cursorRect(cursor).center() + QPoint(2, 0);
    };
    const auto select = [&body](int from, int to) {
        QTextCursor cursor(body.document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        body.setTextCursor(cursor);
    };

    // With a selection: the two items of the note first, the selection
    // shortened to 30 characters.
    select(0, 40);
    EXPECT_EQ(menuAt(body, pointAt(4)),
              QStringList(
                      {"Collega a una nota…", "Crea una nota con “Nel mezzo del cammin di nostra”"})
                      + standard);
    // The entries that leave the text act once the menu has returned.
    menuAt(body, pointAt(4), [](QMenu &menu) { menu.actions().at(1)->trigger(); });
    ASSERT_EVENTUALLY_EQ(created, line.left(40).trimmed());
    menuAt(body, pointAt(4), [](QMenu &menu) { menu.actions().at(0)->trigger(); });
    ASSERT_EVENTUALLY(controller.linkRequest().has_value());
    EXPECT_EQ(controller.linkRequest()->location, 0);
    EXPECT_EQ(controller.linkRequest()->length, 40);

    // Only spaces selected: the standard menu alone.
    select(3, 4);
    const QStringList plain = menuAt(body, pointAt(1));
    EXPECT_FALSE(plain.contains(u"Collega a una nota…"_s));
    EXPECT_EQ(plain.mid(plain.size() - standard.size()), standard);

    // On a misspelt word: the checker's suggestions come first, and one of
    // them takes the word's place.
    const int wrong = int(line.indexOf(u"erorre"_s));
    select(wrong + 2, wrong + 2);
    const QStringList suggestions = SpellChecker::shared()->suggestions(u"erorre"_s);
    ASSERT_FALSE(suggestions.isEmpty());
    EXPECT_EQ(menuAt(body, pointAt(wrong + 2)), suggestions + standard);
    menuAt(body, pointAt(wrong + 2), [](QMenu &menu) { menu.actions().first()->trigger(); });
    EXPECT_EQ(body.coordinator()->text(), line.left(wrong) + suggestions.first());

    QCoreApplication::removeTranslator(translator);
    delete translator;
}
