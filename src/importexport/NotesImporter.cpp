#include "importexport/NotesImporter.h"

#include "importexport/AppleNotesImport.h"
#include "importexport/CommandDialogs.h"
#include "importexport/NoteImport.h"
#include "importexport/WorkProgressDialog.h"
#include "platform/Clock.h"

NotesImporter::NotesImporter(Store &store, Clock &clock, std::unique_ptr<CommandDialogs> dialogs,
                             QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_clock(clock)
    , m_dialogs(std::move(dialogs))
    , m_reader(new AppleNotesReader(this))
{
    connect(
            m_reader, &AppleNotesReader::finished, this,
            [this](const AppleNotesImporter::Result &result) {
                Q_EMIT runningChanged();
                QString text;
                const bool notice = m_report == Report::Notice;
                if (result.failure) {
                    text = result.failure->description();
                    if (notice
                        && result.failure->kind != AppleNotesImporter::Failure::Kind::Cancelled)
                        m_dialogs->showFailure(tr("Importa da Note di Apple"), text);
                } else {
                    const NoteImport::ImportCount count = NoteImport::importNotes(
                            m_store, result.notes, tr("Note di Apple"), m_clock.now());
                    text = NoteImport::resultText(result.notes.size(), count);
                    if (notice)
                        m_dialogs->showNotice(tr("Importa da Note di Apple"), text);
                }
                Q_EMIT finished(text, result.failure.has_value());
            },
            // After the progress dialog has gone.
            Qt::QueuedConnection);
}

NotesImporter::~NotesImporter() = default;

bool NotesImporter::isRunning() const
{
    return m_reader->isRunning();
}

bool NotesImporter::isAvailable() const
{
    return m_reader->hasProgram();
}

void NotesImporter::run(Report report)
{
    if (m_reader->isRunning())
        return;
    const QDateTime now = m_clock.now();
    if (!m_reader->hasProgram()) {
        const QString text = AppleNotesImporter::Failure{
                AppleNotesImporter::Failure::Kind::Unavailable,
                {}}.description();
        if (report == Report::Notice)
            m_dialogs->showNotice(tr("Importa da Note di Apple"), text);
        Q_EMIT finished(text, true);
        return;
    }
    if (!m_dialogs->confirm(tr("Importare le Note di Apple?"),
                            tr("Arriveranno nella sezione “Note di Apple”, con una cartella per "
                               "ogni cartella di Note. Le note bloccate con password e le "
                               "immagini non vengono copiate."),
                            tr("Importa")))
        return;
    m_report = report;
    m_reader->start(now);
    Q_EMIT runningChanged();
    WorkProgressDialog::show(m_reader->work(), tr("Sto leggendo le note…"), progressDelayMs);
}
