#include "folders/FolderDeleteSheet.h"

#include "appearance/Contrast.h"
#include "appearance/Icons.h"
#include "appearance/MoveMenus.h"
#include "appearance/QuestionSheet.h"
#include "appearance/WindowSheet.h"
#include "folders/NotePickList.h"
#include "model/Counts.h"
#include "model/Pastels.h"
#include "store/FolderTree.h"
#include "store/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <utility>

FolderDeleteSheet::FolderDeleteSheet(Store &store, const QUuid &folderID, QWidget *parent)
    : SheetColumn(440, 14, parent)
    , m_store(store)
    , m_folderID(folderID)
{
    setObjectName(QStringLiteral("FolderDeleteSheet"));
    setWindowTitle(tr("Elimina cartella"));
    const Palette colors = this->colors();

    // Header: the folder's tile, the question and the counts.
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    m_tile = new RoundedPanel(Qt::transparent, 10, this);
    m_tile->setFixedSize(38, 38);
    auto *tileLayout = new QHBoxLayout(m_tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    m_icon = new QLabel(m_tile);
    m_icon->setAlignment(Qt::AlignCenter);
    tileLayout->addWidget(m_icon);
    header->addWidget(m_tile, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = SheetParts::title({}, 19, colors, this);
    m_title->setWordWrap(true);
    m_subtitle = SheetParts::label({}, 12, QFont::Normal, colors.secondary, this);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    header->addLayout(texts, 1);
    column()->addLayout(header);

    // What becomes of the notes; only when there are some.
    m_body = new QWidget(this);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(14);
    auto *modes = new QVBoxLayout;
    modes->setSpacing(8);
    body->addLayout(modes);
    const auto addMode = [&](Mode mode, const char *icon, const QString &title,
                             const QString &detail, const QColor &tint) {
        modes->addWidget(addModeRow(mode, QString::fromLatin1(icon), title, detail, tint));
    };
    addMode(Mode::Move, "arrow.right.doc.on.clipboard", tr("Sposta tutte le note"),
            tr("Restano al sicuro nella cartella che scegli."), colors.accent);
    addMode(Mode::Trash, "trash", tr("Elimina tutte le note"),
            tr("Vanno in “Eliminate di recente”: puoi ancora recuperarle."), SheetParts::danger());
    addMode(Mode::Pick, "checklist", tr("Scelgo io, nota per nota"),
            tr("Per ogni nota decidi se spostarla o eliminarla."), colors.accent);

    // Pick mode: the header and the list of notes.
    m_listHeader = new QWidget(m_body);
    auto *listHeader = new QHBoxLayout(m_listHeader);
    listHeader->setContentsMargins(0, 0, 0, 0);
    m_listCount = SheetParts::caption({}, colors, m_listHeader);
    // A count of five digits or more takes a second line rather than being
    // cut by the buttons beside it.
    m_listCount->setWordWrap(true);
    m_listCount->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    listHeader->addWidget(m_listCount, 1);
    QPushButton *moveAll = SheetParts::plainButton(tr("Sposta tutte"), colors.accent, m_listHeader);
    QPushButton *trashAll =
            SheetParts::plainButton(tr("Elimina tutte"), colors.accent, m_listHeader);
    connect(moveAll, &QPushButton::clicked, this, [this] { keepAll(true); });
    connect(trashAll, &QPushButton::clicked, this, [this] { keepAll(false); });
    listHeader->addWidget(moveAll);
    listHeader->addWidget(SheetParts::label(QStringLiteral("·"), 12, QFont::Normal,
                                            colors.secondary, m_listHeader));
    listHeader->addWidget(trashAll);
    body->addWidget(m_listHeader);
    m_picks = new NotePickModel(m_store, this);
    m_list = new NotePickView(*m_picks, m_body);
    body->addWidget(m_list);

    // Where the kept notes go.
    m_destBlock = new QWidget(m_body);
    auto *destBlock = new QVBoxLayout(m_destBlock);
    destBlock->setContentsMargins(0, 0, 0, 0);
    destBlock->setSpacing(6);
    m_destCaption = SheetParts::caption({}, colors, m_destBlock);
    destBlock->addWidget(m_destCaption);
    m_menu = new QMenu(this);
    connect(m_menu, &QMenu::aboutToShow, this, &FolderDeleteSheet::rebuildDestinationMenu);
    auto *face = new FaceButton(m_menu, colors.paper, 48, m_destBlock);
    face->setObjectName(QStringLiteral("destinationFace"));
    m_destIcon = new QLabel(face);
    m_destIcon->setFixedWidth(22);
    m_destIcon->setAlignment(Qt::AlignCenter);
    face->row()->addWidget(m_destIcon);
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    m_destName = SheetParts::label({}, 13, QFont::Normal, colors.text, face);
    m_destSection = SheetParts::label({}, 10, QFont::DemiBold, colors.secondary, face);
    names->addWidget(m_destName);
    names->addWidget(m_destSection);
    face->row()->addLayout(names);
    face->row()->addStretch();
    face->row()->addWidget(
            SheetParts::label(tr("Cambia"), 12, QFont::DemiBold, colors.accent, face));
    face->row()->addWidget(SheetParts::symbol(QStringLiteral("chevron.up.chevron.down"),
                                              colors.secondary, 11, face));
    face->seal();
    destBlock->addWidget(face);
    body->addWidget(m_destBlock);

    // The summary.
    auto *summary = new QVBoxLayout;
    summary->setSpacing(4);
    m_keptLine = SheetParts::label({}, 12, QFont::Medium, colors.text, m_body);
    m_keptLine->setObjectName(QStringLiteral("keptLine"));
    m_trashLine = SheetParts::label({}, 12, QFont::Medium, SheetParts::danger(), m_body);
    m_trashLine->setObjectName(QStringLiteral("trashLine"));
    summary->addWidget(SheetParts::symbolLine(QStringLiteral("arrow.right.circle.fill"),
                                              colors.text, 12, m_keptLine, m_body));
    summary->addWidget(SheetParts::symbolLine(QStringLiteral("trash.circle.fill"),
                                              SheetParts::danger(), 12, m_trashLine, m_body));
    body->addLayout(summary);
    column()->addWidget(m_body);

    // The buttons. Neither answers Return: a delete is always a click.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    m_cancel = SheetParts::plainButton(tr("Annulla"), colors.secondary, this);
    m_confirm = new SheetAnswerButton(tr("Elimina cartella"), true, this);
    m_confirm->setAutoDefault(false);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column()->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, [this] { SheetParts::dismiss(this); });
    connect(m_confirm, &QPushButton::clicked, this, &FolderDeleteSheet::confirm);

    // The kept notes go to the parent.
    if (const std::optional<Folder> folder = m_store.folder(m_folderID))
        m_dest = folder->parentID;

    connect(m_picks, &NotePickModel::choicesChanged, this, &FolderDeleteSheet::updateSummary);
    connect(&m_store, &Store::notesChanged, this, &FolderDeleteSheet::readNotes);
    connect(&m_store, &Store::foldersChanged, this, &FolderDeleteSheet::readNotes);
    connect(&m_store, &Store::sectionsChanged, this, &FolderDeleteSheet::refresh);
    readNotes();
}

QPushButton *FolderDeleteSheet::addModeRow(Mode mode, const QString &icon, const QString &title,
                                           const QString &detail, const QColor &tint)
{
    const Palette colors = this->colors();
    auto *row = new FaceButton(nullptr, colors.paper, 52, m_body);
    row->setAccessibleName(title);
    row->setAccessibleDescription(detail);
    row->row()->setContentsMargins(12, 10, 12, 10);
    row->row()->setSpacing(12);
    auto *tile = new RoundedPanel(Qt::transparent, 9, row);
    tile->setObjectName(QStringLiteral("modeTile"));
    tile->setFixedSize(32, 32);
    auto *tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    auto *iconLabel = new QLabel(tile);
    iconLabel->setObjectName(icon);
    iconLabel->setAlignment(Qt::AlignCenter);
    tileLayout->addWidget(iconLabel);
    row->row()->addWidget(tile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(SheetParts::label(title, 13, QFont::DemiBold, colors.text, row));
    QLabel *detailLabel = SheetParts::label(detail, 11, QFont::Normal, colors.secondary, row);
    detailLabel->setWordWrap(true);
    texts->addWidget(detailLabel);
    row->row()->addLayout(texts, 1);
    auto *radio = new QLabel(row);
    radio->setObjectName(QStringLiteral("radio"));
    row->row()->addWidget(radio);
    row->seal();
    m_modeRows.insert(int(mode), row);
    m_tints.insert(int(mode), tint);
    connect(row, &QPushButton::clicked, this, [this, mode] { setMode(mode); });
    return row;
}

void FolderDeleteSheet::readNotes()
{
    // One pass over the notes, newest first, as the store keeps them.
    const QSet<QUuid> below = m_store.descendants(m_folderID);
    m_subfolders = below.size();
    QList<QUuid> ids;
    m_store.visitLatest([&](const Note &note) {
        if (note.folderID && (*note.folderID == m_folderID || below.contains(*note.folderID)))
            ids.append(note.id);
        return true;
    });
    // Every note starts on "Sposta"; one that comes into the subtree later
    // starts on "Elimina". Notes that left it are no longer counted.
    m_picks->setNotes(ids, !std::exchange(m_notesRead, true));
    refresh();
}

QList<Note> FolderDeleteSheet::inside() const
{
    QList<Note> notes;
    for (const QUuid &id : m_picks->ids()) {
        if (const Note *note = m_store.findNote(id))
            notes.append(*note);
    }
    return notes;
}

qsizetype FolderDeleteSheet::insideCount() const
{
    return m_picks->rowCount();
}

QSet<QUuid> FolderDeleteSheet::effectiveKeep() const
{
    switch (m_mode) {
    case Mode::Move: {
        const QList<QUuid> ids = m_picks->ids();
        return {ids.cbegin(), ids.cend()};
    }
    case Mode::Trash:
        return {};
    case Mode::Pick:
        break;
    }
    return m_picks->keptIDs();
}

QString FolderDeleteSheet::destName() const
{
    if (m_dest) {
        if (const std::optional<Folder> folder = m_store.folder(*m_dest))
            return folder->name;
    }
    return tr("Inbox");
}

QString FolderDeleteSheet::titleText() const
{
    const std::optional<Folder> folder = m_store.folder(m_folderID);
    return tr("Eliminare “%1”?").arg(folder ? folder->name : QString());
}

QString FolderDeleteSheet::subtitleText() const
{
    QString text = Counts::notes(insideCount());
    if (m_subfolders == 1)
        text += QStringLiteral(" · ") + tr("1 sottocartella");
    else if (m_subfolders > 1)
        text += QStringLiteral(" · ") + tr("%1 sottocartelle").arg(Counts::number(m_subfolders));
    return text;
}

QStringList FolderDeleteSheet::summary() const
{
    QStringList lines;
    if (!m_keptLine->parentWidget()->isHidden())
        lines.append(m_keptLine->text());
    if (!m_trashLine->parentWidget()->isHidden())
        lines.append(m_trashLine->text());
    return lines;
}

void FolderDeleteSheet::setMode(Mode mode)
{
    m_mode = mode;
    refresh();
}

void FolderDeleteSheet::setDestination(std::optional<QUuid> folderID)
{
    m_dest = folderID;
    refresh();
}

void FolderDeleteSheet::setKept(const QUuid &noteID, bool kept)
{
    m_picks->setKept(m_picks->rowOf(noteID), kept);
}

void FolderDeleteSheet::keepAll(bool kept)
{
    m_picks->setAllKept(kept);
}

void FolderDeleteSheet::refresh()
{
    const Palette colors = this->colors();
    const std::optional<Folder> folder = m_store.folder(m_folderID);
    const std::optional<int> colorIndex = folder ? folder->color : std::nullopt;
    m_tile->setFill(
            Contrast::withAlpha(rgbColor(Pastels::pastel(colorIndex.value_or(0)).hex), 0.35));
    SheetParts::setSymbol(m_icon, QStringLiteral("folder.fill"), colors.folderColor(colorIndex),
                          18);
    m_title->setText(titleText());
    m_subtitle->setText(subtitleText());

    const qsizetype count = insideCount();
    m_body->setVisible(count > 0);
    updateModeRows();
    const bool picking = m_mode == Mode::Pick;
    m_listHeader->setVisible(picking);
    m_list->setVisible(picking);
    m_list->setFixedHeight(m_list->fittingHeight());
    m_listCount->setText(tr("NOTE NELLA CARTELLA (%1)").arg(Counts::number(count)));
    m_destCaption->setText(picking ? tr("LE NOTE DA SPOSTARE VANNO IN") : tr("LE NOTE VANNO IN"));
    updateDestination();
    updateSummary();
}

void FolderDeleteSheet::updateSummary()
{
    const qsizetype count = insideCount();
    const qsizetype kept = m_mode == Mode::Move    ? count
                           : m_mode == Mode::Trash ? 0
                                                   : m_picks->keptCount();
    m_destBlock->setVisible(kept > 0);
    m_keptLine->parentWidget()->setVisible(kept > 0);
    m_keptLine->setText(
            kept == 1 ? tr("1 nota andrà in “%1”.").arg(destName())
                      : tr("%1 note andranno in “%2”.").arg(Counts::number(kept), destName()));
    const qsizetype trashed = count - kept;
    m_trashLine->parentWidget()->setVisible(trashed > 0);
    m_trashLine->setText(trashed == 1 ? tr("1 nota andrà in “Eliminate di recente”.")
                                      : tr("%1 note andranno in “Eliminate di recente”.")
                                                .arg(Counts::number(trashed)));
    fitWindow();
}

void FolderDeleteSheet::fitWindow()
{
    adjustSize();
    if (QWidget *window = WindowSheet::host(this); window != this)
        window->adjustSize();
}

void FolderDeleteSheet::updateModeRows()
{
    const Palette colors = this->colors();
    for (auto it = m_modeRows.cbegin(); it != m_modeRows.cend(); ++it) {
        auto *row = static_cast<FaceButton *>(it.value());
        const bool selected = it.key() == int(m_mode);
        const QColor tint = m_tints.value(it.key());
        const QColor color = selected ? tint : colors.secondary;
        row->setStroke(selected ? tint : Qt::transparent, 1.5);
        row->setChecked(selected);
        auto *tile = row->findChild<RoundedPanel *>(QStringLiteral("modeTile"));
        tile->setFill(Contrast::withAlpha(color, 0.14));
        auto *icon = tile->findChild<QLabel *>();
        SheetParts::setSymbol(icon, icon->objectName(), color, 15);
        auto *radio = row->findChild<QLabel *>(QStringLiteral("radio"));
        SheetParts::setSymbol(radio,
                              selected ? QStringLiteral("largecircle.fill.circle")
                                       : QStringLiteral("circle"),
                              selected ? tint : Contrast::withAlpha(colors.secondary, 0.6), 18);
        row->setAccessibleDescription(selected ? tr("Scelto") : QString());
    }
}

void FolderDeleteSheet::updateDestination()
{
    const Palette colors = this->colors();
    std::optional<Folder> folder;
    if (m_dest)
        folder = m_store.folder(*m_dest);
    if (!m_dest)
        SheetParts::setSymbol(m_destIcon, QStringLiteral("tray.fill"), colors.accent, 14);
    else
        SheetParts::setSymbol(m_destIcon, QStringLiteral("folder.fill"),
                              colors.folderColor(folder ? folder->color : std::nullopt), 14);
    m_destName->setText(destName());
    QString sectionName;
    if (folder) {
        if (const std::optional<QUuid> sectionID = m_store.sectionID(folder->id)) {
            if (const std::optional<Notebook> section = m_store.section(*sectionID))
                sectionName = section->name.toUpper();
        }
    }
    m_destSection->setText(sectionName);
    m_destSection->setVisible(!sectionName.isEmpty());
    if (QWidget *face = m_destName->parentWidget())
        face->setAccessibleName(tr("Destinazione: %1").arg(destName()));
}

void FolderDeleteSheet::rebuildDestinationMenu()
{
    m_menu->clear();
    const Palette colors = this->colors();
    m_menu->addAction(
            Icons::icon(m_dest ? QStringLiteral("tray") : QStringLiteral("checkmark"), colors.text),
            tr("Inbox"), this, [this] { setDestination(std::nullopt); });
    QSet<QUuid> blocked = m_store.descendants(m_folderID);
    blocked.insert(m_folderID);
    for (const DestinationGroup &group : destinationGroups(m_store)) {
        QList<FlatFolder> folders = FolderTree::flatten(group.tree);
        folders.removeIf(
                [&](const FlatFolder &entry) { return blocked.contains(entry.folder.id); });
        if (folders.isEmpty())
            continue;
        SheetParts::addMenuHeader(m_menu, group.title.toUpper());
        for (const FlatFolder &entry : std::as_const(folders)) {
            const QUuid id = entry.folder.id;
            m_menu->addAction(
                    Icons::icon(m_dest == id ? QStringLiteral("checkmark")
                                             : QStringLiteral("folder"),
                                colors.text),
                    SheetParts::menuText(SheetParts::indented(entry.folder.name, entry.depth)),
                    this, [this, id] { setDestination(id); });
        }
    }
}

void FolderDeleteSheet::confirm()
{
    // A destination deleted meanwhile is not used: the kept notes go to the
    // Inbox.
    std::optional<QUuid> destination = m_dest;
    if (destination && !m_store.folder(*destination))
        destination.reset();
    const QSet<QUuid> keep = effectiveKeep();
    // The sheet closes: it need not read the notes the deletion changes.
    disconnect(&m_store, nullptr, this, nullptr);
    m_store.deleteFolder(m_folderID, keep, destination);
    SheetParts::dismiss(this, true);
}
