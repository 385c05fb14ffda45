#pragma once

#include "app/UnsavedDocuments.h"
#include "board/BoardContext.h"
#include "model/Identifiers.h"
#include "model/Models.h"
#include "store/NewFolderRequest.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class QMenu;
class QWidget;

// A quotation for the welcome card: the text in the reader's language and
// its author.
struct WelcomeQuote
{
    QString text;
    QString author;
};

// The seven ways the board leaves itself, in this order.
using HomepageActions = BoardActions;

// Builders of the views that the main window, the note windows and the
// settings window host. A view whose builder is empty shows a labelled
// empty page in its place.
struct ShellViews
{
    using IdCallback = std::function<void(const QUuid &)>;

    std::function<QWidget *(QWidget *parent)> sidebar;
    std::function<QWidget *(QWidget *parent)> noteList;
    // One pane or two; without it the detail shows the selected note's
    // editor, or the welcome screen when no note is open.
    std::function<QWidget *(QWidget *parent)> noteDetailArea;
    std::function<QWidget *(const HomepageActions &, QWidget *parent)> homepage;
    std::function<QWidget *(IdCallback open, QWidget *parent)> dashboard;
    std::function<QWidget *(IdCallback openBesideNote, QWidget *parent)> canvaHome;
    std::function<QWidget *(IdCallback openBesideNote, QWidget *parent)> pdfHome;
    // The reader of one imported PDF, as a pane beside a note shows it.
    std::function<QWidget *(const QUuid &pdfID, QWidget *parent)> pdfReader;
    // The editor of one drawing, as a pane beside a note shows it.
    std::function<QWidget *(const QUuid &drawingID, QWidget *parent)> canvaEditor;
    // The menu that arranges the panes, for the item a second pane opens
    // beside.
    std::function<void(QMenu *menu, std::optional<PaneItem> source)> panesMenu;
    std::function<QWidget *(const QUuid &noteID, IdCallback onOpenNote, bool showsToolbar,
                            QWidget *parent)>
            editor;
    // Shows another note in an editor built above; false when it cannot,
    // and a new editor is built instead.
    std::function<bool(QWidget *editor, const QUuid &noteID)> switchEditorNote;
    std::function<QWidget *(QWidget *parent)> settings;
    std::function<QWidget *(QWidget *parent)> feedback;
    // handOverToDelete asks the main window to open the folder delete sheet
    // for the folder shortly after the settings sheet has closed.
    std::function<QWidget *(const QUuid &folderID, IdCallback handOverToDelete, QWidget *parent)>
            folderSettings;
    std::function<QWidget *(const QUuid &folderID, QWidget *parent)> folderDelete;
    std::function<QWidget *(const QUuid &sectionID, QWidget *parent)> sectionDelete;
    std::function<QWidget *(const NewFolderRequest &, QWidget *parent)> newFolder;
    // The deleted notes, shown in a sheet; close dismisses the sheet.
    std::function<QWidget *(std::function<void()> close, QWidget *parent)> trash;
};

// What the shell asks of the subsystems it hosts: the drawing and PDF
// libraries, the exporter, the example content and the quotations. Each
// subsystem fills its entries when it is built in; a command whose service
// is empty is shown disabled and a view whose service is empty leaves its
// slot out.
struct ShellServices
{
    // Canvas library of the store's data folder.
    std::function<void()> createDrawing;
    // The number of drawings, for the sidebar's tile.
    std::function<int()> drawingCount;
    std::function<std::optional<QUuid>()> openDrawing;
    std::function<void(const QUuid &)> setOpenDrawing;
    // Shows the open panel for PDF files, imports the chosen ones and calls
    // back once with the first id imported; not at all when cancelled.
    std::function<void(std::function<void(const QUuid &)>)> importPDF;
    // Exports one note as "pdf", "word", "rtf" or "markdown".
    std::function<void(const QUuid &, const QString &)> exportNote;
    // Exports a folder's subtree, or every note without a folder.
    std::function<void(std::optional<QUuid>)> exportFolder;
    // Exports the notes side by side as Markdown files.
    std::function<void(const QList<QUuid> &)> exportNotes;
    // Imports the notes of the other notes program, asking first.
    std::function<void()> importNotes;
    std::function<void()> addExampleContent;
    // What a first run in an empty library folder starts with: the tutorial
    // library, made with the default section's id and the time of the run.
    std::function<Library(const QUuid &firstSectionID, const QDateTime &now)> firstRunContent;
    // The tags the tutorial notes carry, one per language they exist in.
    std::function<QStringList()> tutorialTags;
    // The quotation of this run.
    std::function<std::optional<WelcomeQuote>()> quote;
    // The kinds of documents besides the library that quitting must not
    // leave unsaved without asking.
    QList<UnsavedDocuments> unsavedDocuments;

    ShellViews views;
};
