#pragma once

#include "support/Fixtures.h"
#include "support/StoreOnFolder.h"

#include "store/Store.h"

#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A small library on a store of its own:
//   section Alfa (order 0): Lavoro > Progetti > Bozze, Archivio
//   section Beta (order 1): Viaggi
//   outside every section: Sparse
// notes: two in Lavoro, one in Progetti, one in Bozze, one in Viaggi, one
// loose in Alfa and one in the Inbox.
// Sheets are shown in a dialog, as the main window shows them.
class FoldersTest : public StandardStoreOnFolder
{
protected:
    static QUuid id(int n) { return fixture::id(n); }
    static inline const QUuid alfa = fixture::id(1);
    static inline const QUuid beta = fixture::id(2);
    static inline const QUuid lavoro = fixture::id(10);
    static inline const QUuid progetti = fixture::id(11);
    static inline const QUuid bozze = fixture::id(12);
    static inline const QUuid archivio = fixture::id(13);
    static inline const QUuid viaggi = fixture::id(20);
    static inline const QUuid sparse = fixture::id(30);

    FoldersTest()
    {
        using namespace fixture;
        QList<Notebook> sections{section(1, "Alfa", 3), section(2, "Beta", 5)};
        sections[0].order = 0;
        sections[1].order = 1;
        store->setSections(sections);
        store->setFolders(
                {folder(10, "Lavoro", {}, alfa, 1), folder(11, "Progetti", lavoro, {}, {}),
                 folder(12, "Bozze", progetti, {}, 6), folder(13, "Archivio", {}, alfa, 2),
                 folder(20, "Viaggi", {}, beta, 4), folder(30, "Sparse", {}, {}, {})});
        QList<Note> notes;
        for (int n = 100; n < 107; ++n)
            notes.append(note(n, QStringLiteral("Nota %1").arg(n), at(n - 90)));
        notes[0].folderID = lavoro;
        notes[1].folderID = lavoro;
        notes[2].folderID = progetti;
        notes[3].folderID = bozze;
        notes[4].folderID = viaggi;
        notes[5].sectionID = alfa; // loose in Alfa
        store->setNotes(notes);
    }

    // Shows the sheet in a dialog of its own and waits until it is exposed.
    template<typename Sheet>
    Sheet *host(Sheet *sheet)
    {
        dialog = std::make_unique<QDialog>();
        auto *layout = new QVBoxLayout(dialog.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        sheet->setParent(dialog.get());
        layout->addWidget(sheet);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return sheet;
    }

    bool dialogOpen() const { return dialog && dialog->isVisible(); }

    // Presses a key on the widget with the focus in the dialog.
    void press(Qt::Key key, QWidget *target = nullptr)
    {
        QWidget *receiver = target ? target : dialog->focusWidget();
        if (!receiver)
            receiver = dialog.get();
        QTest::keyClick(receiver, key);
    }

    // The entry of the menu, or of one of its submenus, whose text is text.
    static QAction *action(QMenu *menu, const QString &text)
    {
        Q_EMIT menu->aboutToShow();
        for (QAction *entry : menu->actions()) {
            if (entry->text() == text)
                return entry;
            if (QMenu *submenu = entry->menu()) {
                if (QAction *inner = action(submenu, text))
                    return inner;
            }
        }
        return nullptr;
    }

    // The texts of the menu's entries, a divider as "-", a submenu as its
    // title followed by its entries in brackets.
    static QStringList texts(QMenu *menu)
    {
        Q_EMIT menu->aboutToShow();
        QStringList result;
        for (QAction *entry : menu->actions()) {
            if (entry->isSeparator()) {
                result.append(QStringLiteral("-"));
            } else if (QMenu *submenu = entry->menu()) {
                result.append(entry->text() + QStringLiteral(" [")
                              + texts(submenu).join(QStringLiteral("|")) + QStringLiteral("]"));
            } else {
                result.append(entry->text());
            }
        }
        return result;
    }

    // Saves a picture of the dialog under the build folder's test output.
    void saveShot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("PLUMORA_TEST_OUTPUT");
        ASSERT_FALSE(folder.isEmpty()) << "PLUMORA_TEST_OUTPUT is not set";
        ASSERT_TRUE(QDir().mkpath(folder));
        QCoreApplication::processEvents();
        ASSERT_TRUE(dialog->grab().save(QDir(folder).filePath(name)));
    }

    std::unique_ptr<QDialog> dialog;
};
