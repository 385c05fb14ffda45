#include "importexport/Exporter.h"

#include "importexport/BackgroundWork.h"
#include "importexport/CommandDialogs.h"
#include "importexport/NoteExport.h"
#include "importexport/WorkProgressDialog.h"
#include "model/Counts.h"
#include "platform/Settings.h"
#include "store/MarkdownExport.h"
#include "store/Store.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

using namespace Qt::Literals::StringLiterals;

QString failureTitle()
{
    return Exporter::tr("Esportazione non riuscita");
}

bool samePath(const QString &a, const QString &b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath())
                   == QDir::cleanPath(QFileInfo(b).absoluteFilePath())
           || (!canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath());
}

// The name of the folder an export made, as the user knows it: the export's
// own name when the folder bears it (only made safe for the file system),
// else the folder's real name, such as "Plumora – note 2" beside an earlier
// export.
QString madeFolderName(const QString &name, const QString &root)
{
    const QString made = QFileInfo(root).fileName();
    return made.isEmpty() || made == Store::safeFileName(name) ? name : made;
}

} // namespace

struct Exporter::Outcome
{
    bool ok = false;
    QString error;
    QStringList written; // files or the folder to show
    int notes = 0;
    int pages = 0;
    int pagesNeeded = 0;
};

Exporter::Exporter(Store &store, Settings &settings, std::unique_ptr<CommandDialogs> dialogs,
                   QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_settings(settings)
    , m_dialogs(std::move(dialogs))
    , m_work(new BackgroundWork(this))
{ }

Exporter::~Exporter() = default;

bool Exporter::isBusy() const
{
    return m_work->isRunning();
}

bool Exporter::refuseWhileBusy()
{
    if (!isBusy())
        return false;
    m_dialogs->showNotice(tr("Esportazione in corso"),
                          tr("Aspetta che finisca l'esportazione già avviata."));
    return true;
}

QString Exporter::startDirectory() const
{
    for (const QString &candidate :
         {m_lastDirectory, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)}) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir())
            return candidate;
    }
    return QDir::homePath();
}

void Exporter::run(const QString &label, Work work, std::function<void(const Outcome &)> done)
{
    auto outcome = std::make_shared<Outcome>();
    m_work->start([outcome, work = std::move(work)](const BackgroundWork::Progress &progress) {
        work(*outcome, progress);
    });

    WorkProgressDialog::show(*m_work, label, progressDelayMs);
    connect(
            m_work, &BackgroundWork::finished, this,
            [this, outcome, done = std::move(done)] {
                if (!m_work->wasCancelled()) {
                    if (outcome->ok)
                        done(*outcome);
                    else
                        m_dialogs->showFailure(failureTitle(), outcome->error);
                }
                Q_EMIT finished();
            },
            Qt::SingleShotConnection);
}

void Exporter::exportNote(const QUuid &id, NoteFormat format)
{
    std::optional<NoteExportInput> input = NoteExport::input(m_store, id);
    if (!input || refuseWhileBusy())
        return;
    const QString extension = NoteFormats::extension(format);
    const QString name = Store::safeFileName(input->note.displayTitle(),
                                             255 - int(extension.toUtf8().size()) - 1)
                         + u'.' + extension;
    const std::optional<QString> path = m_dialogs->saveFile(
            tr("Esporta come ") + NoteFormats::label(format), QDir(startDirectory()).filePath(name),
            NoteFormats::fileFilter(format), extension);
    if (!path || path->isEmpty())
        return;
    m_lastDirectory = QFileInfo(*path).absolutePath();
    if (samePath(*path, m_store.libraryFilePath())) {
        m_dialogs->showFailure(failureTitle(),
                               tr("Non posso scrivere sul file della libreria in uso."));
        return;
    }

    const EditorStyle style = NoteExport::printStyle(m_settings);
    const QString label = tr("Esportazione di “%1”…").arg(input->note.shownTitle());
    run(
            label,
            [input = std::move(*input), format, style, path = *path](Outcome &outcome,
                                                                     const auto &progress) {
                const std::optional<NoteExport::Rendered> rendered =
                        NoteExport::writeFile(input, format, style, path, progress, &outcome.error);
                outcome.ok = rendered.has_value();
                if (rendered) {
                    outcome.written = {path};
                    outcome.pages = rendered->pages;
                    outcome.pagesNeeded = rendered->pagesNeeded;
                }
            },
            [this](const Outcome &outcome) {
                if (outcome.pagesNeeded > outcome.pages)
                    m_dialogs->showNotice(
                            tr("PDF incompleto"),
                            tr("La nota occuperebbe %1 pagine: il PDF contiene solo le prime %2.")
                                    .arg(Counts::number(outcome.pagesNeeded),
                                         Counts::number(outcome.pages)));
                m_dialogs->reveal(outcome.written);
            });
}

void Exporter::exportFolder(std::optional<QUuid> folderID)
{
    if (refuseWhileBusy())
        return;
    const std::optional<QString> directory = m_dialogs->chooseDirectory(
            folderID ? tr("Esporta cartella in Markdown") : tr("Esporta tutte le note in Markdown"),
            tr("Scegli dove creare la cartella con i file .md"), tr("Esporta qui"),
            startDirectory());
    if (!directory || directory->isEmpty())
        return;
    m_lastDirectory = *directory;

    const MarkdownExport::Source source = m_store.markdownSource();
    const QString name = MarkdownExport::exportName(source.folders, folderID);
    run(
            tr("Esportazione delle note in Markdown…"),
            [source, directory = *directory, folderID](Outcome &outcome, const auto &progress) {
                const std::optional<MarkdownExport::Tree> tree = MarkdownExport::writeTree(
                        source, directory, folderID, progress, &outcome.error);
                outcome.ok = tree.has_value();
                if (tree) {
                    outcome.notes = tree->notes;
                    outcome.written = {tree->root};
                }
            },
            [this, name](const Outcome &outcome) {
                m_dialogs->reveal(outcome.written);
                const QString made = madeFolderName(name, outcome.written.value(0));
                m_store.setStorageMessage(
                        outcome.notes == 1 ? tr("1 nota esportata in “%1”.").arg(made)
                                           : tr("%1 note esportate in “%2”.")
                                                     .arg(Counts::number(outcome.notes), made),
                        Store::MessageKind::Report);
            });
}

void Exporter::exportNotes(const QList<QUuid> &ids)
{
    if (refuseWhileBusy())
        return;
    const std::optional<QString> directory = m_dialogs->chooseDirectory(
            ids.size() == 1 ? tr("Esporta 1 nota in Markdown")
                            : tr("Esporta %1 note in Markdown").arg(Counts::number(ids.size())),
            QString(), tr("Esporta qui"), startDirectory());
    if (!directory || directory->isEmpty())
        return;
    m_lastDirectory = *directory;

    QList<Note> notes;
    for (const QUuid &id : ids) {
        if (const std::optional<Note> note = m_store.note(id))
            notes.append(*note);
    }
    run(
            tr("Esportazione delle note in Markdown…"),
            [source = m_store.markdownSource(), notes,
             directory = *directory](Outcome &outcome, const auto &progress) {
                const std::optional<QStringList> written = MarkdownExport::writeNotes(
                        source, notes, directory, progress, &outcome.error);
                outcome.ok = written.has_value();
                outcome.written = written.value_or(QStringList());
            },
            [this](const Outcome &outcome) { m_dialogs->reveal(outcome.written); });
}
