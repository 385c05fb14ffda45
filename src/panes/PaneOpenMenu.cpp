/*
 * Builds the whole menu in one pass from the store and the two libraries. Every entry carries the
 * pane number and what it needs to act, so a choice works after fill has returned, and opening an
 * item goes through PaneActions::open. Notes are grouped once by folder, then walked section by
 * section, so that the submenus follow the store's order of sections and folders while the notes
 * inside go by date.
 */
#include "panes/PaneOpenMenu.h"

#include "appearance/Icons.h"
#include "canvas/CanvaLibrary.h"
#include "panes/PaneActions.h"
#include "pdf/PDFLibrary.h"
#include "store/FolderTree.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QHash>
#include <QMenu>

#include <algorithm>

namespace {

QString openMenuTr(const char *text)
{
    return QCoreApplication::translate("PaneOpenMenu", text);
}

// Newest change first; notes changed at the same moment keep the store's order.
void newestFirst(QList<const Note *> &notes)
{
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Note *a, const Note *b) { return a->updatedAt > b->updatedAt; });
}

// Adds one entry per note in the order given. The entry copies the item and the store's address,
// not the note pointer, so the list may be gone by the time it is chosen; the store must outlive
// the menu.
void addNotes(QMenu &menu, const QList<const Note *> &notes, const PaneContext &context, int pane)
{
    for (const Note *note : notes) {
        const PaneItem item = PaneItem::note(note->id);
        Store *store = &context.store;
        menu.addAction(note->shownTitle(), &menu,
                       [store, pane, item] { PaneActions::open(*store, pane, item); });
    }
}

void addNoteSubmenus(QMenu &notesMenu, const PaneContext &context, int pane)
{
    const Store &store = context.store;
    notesMenu.addSection(openMenuTr("Recenti"));
    QList<const Note *> recent;
    // Must live until addNotes is done, because recent holds pointers into this list.
    const QList<Note> recentNotes = PaneActions::recentNotes(store, 8);
    for (const Note &note : recentNotes)
        recent.append(&note);
    addNotes(notesMenu, recent, context, pane);

    QList<const Note *> inbox;
    QHash<QUuid, QList<const Note *>> byFolder;
    // The groups hold pointers, so nothing may change the store's notes until the submenus are
    // filled. A note that is neither in the Inbox nor in a folder joins no group and can appear
    // only among the recent ones.
    for (const Note &note : store.notes()) {
        if (note.isInbox())
            inbox.append(&note);
        else if (note.folderID)
            byFolder[*note.folderID].append(&note);
    }
    if (!inbox.isEmpty()) {
        newestFirst(inbox);
        addNotes(*notesMenu.addMenu(openMenuTr("Inbox")), inbox, context, pane);
    }
    for (const Notebook &section : store.sortedSections()) {
        const QList<FlatFolder> folders = store.flatFolders(section.id);
        if (folders.isEmpty())
            continue;
        QMenu *sectionMenu = notesMenu.addMenu(PaneOpenMenu::capitalisedWords(section.name));
        for (const FlatFolder &entry : folders) {
            // A folder without notes yields an empty list and is skipped. The list is a copy, so
            // sorting it leaves the group untouched.
            QList<const Note *> notes = byFolder.value(entry.folder.id);
            if (notes.isEmpty())
                continue;
            newestFirst(notes);
            // Folders of a section form one flat menu, with three spaces of indent per level:
            // depth 2 gives six. A parent without notes is left out while its subfolders keep
            // their indent.
            QMenu *folderMenu = sectionMenu->addMenu(QStringLiteral("   ").repeated(entry.depth)
                                                     + entry.folder.name);
            addNotes(*folderMenu, notes, context, pane);
        }
    }
}

} // namespace

namespace PaneOpenMenu {

QIcon icon(const QMenu &menu, const char *symbol)
{
    return Icons::icon(QLatin1String(symbol), menu.palette().color(QPalette::Text));
}

// Lowers every letter that doesn't start a word, so "rOMA antica" becomes "Roma Antica". Only
// white space starts a new word: "l'aquila" gives "L'aquila". Spaces are kept as they are.
QString capitalisedWords(const QString &name)
{
    QString result = name;
    bool wordStart = true;
    for (QChar &c : result) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return result;
}

void fill(QMenu &menu, const PaneContext &context, int pane)
{
    Store *store = &context.store;
    // Captures the store's address and the pane by value; the entries below copy this lambda and
    // run long after fill has ended.
    const auto open = [store, pane](const PaneItem &item) {
        PaneActions::open(*store, pane, item);
    };

    menu.addSection(openMenuTr("Crea"));
    // The note is created when the entry is chosen, not when the menu is filled, and its new id is
    // what gets opened.
    menu.addAction(PaneOpenMenu::icon(menu, "square.and.pencil"), openMenuTr("Nuova nota"), &menu,
                   [store, open] { open(PaneItem::note(store->createNoteForPane())); });
    menu.addAction(PaneOpenMenu::icon(menu, "scribble.variable"), openMenuTr("Nuova lavagna"),
                   &menu, [context, open] { open(PaneItem::canva(context.canva().create())); });
    QAction *import = menu.addAction(PaneOpenMenu::icon(menu, "doc.badge.plus"),
                                     openMenuTr("Importa un PDF…"));
    import->setEnabled(bool(context.views.importPDF));
    // With no import function the entry is disabled and can't trigger, so the empty function is
    // never called. The context is captured by copy, since the caller's reference need not last
    // until the choice; the callback opens each id it is given.
    QObject::connect(import, &QAction::triggered, &menu, [context, open] {
        context.views.importPDF([open](const QUuid &id) { open(PaneItem::pdf(id)); });
    });

    menu.addSection(openMenuTr("Apri"));
    QMenu *notes = menu.addMenu(PaneOpenMenu::icon(menu, "doc.text"), openMenuTr("Note"));
    addNoteSubmenus(*notes, context, pane);

    QMenu *pdfs = menu.addMenu(PaneOpenMenu::icon(menu, "doc.richtext"), openMenuTr("PDF"));
    const QList<PDFItem> pdfItems = context.pdfs().sorted(PDFSort::Opened);
    // An empty list gets one disabled line, so the submenu still opens and tells why there is
    // nothing to choose.
    if (pdfItems.isEmpty())
        pdfs->addAction(openMenuTr("Nessun PDF"))->setEnabled(false);
    for (const PDFItem &pdf : pdfItems) {
        const PaneItem item = PaneItem::pdf(pdf.id);
        pdfs->addAction(pdf.title, pdfs, [open, item] { open(item); });
    }

    QMenu *drawings =
            menu.addMenu(PaneOpenMenu::icon(menu, "scribble.variable"), openMenuTr("Lavagna"));
    const QList<CanvaDoc> docs = context.canva().sorted();
    if (docs.isEmpty())
        drawings->addAction(openMenuTr("Nessun disegno"))->setEnabled(false);
    for (const CanvaDoc &doc : docs) {
        const PaneItem item = PaneItem::canva(doc.id);
        drawings->addAction(doc.title, drawings, [open, item] { open(item); });
    }
}

} // namespace PaneOpenMenu
