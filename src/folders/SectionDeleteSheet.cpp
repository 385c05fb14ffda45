/*
 * Asks where a section's top-level folders and its loose notes should go, then deletes the section
 * through one call to the store. The plan maps a folder to a destination section, or to no value
 * when the folder is to be deleted. Library changes enter through readLibrary(), which caches
 * folders and counts, and choices enter through the setters; both end in refresh(), which redraws
 * everything from that state. Stored destinations are checked against the present sections
 * whenever they are read, so the labels and the confirmed plan agree even if a section disappears
 * while the sheet is open.
 */
#include "folders/SectionDeleteSheet.h"

#include "appearance/Icons.h"
#include "appearance/QuestionSheet.h"
#include "appearance/SectionLabel.h"
#include "appearance/WindowSheet.h"
#include "folders/SectionFolderList.h"
#include "model/Counts.h"
#include "platform/NameCollation.h"
#include "store/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Keeps the hue and sets the opacity to a tenth, for a capsule's ground behind text of the same
// colour.
QColor faint(QColor color)
{
    color.setAlphaF(0.1f);
    return color;
}

// The capsule that shows where something goes, with its menu.
FaceButton *destinationFace(QMenu *menu, QLabel **text, QWidget *parent)
{
    // The caller gets the face back and, through text, the label inside it, which is what
    // showDestination() starts from.
    auto *face = new FaceButton(menu, Qt::transparent, 24, parent);
    face->row()->setContentsMargins(9, 5, 9, 5);
    face->row()->setSpacing(4);
    auto *arrow = new QLabel(face);
    // showDestination() finds this label and the chevron by their object names, so a name has to
    // change in both places.
    arrow->setObjectName(QStringLiteral("arrow"));
    *text = new QLabel(face);
    (*text)->setObjectName(QStringLiteral("destination"));
    (*text)->setTextFormat(Qt::PlainText);
    auto *chevron = new QLabel(face);
    chevron->setObjectName(QStringLiteral("chevron"));
    face->row()->addWidget(arrow);
    face->row()->addWidget(*text);
    face->row()->addWidget(chevron);
    face->seal();
    // A fixed policy holds the face at its size hint, so the layout does not stretch the capsule
    // across the row.
    face->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return face;
}

void showDestination(QLabel *text, const QString &value, bool danger, const QColor &accent)
{
    const QColor color = danger ? SheetParts::danger() : accent;
    // The cast relies on the label having been made by destinationFace(), whose labels are direct
    // children of the face.
    auto *face = static_cast<FaceButton *>(text->parentWidget());
    face->setFill(faint(color));
    auto *arrow = face->findChild<QLabel *>(QStringLiteral("arrow"));
    SheetParts::setSymbol(arrow, QStringLiteral("arrow.turn.down.right"), color, 10);
    // The arrow stands for going somewhere, so it is hidden when the value means deletion.
    arrow->setVisible(!danger);
    SheetParts::setSymbol(face->findChild<QLabel *>(QStringLiteral("chevron")),
                          QStringLiteral("chevron.up.chevron.down"), color, 10);
    text->setText(value);
    QFont font = text->font();
    font.setWeight(QFont::DemiBold);
    text->setFont(font);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    // A reader hears the destination itself as the name of the button, so it is renewed with the
    // text.
    face->setAccessibleName(value);
    // The new text may be wider or narrower, and with a fixed policy the layout has to be told to
    // ask for the size again.
    face->updateGeometry();
}

} // namespace

// Builds the sheet from top to bottom, then connects to the store and reads it. The store is held
// by reference and has to outlive the sheet.
SectionDeleteSheet::SectionDeleteSheet(Store &store, const QUuid &sectionID, QWidget *parent)
    : SheetColumn(440, 14, parent)
    , m_store(store)
    , m_sectionID(sectionID)
{
    setObjectName(QStringLiteral("SectionDeleteSheet"));
    setWindowTitle(tr("Elimina sezione"));
    const Palette colors = this->colors();

    m_headerLayout = new QVBoxLayout;
    m_headerLayout->setSpacing(6);
    // A section the store does not find gives a header without a name, in colour 0.
    const std::optional<Notebook> section = m_store.section(sectionID);
    m_headerLabel = new SectionLabel(section ? section->name : QString(),
                                     section ? section->color : 0, 13, {}, false, this);
    m_headerLayout->addWidget(m_headerLabel, 0, Qt::AlignLeft);
    m_headerLayout->addWidget(SheetParts::title(tr("Eliminare questa sezione?"), 19, colors, this));
    m_headerLayout->addWidget(SheetParts::label(tr("Scegli cosa fare con il suo contenuto."), 13,
                                                QFont::Normal, colors.secondary, this));
    column()->addLayout(m_headerLayout);

    m_foldersHeader = new QWidget(this);
    auto *foldersHeader = new QHBoxLayout(m_foldersHeader);
    foldersHeader->setContentsMargins(0, 0, 0, 0);
    foldersHeader->addWidget(SheetParts::caption(tr("CARTELLE"), colors, m_foldersHeader));
    foldersHeader->addStretch();
    m_allMenu = new QMenu(this);
    // The menus are filled each time they are about to show, so they offer the sections that exist
    // at that moment.
    connect(m_allMenu, &QMenu::aboutToShow, this, &SectionDeleteSheet::rebuildAllMenu);
    auto *all = new FaceButton(m_allMenu, Qt::transparent, 20, m_foldersHeader);
    all->setObjectName(QStringLiteral("allFace"));
    all->row()->setContentsMargins(4, 0, 4, 0);
    all->row()->addWidget(SheetParts::label(tr("Tutte…"), 12, QFont::DemiBold, colors.accent, all));
    all->setAccessibleName(tr("Tutte…"));
    all->seal();
    foldersHeader->addWidget(all);
    column()->addWidget(m_foldersHeader);
    m_folders = new SectionFolderModel(this);
    m_folderList = new SectionFolderView(*m_folders, this);
    // One menu serves all the folder rows. m_menuFolder, set in folderMenu(), says which folder it
    // is to be filled for.
    m_rowMenu = new QMenu(this);
    connect(m_rowMenu, &QMenu::aboutToShow, this, [this] { rebuildFolderMenu(m_menuFolder); });
    connect(m_folderList, &SectionFolderView::menuRequested, this,
            [this](const QUuid &folderID, const QRect &capsule) {
                // A folder no longer listed has no menu. The capsule comes in viewport coordinates
                // and is mapped to the screen, so that the menu opens at its lower left corner.
                if (QMenu *menu = folderMenu(folderID))
                    menu->popup(m_folderList->viewport()->mapToGlobal(capsule.bottomLeft()));
            });
    column()->addWidget(m_folderList);

    m_looseRow = new RoundedPanel(colors.paper, 12, this);
    m_looseRow->setMinimumHeight(44);
    auto *looseLayout = new QHBoxLayout(m_looseRow);
    looseLayout->setContentsMargins(12, 0, 12, 0);
    looseLayout->setSpacing(10);
    QLabel *looseIcon =
            SheetParts::symbol(QStringLiteral("doc.text"), colors.secondary, 14, m_looseRow);
    looseIcon->setFixedWidth(24);
    looseLayout->addWidget(looseIcon);
    // Left empty here: refresh() writes the number of loose notes and hides the row when there are
    // none.
    m_looseText = SheetParts::label({}, 13, QFont::Normal, colors.text, m_looseRow);
    looseLayout->addWidget(m_looseText);
    looseLayout->addStretch();
    m_looseMenu = new QMenu(this);
    connect(m_looseMenu, &QMenu::aboutToShow, this, &SectionDeleteSheet::rebuildLooseMenu);
    FaceButton *looseFace = destinationFace(m_looseMenu, &m_looseLabel, m_looseRow);
    looseFace->setObjectName(QStringLiteral("looseFace"));
    looseLayout->addWidget(looseFace);
    column()->addWidget(m_looseRow);

    QLabel *infoText = SheetParts::label(
            tr("Le note delle cartelle eliminate finiscono nell'Inbox: nessuna nota viene "
               "cancellata."),
            11, QFont::Normal, colors.secondary, this);
    infoText->setWordWrap(true);
    m_info = SheetParts::symbolLine(QStringLiteral("info.circle"), colors.secondary, 12, infoText,
                                    this);
    column()->addWidget(m_info);

    m_reason = SheetParts::label(tr("È l'unica sezione: per eliminarla creane prima un'altra."), 11,
                                 QFont::Normal, colors.secondary, this);
    m_reason->setObjectName(QStringLiteral("reason"));
    m_reason->setWordWrap(true);
    column()->addWidget(m_reason);

    // Neither button answers Return: a section goes only on a click.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    m_cancel = SheetParts::plainButton(tr("Annulla"), colors.secondary, this);
    m_confirm = new SheetAnswerButton(tr("Elimina sezione"), true, this);
    m_confirm->setAutoDefault(false);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column()->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, [this] { SheetParts::dismiss(this); });
    connect(m_confirm, &QPushButton::clicked, this, &SectionDeleteSheet::confirm);

    // Folder and note changes can alter the cached folders and counts, so they read the library
    // again. Section changes need no more than refresh(), as names and destinations are asked of
    // the store each time.
    connect(&m_store, &Store::foldersChanged, this, &SectionDeleteSheet::readLibrary);
    connect(&m_store, &Store::sectionsChanged, this, &SectionDeleteSheet::refresh);
    connect(&m_store, &Store::notesChanged, this, &SectionDeleteSheet::readLibrary);
    // By now every widget exists, which readLibrary() needs because it ends in refresh(). Seeding
    // comes after it, once the folders are known, and the last refresh() shows the seeded choices.
    readLibrary();
    seed();
    refresh();
}

// The possible destinations, in the store's sorted order. The first of them is the default
// destination throughout the sheet.
QList<Notebook> SectionDeleteSheet::others() const
{
    QList<Notebook> sections = m_store.sortedSections();
    sections.removeIf([&](const Notebook &section) { return section.id == m_sectionID; });
    return sections;
}

void SectionDeleteSheet::readLibrary()
{
    QList<Folder> folders;
    for (const Folder &folder : m_store.folders()) {
        // A folder inside another is not listed: it has a parent, and its notes are counted with
        // the folder at the top.
        if (!folder.parentID && folder.sectionID == m_sectionID)
            folders.append(folder);
    }
    // The stable sort leaves folders whose names compare equal in the order the store gave them.
    std::stable_sort(folders.begin(), folders.end(), [](const Folder &a, const Folder &b) {
        return NameCollation::compare(a.name, b.name) < 0;
    });
    m_tops = std::move(folders);
    // From the store's kept counts per folder, never from the notes.
    m_noteCounts.clear();
    for (const Folder &folder : std::as_const(m_tops))
        m_noteCounts.insert(folder.id, m_store.noteCountDeep(folder.id));
    // Loose notes are counted apart from the folders; the number decides whether their row is
    // shown at all.
    m_looseCount = m_store.looseNotesInSection(m_sectionID).size();
    refresh();
}

// Notes the folder and returns the shared menu, still unfilled until it is about to show. Asking
// for a second folder before opening turns the same menu over to that one.
QMenu *SectionDeleteSheet::folderMenu(const QUuid &folderID)
{
    if (m_folders->rowOf(folderID) < 0)
        return nullptr;
    m_menuFolder = folderID;
    return m_rowMenu;
}

void SectionDeleteSheet::seed()
{
    const QList<Notebook> rest = others();
    const std::optional<QUuid> first =
            rest.isEmpty() ? std::nullopt : std::optional<QUuid>(rest.first().id);
    for (const Folder &folder : tops()) {
        // A folder that already has an entry keeps it, even one without a value, since that is the
        // choice to delete.
        if (!m_plan.contains(folder.id))
            m_plan.insert(folder.id, first);
    }
    // No value in m_looseTo means the Inbox, so it cannot also mean that nothing was chosen; the
    // flag tells the two apart.
    if (!m_looseSet)
        m_looseTo = first;
}

// Turns a stored choice into one that holds now. With B and C as the other sections, a folder
// without an entry goes to B, one set to C goes to C, and to B once C is gone; an entry without a
// value means deletion. With no other section left the answer is no value in each case, and
// confirm() stops before using it.
std::optional<QUuid> SectionDeleteSheet::target(const QUuid &folderID) const
{
    const QList<Notebook> rest = others();
    const std::optional<QUuid> first =
            rest.isEmpty() ? std::nullopt : std::optional<QUuid>(rest.first().id);
    const auto entry = m_plan.constFind(folderID);
    if (entry == m_plan.cend())
        return first; // not decided: it moves with the others
    if (!entry.value())
        return std::nullopt; // marked for deletion
    // A section deleted meanwhile gives way to the first one left: a folder
    // shown as moving is never deleted.
    const bool exists = std::any_of(rest.begin(), rest.end(), [&](const Notebook &section) {
        return section.id == *entry.value();
    });
    return exists ? entry.value() : first;
}

// Replaces any earlier choice for the folder; no value marks it for deletion.
void SectionDeleteSheet::setTarget(const QUuid &folderID, std::optional<QUuid> sectionID)
{
    m_plan.insert(folderID, sectionID);
    refresh();
}

void SectionDeleteSheet::setAllTargets(std::optional<QUuid> sectionID)
{
    // Overrides the choices made one by one. The sheet is refreshed once after the loop, not for
    // each folder.
    for (const Folder &folder : tops())
        m_plan.insert(folder.id, sectionID);
    refresh();
}

void SectionDeleteSheet::setLooseTo(std::optional<QUuid> sectionID)
{
    m_looseTo = sectionID;
    // Set for the Inbox too, where the destination itself has no value to show that a choice was
    // made.
    m_looseSet = true;
    refresh();
}

SectionDeleteSheet::Plan SectionDeleteSheet::confirmedPlan() const
{
    Plan plan;
    // Built from the listed folders through target(), not copied from m_plan: entries of folders
    // no longer listed drop out, folders without an entry get the default, and a vanished
    // destination is replaced.
    for (const Folder &folder : tops())
        plan.insert(folder.id, target(folder.id));
    return plan;
}

std::optional<QUuid> SectionDeleteSheet::confirmedLooseTo() const
{
    // Unlike a folder, which falls back to the first section left, loose notes whose section is
    // gone fall back to the Inbox. The section being deleted is refused as a destination as well.
    if (m_looseTo && m_store.section(*m_looseTo) && *m_looseTo != m_sectionID)
        return m_looseTo;
    return std::nullopt; // the Inbox, as the label then reads
}

QString SectionDeleteSheet::sectionName(const std::optional<QUuid> &sectionID) const
{
    // Gives an empty string both for no section and for one the store does not find; callers put
    // their own word for the first case.
    if (!sectionID)
        return {};
    const std::optional<Notebook> section = m_store.section(*sectionID);
    return section ? section->name.toUpper() : QString();
}

QString SectionDeleteSheet::targetLabel(const QUuid &folderID) const
{
    const std::optional<QUuid> to = target(folderID);
    return to ? sectionName(to) : tr("Elimina");
}

QString SectionDeleteSheet::looseLabel() const
{
    const std::optional<QUuid> to = confirmedLooseTo();
    return to ? sectionName(to) : tr("Inbox");
}

// Rewrites the rows, labels and visibility from the cached folders and the choices. It changes
// neither, so it can be called after any change, and as often as needed.
void SectionDeleteSheet::refresh()
{
    const Palette colors = this->colors();
    QList<SectionFolderItem> rows;
    rows.reserve(m_tops.size());
    bool deleting = false;
    for (const Folder &folder : std::as_const(m_tops)) {
        // No target means deletion. One such folder is enough to bring up the line about where its
        // notes go.
        const bool goes = !target(folder.id);
        deleting = deleting || goes;
        rows.append({folder.id, folder.name, folder.color, m_noteCounts.value(folder.id),
                     targetLabel(folder.id), goes});
    }
    m_folders->setItems(rows);
    m_foldersHeader->setVisible(!rows.isEmpty());
    m_folderList->setVisible(!rows.isEmpty());
    // Asked after the rows are set, so that the height fits the new list and not the one before.
    m_folderList->setFixedHeight(m_folderList->fittingHeight());

    m_looseRow->setVisible(m_looseCount > 0);
    // One note has a sentence of its own, because the noun changes with the number.
    m_looseText->setText(m_looseCount == 1
                                 ? tr("1 nota senza cartella")
                                 : tr("%1 note senza cartella").arg(Counts::number(m_looseCount)));
    // Never in the colour of danger: loose notes go to a section or to the Inbox, and deletion is
    // not among their choices.
    showDestination(m_looseLabel, looseLabel(), false, colors.accent);
    m_info->setVisible(deleting);

    // A section can be deleted only while another exists. The button goes off and the reason
    // appears on the same condition, so one is not seen without the other.
    const bool alone = others().isEmpty();
    m_confirm->setEnabled(!alone);
    m_reason->setVisible(alone);
    adjustSize();
    // Parts shown or hidden change the sheet's height, so a window that hosts it has to follow.
    // When the host is the sheet itself, that has just been done.
    if (QWidget *window = WindowSheet::host(this); window != this)
        window->adjustSize();
}

void SectionDeleteSheet::rebuildFolderMenu(const QUuid &folderID)
{
    QMenu *menu = m_rowMenu;
    menu->clear();
    const Palette colors = this->colors();
    // The section in force gets the checkmark, including one that stands in for a vanished choice.
    // A folder marked for deletion has no value here, which equals no id, so no section is
    // checked.
    const std::optional<QUuid> current = target(folderID);
    for (const Notebook &section : others()) {
        // The actions run after the loop is over, so they capture this copy of the id and not the
        // loop's section.
        const QUuid id = section.id;
        menu->addAction(Icons::icon(current == id ? QStringLiteral("checkmark")
                                                  : QStringLiteral("book.closed"),
                                    colors.text),
                        SheetParts::menuText(section.name.toUpper()), this,
                        [this, folderID, id] { setTarget(folderID, id); });
    }
    menu->addSeparator();
    QAction *remove = menu->addAction(Icons::icon(QStringLiteral("trash"), SheetParts::danger()),
                                      tr("Elimina cartella"), this,
                                      [this, folderID] { setTarget(folderID, std::nullopt); });
    remove->setObjectName(QStringLiteral("deleteFolder"));
}

// Offers the same destinations as a folder's own menu, but a pick applies to every folder listed.
void SectionDeleteSheet::rebuildAllMenu()
{
    m_allMenu->clear();
    for (const Notebook &section : others()) {
        const QUuid id = section.id;
        m_allMenu->addAction(SheetParts::menuText(section.name.toUpper()), this,
                             [this, id] { setAllTargets(id); });
    }
    m_allMenu->addSeparator();
    m_allMenu->addAction(Icons::icon(QStringLiteral("trash"), SheetParts::danger()),
                         tr("Elimina tutte"), this, [this] { setAllTargets(std::nullopt); });
}

void SectionDeleteSheet::rebuildLooseMenu()
{
    m_looseMenu->clear();
    const Palette colors = this->colors();
    // The Inbox is the choice without a value. The menu has no entry for deleting, as loose notes
    // are kept whatever is chosen.
    m_looseMenu->addAction(Icons::icon(QStringLiteral("tray"), colors.text), tr("Inbox"), this,
                           [this] { setLooseTo(std::nullopt); });
    for (const Notebook &section : others()) {
        const QUuid id = section.id;
        m_looseMenu->addAction(SheetParts::menuText(section.name.toUpper()), this,
                               [this, id] { setLooseTo(id); });
    }
}

void SectionDeleteSheet::confirm()
{
    if (others().isEmpty())
        return; // the last section stays; the button says why it is off
    // Both answers are worked out before the deletion, since they are checked against the sections
    // the store has now.
    const Plan plan = confirmedPlan();
    const std::optional<QUuid> looseTo = confirmedLooseTo();
    // The sheet closes: it need not read what the deletion changes.
    disconnect(&m_store, nullptr, this, nullptr);
    m_store.deleteSection(m_sectionID, plan, looseTo);
    // Closed after the store has been told, with true to set this apart from the plain dismissal
    // of the cancel button.
    SheetParts::dismiss(this, true);
}
