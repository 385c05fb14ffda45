// The handling that runs on every change of the selected note, the recently
// viewed notes and the way home.

#include "store/Store.h"

#include "platform/Settings.h"
#include "store/PaneState.h"
#include "store/SplitSettings.h"

#include <QJsonArray>

namespace {

const QString recentViewedKey = QStringLiteral("recentViewed");
const QString selectionHomeModeKey = QStringLiteral("homeMode");
const QString lastNoteKey = QStringLiteral("lastNoteID");

} // namespace

void Store::restoreViewState()
{
    m_recentViewed.clear();
    for (const QString &text : m_settings.stringList(recentViewedKey)) {
        if (const std::optional<QUuid> id = LibraryJson::parseUuid(text))
            m_recentViewed.append(*id);
    }
    const SplitSettings split = SplitSettings::read(m_settings);
    m_panes->splitOpen = split.open;
    m_panes->splitItem = split.item;
    m_panes->primaryItem = split.primary;
    m_panes->splitStacked = split.stacked;
    m_panes->splitSwapped = split.swapped;
}

void Store::selectionChanged(std::optional<QUuid> previous, std::optional<QUuid> current)
{
    if (previous && previous != current) {
        const std::optional<Note> left = note(*previous);
        if (left && left->isBlank()) {
            // A blank note is not worth keeping: it goes for good, not to the trash.
            removeNotes(*previous);
        } else {
            ensureTitle(*previous);
        }
    }
    if (!current)
        return;
    if (current != previous) {
        markViewed(*current);
        m_settings.setString(lastNoteKey, LibraryJson::uuidText(*current));
    }
    if (m_showWelcome)
        setShowWelcome(false);
}

void Store::setShowWelcome(bool show)
{
    m_showWelcome = show;
    Q_EMIT showWelcomeChanged();
}

void Store::ensureTitle(const QUuid &id)
{
    if (!noteIndex(id))
        return; // not live: a note removed elsewhere is left as it was
    const std::optional<Note> found = note(id);
    if (!found || !found->title.trimmed().isEmpty() || found->isBlank())
        return;
    const QString title = defaultTitle(found->createdAt);
    update(id, false, [&](Note &n) { n.title = title; });
}

void Store::markViewed(const QUuid &id)
{
    QList<QUuid> recent = m_recentViewed;
    recent.removeAll(id);
    recent.prepend(id);
    if (recent.size() > recentLimit)
        recent.resize(recentLimit);
    m_recentViewed = recent;
    Q_EMIT recentViewedChanged();

    QStringList texts;
    for (const QUuid &viewed : std::as_const(m_recentViewed))
        texts << LibraryJson::uuidText(viewed);
    m_settings.setStringList(recentViewedKey, texts);
}

QList<Note> Store::recentNotes() const
{
    QList<Note> result;
    for (const QUuid &id : m_recentViewed) {
        const std::optional<qsizetype> position = noteIndex(id);
        if (position && !m_notes.at(*position).pinned)
            result.append(m_notes.at(*position));
    }
    return result;
}

qsizetype Store::recentCount() const
{
    return std::count_if(m_recentViewed.cbegin(), m_recentViewed.cend(), [this](const QUuid &id) {
        const std::optional<qsizetype> position = noteIndex(id);
        return position && !m_notes.at(*position).pinned;
    });
}

void Store::goHome()
{
    closeSplit();
    setSelectedNoteID(std::nullopt);
    setShowWelcome(true);
    m_settings.setString(selectionHomeModeKey, QStringLiteral("notes"));
}
