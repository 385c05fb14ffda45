#include "app/QuitGuard.h"

#include "app/EmergencyCopy.h"
#include "app/QuestionPlacement.h"
#include "appearance/FileChooser.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("QuitGuard", text);
}

} // namespace

QuitGuard::QuitGuard(Store &store)
    : m_store(store)
{ }

QString QuitGuard::questionText()
{
    return tr("Le ultime modifiche non sono state salvate.");
}

void QuitGuard::useDialogs(const std::function<QWidget *()> &parent)
{
    m_ask = [parent](const QString &cause) {
        QMessageBox box(QMessageBox::Warning, tr("Plumora"), questionText(), QMessageBox::NoButton,
                        parent());
        box.setInformativeText(cause + QStringLiteral("\n\n")
                               + tr("Se esci ora, queste modifiche andranno perse."));
        QPushButton *retry = box.addButton(tr("Riprova"), QMessageBox::AcceptRole);
        QPushButton *copy = box.addButton(tr("Salva una copia…"), QMessageBox::ActionRole);
        QPushButton *quit = box.addButton(tr("Esci comunque"), QMessageBox::DestructiveRole);
        QPushButton *stay = box.addButton(tr("Annulla"), QMessageBox::RejectRole);
        box.setDefaultButton(retry);
        box.setEscapeButton(stay);
        // The words just typed stay in view while the question is up.
        QuestionPlacement::place(&box, box.parentWidget());
        box.exec();
        if (box.clickedButton() == retry)
            return Choice::Retry;
        if (box.clickedButton() == copy)
            return Choice::SaveCopy;
        if (box.clickedButton() == quit)
            return Choice::QuitAnyway;
        return Choice::Stay;
    };
    m_pickCopy = [parent] {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return FileChooser::saveFile(parent(), tr("Salva una copia della libreria"),
                                     QDir(folder).filePath(libraryCopyName()),
                                     tr("Libreria di Plumora (*.json)"), QStringLiteral("json"))
                .value_or(QString());
    };
    m_pickFolder = [parent] {
        return FileChooser::folder(
                       parent(), tr("Scegli la cartella per le copie"),
                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                .value_or(QString());
    };
    m_tell = [parent](const QString &reason) {
        QMessageBox::warning(parent(), tr("Plumora"),
                             tr("Non riesco a salvare la copia: ") + reason);
    };
}

QString QuitGuard::libraryCopyName()
{
    return QStringLiteral("library-copia-%1.json")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

bool QuitGuard::libraryUnsaved() const
{
    return m_store.saveError().has_value() && m_store.hasUnsavedChanges();
}

QStringList QuitGuard::unsavedDocuments() const
{
    QStringList lines;
    for (const UnsavedDocuments &documents : m_documents) {
        if (documents.unsaved)
            lines += documents.unsaved();
    }
    return lines;
}

QStringList QuitGuard::retryDocuments()
{
    QStringList lines;
    for (const UnsavedDocuments &documents : std::as_const(m_documents)) {
        if (documents.retry)
            lines += documents.retry();
    }
    return lines;
}

bool QuitGuard::leavesUnsaved() const
{
    return libraryUnsaved() || !unsavedDocuments().isEmpty();
}

QString QuitGuard::cause(const QStringList &documents) const
{
    QStringList lines;
    if (libraryUnsaved())
        lines.append(*m_store.saveError());
    lines += documents;
    return lines.join(u'\n');
}

bool QuitGuard::saveCopies(const QStringList &documents)
{
    QString reason;
    if (documents.isEmpty()) { // the library alone: a file of the user's choice
        const QString path = m_pickCopy ? m_pickCopy() : QString();
        if (path.isEmpty())
            return false;
        if (m_store.writeCopy(path, &reason))
            return true;
    } else {
        const QString folder = m_pickFolder ? m_pickFolder() : QString();
        if (folder.isEmpty())
            return false;
        QStringList failed;
        if (libraryUnsaved()
            && !m_store.writeCopy(QDir(folder).filePath(libraryCopyName()), &reason))
            failed.append(reason);
        for (const UnsavedDocuments &each : std::as_const(m_documents)) {
            if (each.saveCopies)
                failed += each.saveCopies(folder);
        }
        if (failed.isEmpty())
            return true;
        reason = failed.join(u'\n');
    }
    if (m_tell)
        m_tell(reason);
    return false;
}

void QuitGuard::saveAll()
{
    m_store.saveNow();
    retryDocuments();
}

std::optional<QString> QuitGuard::keepEmergencyCopy(const QStringList &places)
{
    return EmergencyCopy::write(places, [this](const QString &folder) {
        bool complete = true;
        if (libraryUnsaved()) {
            QString reason;
            complete = m_store.writeCopy(QDir(folder).filePath(QStringLiteral("library.json")),
                                         &reason);
        }
        for (const UnsavedDocuments &each : std::as_const(m_documents)) {
            if (complete && each.saveCopies)
                complete = each.saveCopies(folder).isEmpty();
        }
        return complete;
    });
}

bool QuitGuard::mayQuit()
{
    m_store.saveNowHandlingEvents();
    QStringList documents = retryDocuments();
    while (libraryUnsaved() || !documents.isEmpty()) {
        const Choice choice = m_ask ? m_ask(cause(documents)) : Choice::QuitAnyway;
        switch (choice) {
        case Choice::Retry:
            m_store.saveNowHandlingEvents();
            documents = retryDocuments();
            break;
        case Choice::SaveCopy:
            if (saveCopies(documents))
                return true;
            break;
        case Choice::QuitAnyway:
            return true;
        case Choice::Stay:
            return false;
        }
    }
    return true;
}
