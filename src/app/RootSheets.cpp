#include "app/RootSheets.h"

#include "app/PlaceholderPage.h"
#include "appearance/WindowSheet.h"
#include "store/Store.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QTimer>
#include <QVBoxLayout>

RootSheets::RootSheets(Store &store, const ShellServices &services, QWidget *window)
    : QObject(window)
    , m_store(store)
    , m_services(services)
    , m_window(window)
{
    for (auto signal : {&Store::showFeedbackChanged, &Store::folderSettingsIDChanged,
                        &Store::deletingSectionIDChanged, &Store::deletingFolderIDChanged,
                        &Store::newFolderRequestChanged})
        connect(&m_store, signal, this, &RootSheets::update);
}

RootSheets::Kind RootSheets::pending(const Store &store)
{
    for (Kind kind : {Kind::Feedback, Kind::FolderSettings, Kind::SectionDelete, Kind::FolderDelete,
                      Kind::NewFolder}) {
        if (isSet(store, kind))
            return kind;
    }
    return Kind::None;
}

bool RootSheets::isSet(const Store &store, Kind kind)
{
    switch (kind) {
    case Kind::Feedback:
        return store.showFeedback();
    case Kind::FolderSettings:
        return store.folderSettingsID().has_value();
    case Kind::SectionDelete:
        return store.deletingSectionID().has_value();
    case Kind::FolderDelete:
        return store.deletingFolderID().has_value();
    case Kind::NewFolder:
        return store.newFolderRequest().has_value();
    case Kind::None:
        break;
    }
    return false;
}

QWidget *RootSheets::content(Kind kind, QWidget *parent) const
{
    const ShellViews &views = m_services.views;
    switch (kind) {
    case Kind::Feedback:
        if (views.feedback)
            return views.feedback(parent);
        return new PlaceholderPage(QStringLiteral("FeedbackView"), tr("Il modulo del feedback."),
                                   parent);
    case Kind::FolderSettings:
        if (views.folderSettings)
            return views.folderSettings(
                    *m_store.folderSettingsID(),
                    [this](const QUuid &folderID) { handOverToFolderDelete(folderID); }, parent);
        return new PlaceholderPage(QStringLiteral("FolderSettingsSheet"),
                                   tr("Le impostazioni della cartella."), parent);
    case Kind::SectionDelete:
        if (views.sectionDelete)
            return views.sectionDelete(*m_store.deletingSectionID(), parent);
        return new PlaceholderPage(QStringLiteral("SectionDeleteSheet"),
                                   tr("L'eliminazione della sezione."), parent);
    case Kind::FolderDelete:
        if (views.folderDelete)
            return views.folderDelete(*m_store.deletingFolderID(), parent);
        return new PlaceholderPage(QStringLiteral("FolderDeleteSheet"),
                                   tr("L'eliminazione della cartella."), parent);
    case Kind::NewFolder:
        if (views.newFolder)
            return views.newFolder(*m_store.newFolderRequest(), parent);
        return new PlaceholderPage(QStringLiteral("NewFolderSheet"), tr("Una nuova cartella."),
                                   parent);
    case Kind::None:
        break;
    }
    return nullptr;
}

void RootSheets::handOverToFolderDelete(const QUuid &folderID) const
{
    QTimer::singleShot(handOverDelayMs, this,
                       [this, folderID] { m_store.setDeletingFolderID(folderID); });
}

void RootSheets::clear(Kind kind)
{
    switch (kind) {
    case Kind::Feedback:
        m_store.setShowFeedback(false);
        break;
    case Kind::FolderSettings:
        m_store.setFolderSettingsID(std::nullopt);
        break;
    case Kind::SectionDelete:
        m_store.setDeletingSectionID(std::nullopt);
        break;
    case Kind::FolderDelete:
        m_store.setDeletingFolderID(std::nullopt);
        break;
    case Kind::NewFolder:
        m_store.setNewFolderRequest(std::nullopt);
        break;
    case Kind::None:
        break;
    }
}

void RootSheets::update()
{
    if (m_dialog) {
        // The request of the open dialog was withdrawn elsewhere: close it.
        if (!isSet(m_store, m_showing))
            m_dialog->reject();
        return;
    }
    const Kind wanted = pending(m_store);
    if (wanted == Kind::None || !m_window)
        return;

    QDialog *dialog = WindowSheet::create(m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(dialog);
    QWidget *body = content(wanted, dialog);
    layout->addWidget(body);
    if (qobject_cast<PlaceholderPage *>(body)) {
        dialog->resize(420, 260);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
        connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        layout->addWidget(buttons);
    } else {
        // A hosted sheet draws its own margins and names its window.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        dialog->setWindowTitle(body->windowTitle());
    }
    m_dialog = dialog;
    m_showing = wanted;
    connect(dialog, &QDialog::finished, this, [this, wanted] {
        m_showing = Kind::None;
        m_dialog = nullptr;
        clear(wanted);
        // The next pending request, if any, opens after this one.
        QTimer::singleShot(0, this, &RootSheets::update);
    });
    dialog->open();
}
