/*
 * Gives the sidebar tests a store with a known folder tree and five notes, and on request a live
 * sidebar over it. The constructor fills the store and the folds; showView() then builds the view,
 * and list(), model() and the helpers that use them work only after that. Rows are addressed by
 * key, turned into row numbers by rowOf() and into viewport points by pointIn(), which clicks and
 * drops take.
 */
#pragma once

#include "support/FolderTreeStore.h"

#include "model/DragMime.h"
#include "sidebar/SidebarListView.h"
#include "sidebar/SidebarModel.h"
#include "sidebar/SidebarView.h"
#include "store/Folds.h"
#include "store/Store.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// The folder tree of FolderTreeStore and, on request, the sidebar column
// over it, shown offscreen, with notes in Lavoro (two, one pinned and tagged
// "casa"), Progetti (one), Viaggi (one) and the Inbox (one, tagged "idee").
class SidebarFixture : public FolderTreeStore
{
protected:
    SidebarFixture()
    {
        using namespace fixture;
        // As after a launch, every section starts folded.
        Folds::of(settings).setCollapsed({alfa, beta});
        QList<Note> notes;
        for (int n = 100; n < 105; ++n)
            notes.append(note(n, QStringLiteral("Nota %1").arg(n), at(9)));
        // notes[i] has the id 100 + i, so the tests' id(102) is the note in Progetti.
        notes[0].folderID = lavoro;
        notes[0].pinned = true;
        notes[0].tags = {"casa"};
        notes[1].folderID = lavoro;
        notes[2].folderID = progetti;
        notes[3].folderID = viaggi;
        notes[4].tags = {"idee"};
        store->setNotes(notes);
    }

    Folds &folds() { return Folds::of(settings); }

    static bool sameLibrary(const Library &a, const Library &b)
    {
        return a.folders == b.folders && a.notes == b.notes && a.sections == b.sections
               && a.trash == b.trash;
    }

    // Takes a section or a folder, as both share one set. The set is written back whole; an id not
    // in it changes nothing.
    void unfold(const QUuid &id)
    {
        QSet<QUuid> collapsed = folds().collapsed();
        collapsed.remove(id);
        folds().setCollapsed(collapsed);
    }

    SidebarView &showView()
    {
        // A second call replaces the view, so pointers into the earlier one end here.
        view = std::make_unique<SidebarView>(*store, settings, clock, services);
        view->resize(260, 900);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }

    SidebarListView &list() { return *view->list(); }
    SidebarModel &model() { return *list().sidebarModel(); }

    int rowOf(const QString &key)
    {
        const std::optional<int> row = model().rowOf(key);
        EXPECT_TRUE(row.has_value()) << "no line " << key.toStdString();
        // A missing line fails the test, and -1 is no valid row.
        return row.value_or(-1);
    }
    static QString folderKey(const QUuid &folder)
    {
        return "folder/" + LibraryJson::uuidText(folder);
    }
    static QString sectionKey(const QUuid &section)
    {
        return "section/" + LibraryJson::uuidText(section);
    }
    static QString rowKey(const SidebarItem &item)
    {
        // Only the item is set, which is enough for the key of a row that stands for a selection.
        SidebarEntry entry;
        entry.item = item;
        return entry.key();
    }

    // A point in the line's body, at the given share of its height.
    QPoint pointIn(int row, qreal share = 0.5)
    {
        // Scrolled into sight first, as events outside the viewport would miss the row. Another
        // scroll or resize makes the point stale.
        list().scrollTo(model().index(row));
        const QRect rect = list().visualRect(model().index(row));
        const QRectF body = SidebarDelegate::body(model().entry(row), rect);
        return QPoint(int(body.center().x()), int(body.top() + body.height() * share));
    }

    void click(const QPoint &at) { QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, at); }

    // Drags the mime data over at and drops it; true when the drop was taken.
    bool drop(QMimeData *mime, const QPoint &at)
    {
        QWidget *viewport = list().viewport();
        // Enter, move and drop follow each other as in a real drag.
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &move);
        QDropEvent dropped(at, Qt::MoveAction | Qt::CopyAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &dropped);
        return dropped.isAccepted();
    }
    bool dropPayloads(const QStringList &payloads, const QPoint &at)
    {
        // The events do not own the mime data, so it is kept until the drop is over.
        std::unique_ptr<QMimeData> mime(DragMime::make(payloads));
        return drop(mime.get(), at);
    }

    // Declared before the view, so it is destroyed after it.
    SidebarServices services;
    std::unique_ptr<SidebarView> view;
};
