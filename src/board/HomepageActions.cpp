/*
 * Carries out the board's commands, changing the store directly or first opening the dialog a
 * command needs. A rename or bulk deletion stays pending in members while its dialog is open, and
 * the dialog's end clears it. The Delete key joins the same path: an application-wide event filter
 * picks out the presses meant for the board and raises the question, and the store deletes the
 * notes only once the destructive button is clicked.
 */
#include "board/HomepageView.h"

#include "appearance/WindowSheet.h"
#include "board/BoardRules.h"
#include "folders/EmptyFolderDelete.h"
#include "folders/MovePickerSheet.h"
#include "model/Counts.h"
#include "notelist/NoteListTexts.h"
#include "notelist/TrashView.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------
// The board's commands: new notes, folders and sections, renaming, deleting
// the selected notes or a folder, and the trash.

QUuid HomepageView::newNote(std::optional<QUuid> folderID)
{
    const QUuid id = folderID ? m_store.newNote(*folderID) : m_store.newInboxNote();
    m_routed.openNote(id);
    return id;
}

void HomepageView::newFolder()
{
    // No folder is made here: the store only receives a request, with its id already chosen and
    // the first sorted section preset. With no sections, sectionID keeps its default.
    const QList<Notebook> sections = m_store.sortedSections();
    NewFolderRequest request;
    request.id = QUuid::createUuid();
    if (!sections.isEmpty())
        request.sectionID = sections.first().id;
    request.noSection = false;
    m_store.setNewFolderRequest(request);
}

void HomepageView::newSection()
{
    // The section exists before it is named, so cancelling the dialog leaves it with the name the
    // store gave it, which is read back here to fill the field.
    const QUuid id = m_store.newSection();
    const std::optional<Notebook> section = m_store.section(id);
    setRenaming(Renaming{Renaming::Kind::Section, id}, section ? section->name : QString());
}

void HomepageView::setRenaming(std::optional<Renaming> renaming, const QString &text)
{
    // Set before the dialog exists, so accepting without typing commits the text passed in. While
    // the board is hidden both members are still recorded, but no dialog opens; nullopt just ends
    // a pending rename.
    m_renameText = text;
    m_renaming = renaming;
    if (!renaming || !isVisible())
        return;
    auto *dialog = new QInputDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(renaming->kind == Renaming::Kind::Section ? tr("Nome della sezione")
                                                                     : tr("Nome della cartella"));
    dialog->setLabelText(dialog->windowTitle());
    dialog->setTextValue(text);
    dialog->setOkButtonText(tr("Salva"));
    dialog->setCancelButtonText(tr("Annulla"));
    if (auto *field = dialog->findChild<QLineEdit *>()) {
        field->setPlaceholderText(tr("Nome"));
        field->setAccessibleName(dialog->windowTitle());
    }
    connect(dialog, &QInputDialog::textValueChanged, this,
            [this](const QString &value) { m_renameText = value; });
    connect(dialog, &QDialog::accepted, this, &HomepageView::commitRename);
    connect(dialog, &QDialog::finished, this, [this] { m_renaming.reset(); });
    WindowSheet::adopt(dialog);
    dialog->open();
}

void HomepageView::commitRename()
{
    if (m_renaming) {
        // Section names are stored in capitals, so "lavoro" becomes "LAVORO"; folder names go in
        // as typed.
        if (m_renaming->kind == Renaming::Kind::Section)
            m_store.renameSection(m_renaming->id, m_renameText.toUpper());
        else
            m_store.renameFolder(m_renaming->id, m_renameText);
    }
    m_renaming.reset();
}

QString HomepageView::bulkDeleteTitle() const
{
    return NoteListTexts::deleteQuestion(m_store, liveSelection());
}

QList<QUuid> HomepageView::liveSelection() const
{
    const QSet<QUuid> &ids = m_selection.ids();
    return NoteListTexts::liveNotes(m_store, QList<QUuid>(ids.cbegin(), ids.cend()));
}

void HomepageView::askBulkDelete()
{
    // A second Delete press while the question is up must not stack another sheet. The flag is
    // raised only after the empty check, since nothing would lower it if no sheet opened.
    if (m_bulkDelete)
        return;
    const qsizetype n = liveSelection().size();
    if (n == 0)
        return;
    m_bulkDelete = true;
    auto *box = new QuestionSheet(this);
    box->setText(bulkDeleteTitle());
    box->addButton(tr("Annulla"), QuestionSheet::Role::Cancel);
    QPushButton *erase = box->addButton(n == 1 ? tr("Elimina nota")
                                               : tr("Elimina %1 note").arg(Counts::number(n)),
                                        QuestionSheet::Role::Destructive);
    connect(erase, &QPushButton::clicked, this, &HomepageView::confirmBulkDelete);
    connect(box, &QDialog::finished, this, [this] { m_bulkDelete = false; });
    m_dialog = box;
    box->ask();
}

void HomepageView::confirmBulkDelete()
{
    // A copy, so the list stays whole should the selection change while the store deletes.
    const QSet<QUuid> ids = m_selection.ids();
    m_store.deleteNotes(QList<QUuid>(ids.cbegin(), ids.cend()));
    m_selection.end();
    m_bulkDelete = false;
}

void HomepageView::moveSelection(const QList<QUuid> &ids)
{
    if (ids.isEmpty())
        return;
    MovePickerSheet::present(m_store, m_settings, ids, this);
}

void HomepageView::showTrash()
{
    QDialog *sheet = WindowSheet::create(this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowTitle(tr("Eliminate di recente"));
    sheet->resize(460, 520);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // The view is a child of the sheet, so it goes with it on close and its callback never
    // outlives the sheet it captures.
    layout->addWidget(new TrashView(
            m_store, m_settings, m_clock, [sheet] { sheet->close(); }, sheet));
    sheet->open();
}

void HomepageView::deleteFolder(const QUuid &folderID)
{
    const std::optional<Folder> folder = m_store.folder(folderID);
    if (!folder)
        return;
    // Notes anywhere below count too: a folder holding only a subfolder with one note goes through
    // the store's deletion request, not the empty-folder question.
    if (m_store.noteCountDeep(folderID) > 0) {
        m_store.setDeletingFolderID(folderID);
        return;
    }
    m_dialog = EmptyFolderDelete::ask(m_store, folderID, folder->name, this,
                                      [this](const QUuid &id) { m_store.setDeletingFolderID(id); });
}

void HomepageView::setDeleteKey(bool on)
{
    // Keeps installing and removing paired, so repeated calls with the same value change nothing.
    if (on == m_deleteKeyInstalled)
        return;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    m_deleteKeyInstalled = on;
}

bool HomepageView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_deleteKeyInstalled)
        return QWidget::eventFilter(watched, event);
    auto *press = static_cast<QKeyEvent *>(event);
    QWidget *focus = QApplication::focusWidget();
    // Key presses also pass through objects that are not widgets, such as the native window's; the
    // cast gives null for those and they go on untouched.
    auto *target = qobject_cast<QWidget *>(watched);
    // Each key press passes the filter once per receiver on its way up; act
    // only where it is first delivered.
    if (!target || (focus && target != focus))
        return QWidget::eventFilter(watched, event);
    BoardRules::DeleteKey key;
    key.key = press->key();
    key.modifiers = press->modifiers();
    // A dialog is a window of its own, so a press inside one doesn't count as in the board's
    // window.
    key.inBoardWindow = target->window() == window();
    key.focusOnText = BoardRules::isTextEntry(focus ? focus : target);
    key.active = m_selection.active();
    key.selected = int(m_selection.ids().size());
    if (BoardRules::asksBulkDelete(key)) {
        askBulkDelete();
        // The press is consumed even when askBulkDelete() opens nothing, as when its sheet is
        // already up.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
