#include "store/Store.h"

#include "platform/Clock.h"
#include "platform/LibraryWatcher.h"
#include "platform/Settings.h"

#include <QDir>

Store::Store(QObject *parent)
    : Store(Settings::standard(), Clock::system(), {}, parent)
{ }

Store::Store(Settings &settings, Clock &clock, const QString &libraryFolder, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_clock(clock)
{
    m_saveTimer = m_clock.createTimer(this);
    m_saveTimer->setSingleShot(true);
    connect(m_saveTimer, &ClockTimer::timeout, this, &Store::saveInBackground);
    m_writer.setMaxThreadCount(1);
    restoreViewState();
    start(libraryFolder);
}

Store::~Store()
{
    // A write under way finishes; its report has no one left to reach.
    m_writer.waitForDone();
}

void Store::start(const QString &libraryFolder)
{
    // An empty value counts as unset.
    const QString environmentFolder = qEnvironmentVariable("PLUMORA_DATA_DIR");
    if (!libraryFolder.isEmpty())
        m_overrideDir = libraryFolder;
    else if (!environmentFolder.isEmpty())
        m_overrideDir = environmentFolder;

    const bool wantsCloud = m_settings.stringValue(QStringLiteral("storageLocation")) == u"icloud";
    m_storage = wantsCloud ? StorageLocation::icloud() : StorageLocation::local();
    std::optional<QString> folder = m_storage.directory();
    if (!folder) {
        // The cloud is not available: this run keeps the library here, and
        // the choice stays for the next launch to try again.
        m_storage = StorageLocation::local();
        folder = m_storage.directory();
    }
    if (m_overrideDir)
        folder = m_overrideDir;
    if (!folder) // no data folder known to the system at all
        folder = QDir::home().filePath(QStringLiteral(".local/share/Plumora"));

    QDir().mkpath(*folder); // a failure shows at the first save
    m_fileURL = QDir(*folder).filePath(QStringLiteral("library.json"));

    load();
    normalize();
    foldAllSections();

    m_watcher = new LibraryWatcher(this);
    m_watcher->onChange = [this] {
        checkExternalChanges();
    };
    m_watcher->setPresentedItemURL(m_fileURL);
    m_watcher->expectOwnWrite(m_lastKnownStamp);

    m_syncTimer = m_clock.createTimer(this);
    m_syncTimer->setSingleShot(false);
    connect(m_syncTimer, &ClockTimer::timeout, this, &Store::checkExternalChanges);
    m_syncTimer->start(checkIntervalMs);

    observeStorageMigration();
}

void Store::setFolders(QList<Folder> folders)
{
    m_folders = std::move(folders);
    Q_EMIT foldersChanged();
    scheduleSave();
}

void Store::setNotes(QList<Note> notes)
{
    m_notes = std::move(notes);
    ++m_notesStamp;
    Q_EMIT notesChanged();
    scheduleSave();
}

void Store::setSections(QList<Notebook> sections)
{
    m_sections = std::move(sections);
    Q_EMIT sectionsChanged();
    scheduleSave();
}

void Store::setTrash(QList<Note> trash)
{
    m_trash = std::move(trash);
    Q_EMIT trashChanged();
    scheduleSave();
}

void Store::replaceAll(const Library &library)
{
    setFolders(library.folders);
    setNotes(library.notes);
    setTrash(library.trash);
    setSections(library.sections);
}

void Store::setSelectedNoteID(std::optional<QUuid> id)
{
    const std::optional<QUuid> previous = m_selectedNoteID;
    m_selectedNoteID = id;
    Q_EMIT selectedNoteIDChanged();
    selectionChanged(previous, id);
}

void Store::setJustSeeded(bool seeded)
{
    m_justSeeded = seeded;
    Q_EMIT justSeededChanged();
}

void Store::setStorageMessage(std::optional<QString> message, MessageKind kind)
{
    m_storageMessage = std::move(message);
    m_storageMessageKind = kind;
    Q_EMIT storageMessageChanged();
}

void Store::dropSelectionIfGone()
{
    if (!m_selectedNoteID)
        return;
    const QUuid id = *m_selectedNoteID;
    const bool live = std::any_of(m_notes.cbegin(), m_notes.cend(),
                                  [&id](const Note &note) { return note.id == id; });
    if (!live)
        setSelectedNoteID(std::nullopt);
}
