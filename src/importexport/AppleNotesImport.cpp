#include "importexport/AppleNotesImport.h"

#include "importexport/BackgroundWork.h"
#include "importexport/NoteImport.h"
#include "platform/FileAccess.h"
#include "platform/FreedMemory.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace {

using namespace Qt::Literals::StringLiterals;

QString tr(const char *text)
{
    return QCoreApplication::translate("AppleNotesImporter", text);
}

// Walks every account and folder of the notes program, skipping its trash
// folders and locked notes, and prints the notes as one JSON array. Each
// property is read once per folder, as a list: every request is a round trip
// between two processes.
const char *const scriptText = R"JS(
const app = Application('Notes');
const skipped = ['Recently Deleted', 'Eliminate di recente', 'Eliminati di recente',
                 'Note eliminate di recente', '最近删除'];
const out = [];
for (const account of app.accounts()) {
  for (const folder of account.folders()) {
    let name;
    try { name = folder.name(); } catch (e) { continue; }
    if (skipped.includes(name)) continue;
    let names, bodies, created, modified, locked;
    try {
      const notes = folder.notes;
      names = notes.name();
      bodies = notes.body();
      created = notes.creationDate();
      modified = notes.modificationDate();
      locked = notes.passwordProtected();
    } catch (e) { continue; }
    for (let i = 0; i < names.length; i++) {
      if (locked[i]) continue;
      out.push({
        folder: name,
        title: names[i] || '',
        body: bodies[i] || '',
        created: created[i] ? created[i].toISOString() : null,
        modified: modified[i] ? modified[i].toISOString() : null
      });
    }
  }
}
JSON.stringify(out);
)JS";

AppleNotesImporter::Result failure(AppleNotesImporter::Failure::Kind kind, QString detail = {})
{
    AppleNotesImporter::Result result;
    result.failure = AppleNotesImporter::Failure{kind, std::move(detail)};
    return result;
}

// What a run that did not end well means; nothing when it did.
std::optional<AppleNotesImporter::Result> runFailure(const ChildRun &run)
{
    using Kind = AppleNotesImporter::Failure::Kind;
    switch (run.outcome) {
    case ChildRun::Outcome::FailedToStart:
        return failure(Kind::NotStarted, FileAccess::inItalian(run.startError));
    case ChildRun::Outcome::TimedOut:
        return failure(Kind::TimedOut);
    case ChildRun::Outcome::Cancelled:
        return failure(Kind::Cancelled);
    case ChildRun::Outcome::TooMuchOutput:
        return failure(Kind::TooMuchOutput);
    case ChildRun::Outcome::Crashed:
    case ChildRun::Outcome::Exited:
        break;
    }
    if (run.outcome == ChildRun::Outcome::Crashed || run.exitCode != 0) {
        // Error output that is not UTF-8 says nothing we could show.
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString text = decoder.decode(run.standardError);
        if (decoder.hasError())
            text.clear();
        // -1743: the system's refusal of automation without the permission.
        if (text.contains(u"-1743"_s) || text.contains(u"not authorized"_s, Qt::CaseInsensitive))
            return failure(Kind::Denied);
        return failure(Kind::Failed, NoteImport::withoutControls(text.trimmed(), true));
    }
    return std::nullopt;
}

} // namespace

namespace AppleNotesImporter {

QString Failure::description() const
{
    switch (kind) {
    case Kind::Unavailable:
        return tr("L'importazione da Note di Apple non è disponibile su questo computer: "
                  "manca il programma che sa leggere Note.");
    case Kind::Denied:
        return tr("Plumora non ha il permesso di leggere Note. Consentilo nelle impostazioni "
                  "di sistema del programma che legge Note.");
    case Kind::Failed:
        return tr("Importazione non riuscita: %1").arg(detail);
    case Kind::NotStarted:
        return tr("Importazione non riuscita: non riesco ad avviare il programma che legge Note "
                  "(%1).")
                .arg(detail);
    case Kind::TimedOut:
        return tr("Importazione non riuscita: Note non ha risposto in tempo.");
    case Kind::TooMuchOutput:
        return tr("Importazione interrotta: le note da importare superano i %1 MB, più di quanto "
                  "Plumora legga in una volta. Nessuna nota è stata importata.")
                .arg(maxReadBytes >> 20);
    case Kind::Cancelled:
        return tr("Importazione annullata.");
    case Kind::BadOutput:
        return tr("Importazione non riuscita: la risposta di Note non è leggibile (%1).")
                .arg(detail);
    }
    return {};
}

QString script()
{
    return QString::fromUtf8(scriptText);
}

QStringList arguments()
{
    return {u"-l"_s, u"JavaScript"_s, u"-e"_s, script()};
}

Result outcome(const ChildRun &run, const QDateTime &now)
{
    if (std::optional<Result> failed = runFailure(run))
        return std::move(*failed);
    return parse(run.standardOutput, now);
}

Result readAll(const std::optional<QString> &program, std::chrono::milliseconds timeout,
               const std::function<bool()> &stopRequested, const QDateTime &now, qint64 maxBytes)
{
    if (!program)
        return failure(Failure::Kind::Unavailable);
    // The notes are read as the host prints them; they count only once it
    // has ended well. Notes beyond the limit stop it at once.
    Result read;
    const ChildRun run = ChildProcess::run(
            *program, arguments(), timeout, stopRequested, maxBytes,
            [&](const ChildProcess::NextOutput &next) {
                read = parse(next, now, maxBytes);
                return !read.failure || read.failure->kind != Failure::Kind::TooMuchOutput;
            });
    // The notes of a read that failed, and what any read used on the way,
    // go back to the system now rather than stay with the process.
    std::optional<Result> failed = runFailure(run);
    if (failed)
        read = {};
    FreedMemory::returnToSystem();
    return failed ? std::move(*failed) : read;
}

} // namespace AppleNotesImporter

AppleNotesReader::AppleNotesReader(QObject *parent)
    : QObject(parent)
    , m_program(NotesScriptHost::program())
    , m_work(new BackgroundWork(this))
{
    connect(m_work, &BackgroundWork::finished, this, [this] {
        const AppleNotesImporter::Result result = std::move(*m_result);
        m_result.reset();
        Q_EMIT finished(result);
    });
}

void AppleNotesReader::start(const QDateTime &now)
{
    if (m_work->isRunning())
        return;
    m_result = std::make_shared<AppleNotesImporter::Result>();
    m_work->start([result = m_result, program = m_program, timeout = m_timeout,
                   limit = m_maxReadBytes, now](const BackgroundWork::Progress &progress) {
        // Nothing to count while the host works: asking only says whether
        // to go on.
        *result = AppleNotesImporter::readAll(
                program, timeout, [&progress] { return !progress(0, 0); }, now, limit);
    });
}

void AppleNotesReader::cancel()
{
    m_work->cancel();
}

bool AppleNotesReader::isRunning() const
{
    return m_work->isRunning();
}
