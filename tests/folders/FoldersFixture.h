#pragma once

#include "support/FolderTreeStore.h"

#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The folder tree of FolderTreeStore with notes: two in Lavoro, one in
// Progetti, one in Bozze, one in Viaggi, one loose in Alfa and one in the
// Inbox. Sheets are shown in a dialog, as the main window shows them.
class FoldersTest : public FolderTreeStore
{
protected:
    FoldersTest()
    {
        using namespace fixture;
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

    // Tab goes round the dialog's controls once, from the field back to it;
    // false when it never comes back.
    bool tabRound(QWidget *field)
    {
        field->setFocus(Qt::TabFocusReason);
        for (int presses = 0; presses < 40; ++presses) {
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
            if (field->hasFocus())
                return presses > 0;
        }
        return false;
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
