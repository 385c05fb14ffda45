#pragma once

// What every view inside the board shares: the store, the settings, the
// clock, the board's selection and the ways the board opens things.

#include "model/Identifiers.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class BoardTally;
class Clock;
class Settings;
class Store;
class QWidget;

// The seven ways the board leaves itself, in this order.
struct BoardActions
{
    std::function<void(const QUuid &)> openNote;
    std::function<void(const SidebarItem &)> openList;
    std::function<void()> openCanva;
    std::function<void()> openPDF;
    std::function<void()> openTodos;
    std::function<void(const QUuid &)> openCanvaDoc;
    std::function<void(const QUuid &)> openPDFDoc;
};

// The board's multi-selection: selection mode and the ids chosen. It holds
// ids, not notes; an id whose note has gone stays until the set is emptied.
class BoardSelection : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool active() const { return m_active; }
    const QSet<QUuid> &ids() const { return m_ids; }
    void setActive(bool active);
    void setIds(QSet<QUuid> ids);
    void toggle(const QUuid &id);
    // Leaves selection mode with nothing selected.
    void end();

Q_SIGNALS:
    void activeChanged();
    void idsChanged();

private:
    bool m_active = false;
    QSet<QUuid> m_ids;
};

// What the quick-look panel lists: a list of the library or the notes with
// open check items.
struct PeekSource
{
    enum class Kind { List, Todos };
    Kind kind = Kind::List;
    SidebarItem item;

    static PeekSource list(const SidebarItem &item) { return {Kind::List, item}; }
    static PeekSource todos() { return {Kind::Todos, {}}; }
    bool operator==(const PeekSource &) const = default;
};

// An open quick-look panel: its source and the note selected in it.
struct HomePeek
{
    PeekSource source;
    std::optional<QUuid> noteID;
    bool operator==(const HomePeek &) const = default;
};

// What the board is given by the program that hosts it.
struct BoardServices
{
    std::function<int()> drawingCount; // zero when empty
    std::function<int()> pdfCount;
    std::function<void()> openSettings;
    // The note editor the quick look embeds; onOpenNote follows a link to
    // another note. Without one the quick look shows no editor.
    std::function<QWidget *(const QUuid &noteID, std::function<void(const QUuid &)> onOpenNote,
                            QWidget *parent)>
            editor;
    // Shows another note, or none (a null id), in an editor editor() built;
    // false when that editor cannot, and a new one is built instead.
    std::function<bool(QWidget *editor, const QUuid &noteID)> switchEditor;
};

struct BoardContext
{
    Store &store;
    Settings &settings;
    Clock &clock;
    BoardSelection &selection;
    // The actions as given, and the ones that open the quick-look panel
    // instead of leaving the board.
    const BoardActions &actions;
    const BoardActions &routed;
    // What the board lists and counts of the notes, kept note by note.
    BoardTally &tally;
};

// The board's three settings.
namespace BoardKeys {
inline const QString detailed = QStringLiteral("home.detailed");
inline const QString collapsed = QStringLiteral("home.collapsed");
inline const QString tourDone = QStringLiteral("tour.bacheca.done");
} // namespace BoardKeys
