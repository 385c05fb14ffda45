/*
 * Keeps a name prompt in step with the request held by the store. A new request opens the prompt,
 * a replaced one restarts it and a withdrawn one closes it. Confirming makes the folder and moves
 * the notes; either way of closing ends in the same step, which clears the request. The copy of
 * the request being shown tells a replaced request from a mere repeat of the signal.
 */
#include "appearance/MoveToNewFolderAlert.h"

#include "appearance/WindowSheet.h"
#include "store/Store.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

MoveToNewFolderAlert *MoveToNewFolderAlert::apply(QWidget *root, Store &store)
{
    // The object belongs to root and is deleted with it, so the caller need not keep the pointer.
    return new MoveToNewFolderAlert(root, store);
}

QString MoveToNewFolderAlert::title()
{
    return tr("Nuova cartella");
}

MoveToNewFolderAlert::MoveToNewFolderAlert(QWidget *root, Store &store)
    : QObject(root)
    , m_store(&store)
{
    m_dialog = WindowSheet::create(root);
    m_dialog->setWindowTitle(title());

    m_heading = new QLabel(title(), m_dialog);
    QFont headingFont = m_heading->font();
    headingFont.setBold(true);
    m_heading->setFont(headingFont);
    m_heading->setAlignment(Qt::AlignHCenter);

    m_name = new QLineEdit(m_dialog);
    m_name->setPlaceholderText(tr("Nome della cartella"));
    m_name->setAccessibleName(m_name->placeholderText());
    m_name->setMinimumWidth(220);

    m_cancel = new QPushButton(tr("Annulla"), m_dialog);
    m_create = new QPushButton(tr("Crea e sposta"), m_dialog);
    // Enter in the name field presses this button.
    m_create->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_create);
    auto *layout = new QVBoxLayout(m_dialog);
    layout->setSpacing(10);
    layout->addWidget(m_heading);
    layout->addWidget(m_name);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &MoveToNewFolderAlert::cancel);
    connect(m_create, &QPushButton::clicked, this, &MoveToNewFolderAlert::createAndMove);
    // Escape and the window's close button cancel like "Annulla".
    connect(m_dialog, &QDialog::rejected, m_name, &QLineEdit::clear);
    // Accepting and rejecting both emit finished, so the request is cleared in one place.
    connect(m_dialog, &QDialog::finished, this, &MoveToNewFolderAlert::closed);
    connect(&store, &Store::moveToNewFolderChanged, this, &MoveToNewFolderAlert::requestChanged);
    // A request may have been placed before the signal was connected.
    requestChanged();
}

QDialog *MoveToNewFolderAlert::dialog() const
{
    return m_dialog->isHidden() ? nullptr : m_dialog;
}

void MoveToNewFolderAlert::requestChanged()
{
    const std::optional<MoveToNewFolder> request =
            m_store ? m_store->moveToNewFolder() : std::nullopt;
    if (m_dialog->isHidden()) {
        if (request)
            present();
        return;
    }
    // Rejecting leads to closed(), which finds no request left to clear. If the same request is
    // reported again, neither branch runs and the typed name stays.
    if (!request) {
        m_dialog->reject();
    } else if (request != m_shown) {
        // Another request took the place of the one shown: the name typed
        // so far was meant for the other place, so the prompt starts over.
        m_shown = request;
        m_name->clear();
        m_name->setFocus();
    }
}

void MoveToNewFolderAlert::present()
{
    // Reached only from requestChanged(), once the store and a request are known to exist. open()
    // returns at once, and the answer arrives through the buttons' signals.
    m_shown = m_store->moveToNewFolder();
    m_name->clear();
    m_dialog->open();
    m_name->setFocus();
}

void MoveToNewFolderAlert::cancel()
{
    m_name->clear();
    m_dialog->reject();
}

void MoveToNewFolderAlert::createAndMove()
{
    const std::optional<MoveToNewFolder> request =
            m_store ? m_store->moveToNewFolder() : std::nullopt;
    // Only the request the prompt shows is carried out with the typed name.
    if (request && request == m_shown) {
        const QUuid folderID = m_store->newFolder({.parent = request->parentID,
                                                   .section = request->sectionID,
                                                   .name = m_name->text()});
        for (const QUuid &noteID : request->noteIDs)
            m_store->moveNote(noteID, folderID);
    }
    m_name->clear();
    m_dialog->accept();
}

void MoveToNewFolderAlert::closed()
{
    // The dialog is already hidden here, so if clearing the request calls requestChanged() again,
    // it finds nothing to present.
    m_shown.reset();
    if (m_store && m_store->moveToNewFolder())
        m_store->setMoveToNewFolder(std::nullopt);
}
