#include "settings/StorageActivity.h"

#include "importexport/NotesImporter.h"
#include "store/Store.h"

QString StatusMessage::icon() const
{
    return problem ? QStringLiteral("exclamationmark.triangle.fill")
                   : QStringLiteral("checkmark.circle");
}

StorageActivity::StorageActivity(Store &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // A message the store held before this existed is older than anything
    // that comes later.
    if (m_store.storageMessage())
        m_storeStamp = nextStamp();
    connect(&m_store, &Store::storageMessageChanged, this, [this] {
        m_storeStamp = nextStamp();
        Q_EMIT changed();
    });
}

std::optional<StatusMessage> StorageActivity::storeMessage() const
{
    const std::optional<QString> text = m_store.storageMessage();
    if (!text || text->isEmpty())
        return std::nullopt;
    return StatusMessage{*text, m_store.storageMessageKind() == Store::MessageKind::Problem};
}

void StorageActivity::setImporter(NotesImporter *importer)
{
    if (m_importer)
        disconnect(m_importer, nullptr, this, nullptr);
    m_importer = importer;
    if (m_importer) {
        connect(m_importer, &NotesImporter::runningChanged, this, &StorageActivity::changed);
        connect(m_importer, &NotesImporter::finished, this,
                [this](const QString &text, bool problem) {
                    m_importResult = StatusMessage{text, problem};
                    Q_EMIT changed();
                });
    }
    Q_EMIT changed();
}

bool StorageActivity::canImport() const
{
    return m_importer && m_importer->isAvailable();
}

bool StorageActivity::importing() const
{
    return m_importer && m_importer->isRunning();
}

void StorageActivity::startImport()
{
    if (!m_importer || m_importer->isRunning())
        return;
    // The tab shows the outcome under its button, and nowhere else.
    m_importer->run(NotesImporter::Report::ByCaller);
}
