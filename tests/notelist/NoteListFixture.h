/*
 * Seeds the inherited store with one section, four folders and five notes, and gives tests a real
 * column widget to drive. The widget is built on the first call to view() and then kept for the
 * rest of the test, so whatever a test sets on the store before that call is there when the column
 * is made. The mouse helper turns a note id into a model row, then a point in the list's viewport,
 * then a click.
 */
#pragma once

#include "support/Fixtures.h"
#include "support/StoreOnFolder.h"

#include "appearance/Theme.h"
#include "notelist/NoteCardList.h"
#include "notelist/NoteListModel.h"
#include "notelist/NoteListView.h"
#include "store/Store.h"

#include <QAbstractItemView>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// A small library on a store of its own:
//   folder Casa (colour 3) > Ricette (no colour) > Dolci; folder Lavoro
//   (colour 5) in section Quaderno
// with notes A..E: A and B in Casa (B pinned, tagged "cena"), C in Ricette,
// D in the Inbox, E in Lavoro; A latest, E oldest.
class NoteListFixture : public StandardStoreOnFolder
{
protected:
    // These numbers have to match the ones the constructor gives to section(), folder() and
    // note(), or the ids no longer name the seeded items.
    static inline const QUuid quaderno = fixture::id(1);
    static inline const QUuid casa = fixture::id(10);
    static inline const QUuid ricette = fixture::id(11);
    static inline const QUuid dolci = fixture::id(12);
    static inline const QUuid lavoro = fixture::id(20);
    static inline const QUuid a = fixture::id(100);
    static inline const QUuid b = fixture::id(101);
    static inline const QUuid c = fixture::id(102);
    static inline const QUuid d = fixture::id(103);
    static inline const QUuid e = fixture::id(104);

    NoteListFixture()
    {
        using namespace fixture;
        store->setSections({section(1, "Quaderno", 2)});
        store->setFolders({folder(10, "Casa", {}, quaderno, 3), folder(11, "Ricette", casa, {}, {}),
                           folder(12, "Dolci", ricette, {}, {}),
                           folder(20, "Lavoro", {}, quaderno, 5)});
        QList<Note> notes{note(100, "Alfa", at(14), "il testo di alfa"),
                          note(101, "Beta", at(13), "il testo di beta"), note(102, "Gamma", at(12)),
                          note(103, "Delta", at(11)), note(104, "Epsilon", at(10))};
        // notes[3], Delta, is given no folder, and that is what leaves it in the Inbox.
        notes[0].folderID = casa;
        notes[1].folderID = casa;
        notes[1].pinned = true;
        notes[1].tags = {"cena"};
        notes[2].folderID = ricette;
        notes[4].folderID = lavoro;
        store->setNotes(notes);
        settings.setBool(QStringLiteral("bouncyAnimations"), false);
    }

    // The column, shown offscreen at the main window's width.
    NoteListView &view()
    {
        if (!m_view) {
            NoteListServices services;
            services.openWindow = [this](const QUuid &id) {
                openedWindows.append(id);
            };
            m_view = std::make_unique<NoteListView>(*store, settings, services);
            PaletteEnvironment::set(m_view.get(), Palette::qLight());
            m_view->resize(320, 700);
            m_view->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
        }
        return *m_view;
    }

    QPoint centreOf(const QUuid &noteID)
    {
        // A missing note records a failure without ending the test, so row 0 stands in and the
        // empty optional is not dereferenced. Scrolling comes before visualRect() because the
        // rectangle depends on the scroll position.
        const std::optional<int> row = view().model()->rowOfNote(noteID);
        EXPECT_TRUE(row.has_value());
        const QModelIndex index = view().model()->index(row.value_or(0));
        view().list()->scrollTo(index);
        return view().list()->visualRect(index).center();
    }

    void click(const QUuid &noteID, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(view().list()->viewport(), Qt::LeftButton, modifiers, centreOf(noteID));
    }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view().list(), Qt::Key(key), modifiers);
    }

    QList<QUuid> listed() { return view().model()->noteIDs(); }

    static QString outputFolder()
    {
        const QString folder = qEnvironmentVariable("PLUMORA_TEST_OUTPUT");
        if (!folder.isEmpty())
            QDir().mkpath(folder);
        return folder;
    }

    QList<QUuid> openedWindows;

private:
    // Declared last and so destroyed first, while openedWindows, the store and the settings it was
    // given still exist.
    std::unique_ptr<NoteListView> m_view;
};
