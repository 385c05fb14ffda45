// The split panes' state: which item each pane shows, which pane takes the
// next opened note, and the operations that move items between them. Every
// assignment is written to the settings, equal values included.

#include "store/Store.h"

#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/PaneState.h"
#include "store/SplitSettings.h"

namespace {

const QString homeModeKey = QStringLiteral("homeMode");
const QString pdfOpenKey = QStringLiteral("pdf.open");
const QString hideNoteListKey = QStringLiteral("hideNoteList");

// An empty pane is not a note; openNoteInActivePane tests for that case separately.
bool isNote(const std::optional<PaneItem> &item)
{
    return item && item->kind == PaneItem::Kind::Note;
}

// No item removes the key, so an empty pane leaves no old value in the settings.
void writeItem(Settings &settings, const QString &key, const std::optional<PaneItem> &item)
{
    if (item)
        settings.setString(key, item->raw());
    else
        settings.remove(key);
}

} // namespace

bool Store::splitOpen() const
{
    return m_panes->splitOpen;
}

std::optional<PaneItem> Store::splitItem() const
{
    return m_panes->splitItem;
}

std::optional<PaneItem> Store::primaryItem() const
{
    return m_panes->primaryItem;
}

bool Store::splitStacked() const
{
    return m_panes->splitStacked;
}

bool Store::splitSwapped() const
{
    return m_panes->splitSwapped;
}

int Store::activePane() const
{
    return m_panes->activePane;
}

void Store::setSplitOpen(bool open)
{
    m_panes->splitOpen = open;
    m_settings.setBool(SplitSettings::openKey, open);
    Q_EMIT splitOpenChanged();
    // Runs after splitOpen has become false, otherwise the pane would still count as showing the
    // note. The item itself stays set, so reopening finds it.
    if (!open)
        discardBlankLeftInPane(m_panes->splitItem);
}

void Store::setSplitItem(std::optional<PaneItem> item)
{
    // Kept from before the assignment, because the discard below needs the old item while the
    // panes already hold the new one.
    const std::optional<PaneItem> left = m_panes->splitItem;
    m_panes->splitItem = item;
    writeItem(m_settings, SplitSettings::itemKey, item);
    Q_EMIT splitItemChanged();
    discardBlankLeftInPane(left);
}

void Store::setPrimaryItem(std::optional<PaneItem> item)
{
    const std::optional<PaneItem> left = m_panes->primaryItem;
    m_panes->primaryItem = item;
    writeItem(m_settings, SplitSettings::primaryKey, item);
    Q_EMIT primaryItemChanged();
    discardBlankLeftInPane(left);
}

// Call it after the pane state has changed: it asks whether the note is still shown anywhere now.
// Assigning a pane the blank note it already shows therefore keeps that note.
void Store::discardBlankLeftInPane(const std::optional<PaneItem> &left)
{
    if (!isNote(left))
        return;
    const bool stillShown = m_selectedNoteID == left->id || m_panes->primaryItem == left
                            || (m_panes->splitOpen && m_panes->splitItem == left);
    if (stillShown)
        return;
    // As when the selection leaves it: a blank note goes for good.
    const std::optional<Note> found = note(left->id);
    if (found && found->isBlank())
        removeNotes(left->id);
}

void Store::setSplitStacked(bool stacked)
{
    m_panes->splitStacked = stacked;
    m_settings.setBool(SplitSettings::stackedKey, stacked);
    Q_EMIT splitStackedChanged();
}

void Store::setSplitSwapped(bool swapped)
{
    m_panes->splitSwapped = swapped;
    m_settings.setBool(SplitSettings::swappedKey, swapped);
    Q_EMIT splitSwappedChanged();
}

// Pane 0 is the primary one and 1 the split. Unlike the other setters here, this one stores
// nothing in the settings.
void Store::setActivePane(int pane)
{
    m_panes->activePane = pane;
    Q_EMIT activePaneChanged();
}

void Store::openNoteInActivePane(const QUuid &id)
{
    const bool splitIsNoteOrEmpty = !m_panes->splitItem || isNote(m_panes->splitItem);
    // A split pane that is active and empty, or already showing a note, takes the new one; another
    // kind of item is not replaced here.
    if (m_panes->splitOpen && m_panes->activePane == 1 && splitIsNoteOrEmpty) {
        setSplitItem(PaneItem::note(id));
        markViewed(id);
    } else if (m_panes->splitOpen && m_panes->activePane == 0 && m_panes->primaryItem) {
        // The primary pane shows the selected note only while it has no item of its own, so the
        // item is cleared first.
        setPrimaryItem(std::nullopt);
        setSelectedNoteID(id);
    } else if (m_panes->splitOpen && m_panes->primaryItem && !isNote(m_panes->splitItem)) {
        // Reached with pane 1 active and both panes holding something other than a note; the split
        // gives way.
        setSplitItem(PaneItem::note(id));
        setActivePane(1);
        markViewed(id);
    } else {
        // Either the split is closed or the primary pane has no item, so selecting the note is
        // enough to show it.
        setSelectedNoteID(id);
    }
}

void Store::closeSplit()
{
    setSplitOpen(false);
    setActivePane(0);
    if (m_panes->primaryItem) {
        // Shown before it is cleared, since the item is read from the very field that
        // setPrimaryItem empties.
        showFull(*m_panes->primaryItem);
        setPrimaryItem(std::nullopt);
    }
}

void Store::showFull(const PaneItem &item)
{
    switch (item.kind) {
    case PaneItem::Kind::Note:
        setSelectedNoteID(item.id);
        break;
    case PaneItem::Kind::Pdf:
        // The document is stored before the mode, so whoever reads the new mode finds the right
        // one.
        m_settings.setString(pdfOpenKey, LibraryJson::uuidText(item.id));
        m_settings.setString(homeModeKey, QStringLiteral("pdf"));
        break;
    case PaneItem::Kind::Canva:
        Q_EMIT canvasOpenRequested(item.id);
        m_settings.setString(homeModeKey, QStringLiteral("canva"));
        break;
    }
}

// Any pane other than 0 means the split. A note in pane 0 becomes the selection instead of a
// primary item.
void Store::place(const PaneItem &item, int pane)
{
    const bool note = item.kind == PaneItem::Kind::Note;
    if (pane != 0) {
        setSplitItem(item);
    } else if (!note) {
        setPrimaryItem(item);
    } else {
        setPrimaryItem(std::nullopt);
        setSelectedNoteID(item.id);
    }
    if (note)
        markViewed(item.id);
    setActivePane(pane);
}

// Puts the item in the primary pane and opens an empty split beside it. Without a value for
// stacked, the current layout stays.
void Store::splitFrom(const PaneItem &item, std::optional<bool> stacked)
{
    const bool note = item.kind == PaneItem::Kind::Note;
    if (stacked)
        setSplitStacked(*stacked);
    setPrimaryItem(note ? std::nullopt : std::optional<PaneItem>(item));
    if (note)
        setSelectedNoteID(item.id);
    setSplitItem(std::nullopt);
    setSplitSwapped(false);
    setSplitOpen(true);
    // With the split open, empty and active, the next openNoteInActivePane takes its first branch
    // and fills it.
    setActivePane(1);
    if (!note)
        m_settings.setBool(hideNoteListKey, true);
    m_settings.setString(homeModeKey, QStringLiteral("notes"));
}

// The split's item takes over the whole view. The primary item is cleared first, so closeSplit
// finds none to bring back.
void Store::closePrimaryPane()
{
    setPrimaryItem(std::nullopt);
    // Selecting the note before the split is emptied keeps a blank one alive: it still counts as
    // shown when setSplitItem checks.
    if (m_panes->splitItem)
        showFull(*m_panes->splitItem);
    setSplitItem(std::nullopt);
    closeSplit();
}

// Only adds the note, without selecting it or changing the search; the caller puts the returned id
// in a pane. If it is still blank when it leaves there, discardBlankLeftInPane removes it unless
// it is shown elsewhere.
QUuid Store::createNoteForPane()
{
    Note blank;
    blank.id = QUuid::createUuid();
    blank.createdAt = m_clock.now();
    blank.updatedAt = blank.createdAt;
    const QUuid id = blank.id;
    appendNote(std::move(blank));
    return id;
}
