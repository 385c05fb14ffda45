#pragma once

// What the split panes work with: the store that holds every pane's item,
// the settings, the clock for relative dates, the drawing and PDF libraries
// of the store's data folder, and the builders of the views a pane shows.

#include "model/Identifiers.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class CanvaLibrary;
class Clock;
class PDFLibrary;
class QWidget;
class Settings;
class Store;

struct PaneViews
{
    using OpenNote = std::function<void(const QUuid &)>;
    // A note's editor with its toolbar; onOpenNote, when set, takes the
    // links followed in it.
    std::function<QWidget *(const QUuid &noteID, OpenNote onOpenNote, QWidget *parent)> editor;
    // Shows another note in an editor built above; false when it cannot,
    // and a new editor is built instead.
    std::function<bool(QWidget *editor, const QUuid &noteID)> switchEditorNote;
    std::function<QWidget *(const QUuid &pdfID, QWidget *parent)> pdfReader;
    std::function<QWidget *(const QUuid &drawingID, QWidget *parent)> canvaEditor;
    // What the single pane shows with no note open.
    std::function<QWidget *(QWidget *parent)> emptyDetail;
    // Asks for PDF files and imports them; calls back once with the first id
    // imported, not at all when cancelled.
    std::function<void(std::function<void(const QUuid &)>)> importPDF;
};

struct PaneContext
{
    Store &store;
    Settings &settings;
    Clock &clock;
    PaneViews views;

    // The shared libraries, pointed at the store's data folder at each call.
    PDFLibrary &pdfs() const;
    CanvaLibrary &canva() const;

    // Whether the note, PDF or drawing is still there.
    bool exists(const PaneItem &item) const;
    // The title a pane header gives the item.
    QString title(const std::optional<PaneItem> &item) const;
};
