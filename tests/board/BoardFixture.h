#pragma once

// The board's tests share this library and a board shown over it.

#include "support/Fixtures.h"
#include "support/StoreOnFolder.h"

#include "appearance/Theme.h"
#include "board/BoardNoteRow.h"
#include "board/HomepageView.h"
#include "store/Store.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A library of two sections (Quaderno with Casa > Ricette and Lavoro, and an
// empty Archivio), one folder outside every section, and notes: Alfa and
// Beta in Casa (Beta pinned, tagged "cena"), Gamma in Ricette with an open
// check item, Delta and Eta in the Inbox; Alfa latest.
class BoardFixture : public StandardStoreOnFolder
{
protected:
    static inline const QUuid quaderno = fixture::id(1);
    static inline const QUuid archivio = fixture::id(2);
    static inline const QUuid casa = fixture::id(10);
    static inline const QUuid ricette = fixture::id(11);
    static inline const QUuid lavoro = fixture::id(20);
    static inline const QUuid sciolta = fixture::id(30);
    static inline const QUuid alfa = fixture::id(100);
    static inline const QUuid beta = fixture::id(101);
    static inline const QUuid gamma = fixture::id(102);
    static inline const QUuid delta = fixture::id(103);
    static inline const QUuid eta = fixture::id(104);

    BoardFixture()
    {
        using namespace fixture;
        clock.setNow(QDateTime(QDate(2025, 3, 1), QTime(15, 0), Qt::UTC));
        store->setSections({section(1, "QUADERNO", 2), section(2, "ARCHIVIO", 6)});
        store->setFolders({folder(10, "Casa", {}, quaderno, 3), folder(11, "Ricette", casa, {}, {}),
                           folder(20, "Lavoro", {}, quaderno, 5), folder(30, "Sciolta")});
        QList<Note> notes{note(100, "Alfa", at(14), "il testo di alfa"),
                          note(101, "Beta", at(13), "il testo di beta"),
                          note(102, "Gamma", at(12), "- [ ] da comprare"),
                          note(103, "Delta", at(11)), note(104, "Eta", at(10))};
        notes[0].folderID = casa;
        notes[1].folderID = casa;
        notes[1].pinned = true;
        notes[1].tags = {"cena"};
        notes[2].folderID = ricette;
        store->setNotes(notes);
        settings.setBool(QStringLiteral("bouncyAnimations"), false);
        settings.setBool(BoardKeys::tourDone, true);
    }

    // Adds count notes, every third titled "Spesa n" and the others
    // "Lista n": enough for a search that looks through them in steps.
    void addManyNotes(int count)
    {
        QList<Note> notes = store->notes();
        for (int i = 0; i < count; ++i) {
            const QString title =
                    i % 3 ? QStringLiteral("Lista %1").arg(i) : QStringLiteral("Spesa %1").arg(i);
            notes.append(fixture::note(1000 + i, title, fixture::at(9, i % 60)));
        }
        store->setNotes(notes);
    }

    HomepageView &board()
    {
        if (!m_board) {
            BoardActions actions;
            actions.openNote = [this](const QUuid &id) {
                left.append("note:" + LibraryJson::uuidText(id));
            };
            actions.openList = [this](const SidebarItem &) {
                left.append("list");
            };
            actions.openCanva = [this] {
                left.append("canva");
            };
            actions.openPDF = [this] {
                left.append("pdf");
            };
            actions.openTodos = [this] {
                left.append("todos");
            };
            BoardServices services;
            services.drawingCount = [] {
                return 3;
            };
            // A stand-in for the note editor that records what it was built
            // for and keeps the way it follows links.
            services.editor = [this](const QUuid &id, std::function<void(const QUuid &)> onOpen,
                                     QWidget *parent) -> QWidget * {
                editorsBuilt.append(id);
                linksReadyAtEditor.append(store->linksReady());
                followLink = std::move(onOpen);
                auto *editor = new QLabel(QStringLiteral("Editor di ") + LibraryJson::uuidText(id),
                                          parent);
                editor->setObjectName(QStringLiteral("editor"));
                return editor;
            };
            // Switching the stand-in to another note, when a test allows it.
            services.switchEditor = [this](QWidget *editor, const QUuid &id) {
                if (!switchEditor)
                    return false;
                editorsSwitched.append(id);
                static_cast<QLabel *>(editor)->setText(QStringLiteral("Editor di ")
                                                       + LibraryJson::uuidText(id));
                return switchEditor;
            };
            m_board = std::make_unique<HomepageView>(*store, settings, clock, actions, services);
            PaletteEnvironment::set(m_board.get(), Palette::qLight());
            m_board->resize(1180, 1400);
            m_board->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_board.get()));
            m_board->flush();
        }
        return *m_board;
    }

    // Saves a picture of the board, or of one of its parts, to the folder
    // for pictures, when there is one.
    void saveShot(const QString &name, QWidget *part = nullptr)
    {
        const QString folder = qEnvironmentVariable("PLUMORA_TEST_OUTPUT");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        board().flush();
        QCoreApplication::processEvents();
        QWidget *shown = part ? part : &board();
        EXPECT_TRUE(shown->grab().save(folder + "/" + name + ".png"));
    }

    // Shows the board in each of its four looks (detailed and compact, in the
    // light and the dark palette) and calls shoot with the look's name, such
    // as "detailed-dark"; after each palette's two looks it calls
    // afterPalette, when given, with the palette's name.
    void inEveryLook(const std::function<void(const QString &look)> &shoot,
                     const std::function<void(const QString &palette)> &afterPalette = {})
    {
        for (const bool dark : {false, true}) {
            for (const bool detailed : {true, false}) {
                settings.setBool(BoardKeys::detailed, detailed);
                PaletteEnvironment::set(&board(), dark ? Palette::qDark() : Palette::qLight());
                board().flush();
                shoot(QStringLiteral("%1-%2").arg(detailed ? "detailed" : "compact",
                                                  dark ? "dark" : "light"));
            }
            if (afterPalette)
                afterPalette(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        }
    }

    static QStringList titles(const QList<BoardNoteRow *> &rows)
    {
        QStringList out;
        for (const BoardNoteRow *row : rows)
            out.append(row->note().displayTitle());
        return out;
    }

    QStringList left;
    QList<QUuid> editorsBuilt;
    // Whether the store's link index was ready as each editor was built.
    QList<bool> linksReadyAtEditor;
    bool switchEditor = false;
    QList<QUuid> editorsSwitched; // a null id: switched to no note
    std::function<void(const QUuid &)> followLink;
    std::unique_ptr<HomepageView> m_board;
};
