/*
 * Asks short questions over the window and turns the answers into calls on the store. Renaming a
 * section or folder starts in the store: a changed request id raises a signal, the handler opens a
 * prompt through show(), and the prompt's end takes the request back. Tag prompts are opened
 * directly by the caller. show() rejects the prompt still open before it opens the next, so a name
 * not yet saved is dropped.
 */
#include "sidebar/SidebarDialogs.h"

#include "appearance/Typography.h"
#include "appearance/WindowSheet.h"
#include "folders/EmptyFolderDelete.h"
#include "store/Store.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// m_field stays null when the spec asks for no field, so test field() before using it; both
// buttons exist in either case.
SidebarPrompt::SidebarPrompt(const Spec &spec, QWidget *parent)
    : QDialog(parent)
    , m_title(spec.title)
    , m_message(spec.message)
{
    setWindowTitle(spec.title);
    setObjectName(QStringLiteral("sidebarPrompt"));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(10);
    auto *title = new QLabel(spec.title, this);
    title->setFont(Typography::system(13, QFont::DemiBold));
    title->setWordWrap(true);
    layout->addWidget(title);
    if (!spec.message.isEmpty()) {
        auto *message = new QLabel(spec.message, this);
        message->setWordWrap(true);
        layout->addWidget(message);
    }
    if (spec.hasField) {
        m_field = new QLineEdit(spec.fieldText, this);
        m_field->setPlaceholderText(tr("Nome"));
        // Named by what it names: "Nome della sezione", "Nome della cartella".
        m_field->setAccessibleName(spec.title);
        m_field->selectAll();
        m_field->setMinimumWidth(260);
        layout->addWidget(m_field);
    }
    auto *buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(tr("Annulla"), QDialogButtonBox::RejectRole);
    m_action =
            buttons->addButton(spec.actionText, spec.destructive ? QDialogButtonBox::DestructiveRole
                                                                 : QDialogButtonBox::AcceptRole);
    // Return saves a name, but never removes anything: then it cancels.
    m_action->setDefault(!spec.destructive);
    // Cleared as well, because a push button in a dialog is auto-default from the start and would
    // then take Return whenever it has the focus.
    m_action->setAutoDefault(!spec.destructive);
    m_cancel->setDefault(spec.destructive);
    // Connected button by button: the box does not send its accepted() signal for a
    // DestructiveRole button, so relying on it would leave that action without effect.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_action, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(buttons);
}

SidebarDialogs::SidebarDialogs(Store &store, QWidget *host)
    : QObject(host)
    , m_store(store)
    , m_host(host)
{
    connect(&m_store, &Store::renamingSectionIDChanged, this,
            &SidebarDialogs::renamingSectionChanged);
    connect(&m_store, &Store::renamingFolderIDChanged, this,
            &SidebarDialogs::renamingFolderChanged);
}

SidebarPrompt *SidebarDialogs::show(const SidebarPrompt::Spec &spec,
                                    std::function<void(const QString &)> act,
                                    std::function<void()> closed)
{
    // reject() runs the old prompt's finished handler before it returns, so the old closed
    // callback is done before the new prompt takes m_current.
    if (m_current)
        m_current->reject();
    // A sheet drawn inside the window, over its dimmed content.
    auto *prompt = new SidebarPrompt(spec, m_host ? m_host->window() : nullptr);
    WindowSheet::adopt(prompt);
    // The prompt deletes itself after closing, so the returned pointer is good only while it is
    // open; m_current is a QPointer and turns null.
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    // act must not be empty, unlike closed. A prompt without a field hands it an empty string.
    connect(prompt, &QDialog::accepted, this, [prompt, act = std::move(act)] {
        act(prompt->field() ? prompt->field()->text() : QString());
    });
    connect(prompt, &QDialog::finished, this, [this, prompt, closed = std::move(closed)] {
        if (m_current == prompt)
            m_current = nullptr;
        if (closed)
            closed();
    });
    m_current = prompt;
    prompt->open();
    return prompt;
}

void SidebarDialogs::renamingSectionChanged()
{
    const std::optional<QUuid> id = m_store.renamingSectionID();
    if (!id || (m_current && m_sectionPromptFor == id))
        return;
    const std::optional<Notebook> section = m_store.section(*id);
    if (!section) {
        // Clears a request for a section that is gone; a signal raised by this ends at the check
        // for no id above.
        m_store.setRenamingSectionID(std::nullopt);
        return;
    }
    const QUuid target = *id;
    m_sectionPromptFor = target;
    SidebarPrompt *prompt = show(
            {tr("Nome della sezione"), {}, true, section->name.toUpper(), tr("Salva"), false},
            [this, target](const QString &name) { m_store.renameSection(target, name); },
            [this, target] {
                m_sectionPromptFor.reset();
                // When a request for B closes the prompt for A, the store already holds B, and
                // clearing it here would lose that request.
                if (m_store.renamingSectionID() == target)
                    m_store.setRenamingSectionID(std::nullopt);
            });
    // The field never holds lower-case letters.
    QLineEdit *field = prompt->field();
    // textEdited is sent for the user's typing and not for setText(), so the handler does not call
    // itself. setText() moves the cursor to the end: typing b into AC gives AbC with the cursor at
    // 2, which is put back after the text becomes ABC.
    connect(field, &QLineEdit::textEdited, field, [field](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int cursor = field->cursorPosition();
        field->setText(upper);
        field->setCursorPosition(cursor);
    });
}

void SidebarDialogs::renamingFolderChanged()
{
    const std::optional<QUuid> id = m_store.renamingFolderID();
    if (!id || (m_current && m_folderPromptFor == id))
        return;
    const std::optional<Folder> folder = m_store.folder(*id);
    if (!folder) {
        m_store.setRenamingFolderID(std::nullopt);
        return;
    }
    const QUuid target = *id;
    m_folderPromptFor = target;
    show(
            {tr("Nome della cartella"), {}, true, folder->name, tr("Salva"), false},
            [this, target](const QString &name) { m_store.renameFolder(target, name); },
            [this, target] {
                m_folderPromptFor.reset();
                if (m_store.renamingFolderID() == target)
                    m_store.setRenamingFolderID(std::nullopt);
            });
}

void SidebarDialogs::deleteFolder(const Folder &folder)
{
    // Notes somewhere below: the main window's sheet decides what becomes of them.
    const auto toSheet = [this](const QUuid &id) {
        m_store.setDeletingFolderID(id);
    };
    if (EmptyFolderDelete::needsSheet(m_store, folder.id)) {
        toSheet(folder.id);
        return;
    }
    // Closes an open prompt unsaved, and after it an earlier question, before the new question
    // comes up.
    if (m_current)
        m_current->reject();
    if (m_folderQuestion)
        m_folderQuestion->reject();
    m_folderQuestion = EmptyFolderDelete::ask(m_store, folder.id, folder.name, m_host, toSheet);
}

void SidebarDialogs::deleteSection(const Notebook &section)
{
    m_store.setDeletingSectionID(section.id);
}

void SidebarDialogs::renameTag(const QString &tag)
{
    // tag is captured by value, as the caller's string may be gone by the time the prompt is
    // answered.
    show({tr("Rinomina tag"), {}, true, tag, tr("Salva"), false},
         [this, tag](const QString &name) { m_store.renameTag(tag, name); }, {});
}

void SidebarDialogs::deleteTag(const QString &tag)
{
    show({tr("Rimuovere il tag #%1?").arg(tag),
          {},
          false,
          {},
          tr("Rimuovi da tutte le note"),
          true},
         [this, tag](const QString &) { m_store.deleteTag(tag); }, {});
}
