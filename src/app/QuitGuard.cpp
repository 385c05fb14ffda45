#include "app/QuitGuard.h"

#include "store/Store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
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
        const QString name = QStringLiteral("library-copia-%1.json")
                                     .arg(QDateTime::currentDateTime().toString(
                                             QStringLiteral("yyyyMMdd-HHmmss")));
        return QFileDialog::getSaveFileName(parent(), tr("Salva una copia della libreria"),
                                            QDir(folder).filePath(name),
                                            tr("Libreria di Plumora (*.json)"));
    };
    m_tell = [parent](const QString &reason) {
        QMessageBox::warning(parent(), tr("Plumora"),
                             tr("Non riesco a salvare la copia: ") + reason);
    };
}

bool QuitGuard::leavesUnsaved() const
{
    return m_store.saveError().has_value() && m_store.hasUnsavedChanges();
}

bool QuitGuard::mayQuit()
{
    m_store.saveNow();
    while (leavesUnsaved()) {
        const Choice choice = m_ask ? m_ask(*m_store.saveError()) : Choice::QuitAnyway;
        switch (choice) {
        case Choice::Retry:
            m_store.saveNow();
            break;
        case Choice::SaveCopy: {
            const QString path = m_pickCopy ? m_pickCopy() : QString();
            if (path.isEmpty())
                break;
            QString reason;
            if (m_store.writeCopy(path, &reason))
                return true;
            if (m_tell)
                m_tell(reason);
            break;
        }
        case Choice::QuitAnyway:
            return true;
        case Choice::Stay:
            return false;
        }
    }
    return true;
}
