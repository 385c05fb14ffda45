#include "folders/MovePickerSheet.h"

#include "appearance/Animations.h"
#include "appearance/Icons.h"
#include "appearance/SectionLabel.h"
#include "appearance/WindowSheet.h"
#include "model/Counts.h"
#include "store/Store.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

MovePickerSheet::MovePickerSheet(Store &store, const Settings &settings, QList<QUuid> noteIDs,
                                 QWidget *parent)
    : SheetColumn(380, 12, parent)
    , m_store(store)
    , m_settings(settings)
    , m_noteIDs(std::move(noteIDs))
{
    setObjectName(QStringLiteral("MovePickerSheet"));
    setWindowTitle(titleText());
    column()->addWidget(SheetParts::title(titleText(), 19, colors(), this));
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    column()->addWidget(m_scroll);

    // A single note opens the section that holds it.
    if (m_noteIDs.size() == 1) {
        if (const std::optional<Note> note = m_store.note(m_noteIDs.first())) {
            std::optional<QUuid> section;
            if (note->folderID)
                section = m_store.sectionID(*note->folderID);
            if (!section)
                section = note->sectionID;
            if (section)
                m_open.insert(*section);
        }
    }
    connect(&m_store, &Store::foldersChanged, this, &MovePickerSheet::rebuild);
    connect(&m_store, &Store::sectionsChanged, this, &MovePickerSheet::rebuild);
    connect(&m_store, &Store::notesChanged, this, &MovePickerSheet::rebuild);
    rebuild();
}

MovePickerSheet *MovePickerSheet::present(Store &store, const Settings &settings,
                                          QList<QUuid> noteIDs, QWidget *parent)
{
    QDialog *dialog = WindowSheet::create(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *sheet = new MovePickerSheet(store, settings, std::move(noteIDs), dialog);
    dialog->setWindowTitle(sheet->windowTitle());
    layout->addWidget(sheet);
    dialog->open();
    return sheet;
}

QString MovePickerSheet::titleText() const
{
    if (m_noteIDs.size() == 1)
        return tr("Sposta la nota");
    return tr("Sposta %1 note").arg(Counts::number(m_noteIDs.size()));
}

std::optional<QUuid> MovePickerSheet::singleNoteFolder() const
{
    if (m_noteIDs.size() != 1)
        return std::nullopt;
    const std::optional<Note> note = m_store.note(m_noteIDs.first());
    return note ? note->folderID : std::nullopt;
}

void MovePickerSheet::toggleSection(const QUuid &sectionID)
{
    if (!m_open.remove(sectionID))
        m_open.insert(sectionID);
    rebuild();
}

void MovePickerSheet::moveTo(std::optional<QUuid> folderID)
{
    {
        Animation::Transaction motion(Animation::plumora(m_settings));
        for (const QUuid &id : std::as_const(m_noteIDs))
            m_store.moveNote(id, folderID);
    }
    SheetParts::dismiss(this, true);
}

void MovePickerSheet::newFolderIn(const QUuid &sectionID)
{
    MoveToNewFolder request;
    request.sectionID = sectionID;
    request.noteIDs = m_noteIDs;
    m_store.setMoveToNewFolder(request);
    SheetParts::dismiss(this, true);
}

QPushButton *MovePickerSheet::rowTitled(const QString &title) const
{
    for (const Row &row : m_rows) {
        if (row.title == title)
            return row.button;
    }
    return nullptr;
}

void MovePickerSheet::addDestination(QWidget *list, const QString &icon, const QColor &tint,
                                     const QString &title, int depth, bool selected,
                                     std::function<void()> action)
{
    const Palette colors = this->colors();
    auto *row = new FaceButton(nullptr, Qt::transparent, 42, list);
    row->row()->setContentsMargins(depth * 16 + 12, 0, 12, 0);
    QLabel *symbol = SheetParts::symbol(icon, tint, 14, row);
    symbol->setFixedWidth(22);
    row->row()->addWidget(symbol);
    QLabel *name = SheetParts::label(title, 13, QFont::Normal, colors.text, row);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->row()->addWidget(name, 1);
    if (selected)
        row->row()->addWidget(
                SheetParts::symbol(QStringLiteral("checkmark"), colors.accent, 11, row));
    row->setAccessibleName(title);
    row->setAccessibleDescription(selected ? tr("Posizione attuale") : QString());
    row->seal();
    connect(row, &QPushButton::clicked, this, std::move(action));
    list->layout()->addWidget(row);
    m_rows.append({title, depth, selected, row});
}

void MovePickerSheet::rebuild()
{
    const Palette colors = this->colors();
    m_rows.clear();
    auto *list = new RoundedPanel(colors.paper, 14);
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const std::optional<QUuid> current = singleNoteFolder();
    bool inboxMarked = false;
    if (m_noteIDs.size() == 1) {
        if (const std::optional<Note> note = m_store.note(m_noteIDs.first()))
            inboxMarked = note->isInbox();
    }
    addDestination(list, QStringLiteral("tray.fill"), colors.accent, tr("Inbox"), 0, inboxMarked,
                   [this] { moveTo(std::nullopt); });

    for (const Notebook &section : m_store.sortedSections()) {
        layout->addWidget(new InsetDivider(44, list));
        const QUuid sectionID = section.id;
        const bool open = m_open.contains(sectionID);
        auto *heading = new FaceButton(nullptr, Qt::transparent, 46, list);
        heading->row()->setContentsMargins(12, 0, 12, 0);
        heading->row()->addWidget(
                new SectionLabel(section.name, section.color, 13, {}, true, heading), 1);
        heading->row()->addWidget(SheetParts::symbol(open ? QStringLiteral("chevron.down")
                                                          : QStringLiteral("chevron.right"),
                                                     colors.secondary, 11, heading));
        heading->setAccessibleName(section.name);
        heading->setAccessibleDescription(open ? tr("Aperta") : tr("Chiusa"));
        heading->seal();
        connect(heading, &QPushButton::clicked, this, [this, sectionID] {
            Animation::Transaction motion(Animation::plumora(m_settings));
            toggleSection(sectionID);
        });
        layout->addWidget(heading);
        m_rows.append({section.name, -1, false, heading});
        if (!open)
            continue;
        for (const FlatFolder &entry : m_store.flatFolders(sectionID)) {
            const QUuid id = entry.folder.id;
            addDestination(list, QStringLiteral("folder.fill"),
                           colors.folderColor(entry.folder.color), entry.folder.name,
                           entry.depth + 1, current == id, [this, id] { moveTo(id); });
        }
        auto *create = new FaceButton(nullptr, Qt::transparent, 40, list);
        create->row()->setContentsMargins(44, 0, 12, 0);
        create->row()->addWidget(
                SheetParts::symbol(QStringLiteral("folder.badge.plus"), colors.accent, 13, create));
        create->row()->addWidget(
                SheetParts::label(tr("Nuova cartella…"), 13, QFont::Normal, colors.accent, create),
                1);
        create->setAccessibleName(tr("Nuova cartella…"));
        create->seal();
        connect(create, &QPushButton::clicked, this, [this, sectionID] { newFolderIn(sectionID); });
        layout->addWidget(create);
        m_rows.append({tr("Nuova cartella…"), 0, false, create});
    }

    if (m_store.hasUnsectioned()) {
        layout->addWidget(new InsetDivider(44, list));
        auto *heading = new QWidget(list);
        heading->setMinimumHeight(40);
        auto *headingLayout = new QHBoxLayout(heading);
        headingLayout->setContentsMargins(12, 0, 12, 0);
        headingLayout->addWidget(
                SheetParts::symbol(QStringLiteral("tray.2"), colors.secondary, 13, heading));
        headingLayout->addWidget(
                SheetParts::label(tr("Senza sezione"), 13, QFont::Bold, colors.secondary, heading),
                1);
        layout->addWidget(heading);
        for (const FlatFolder &entry : m_store.flatUnsectioned()) {
            const QUuid id = entry.folder.id;
            addDestination(list, QStringLiteral("folder.fill"),
                           colors.folderColor(entry.folder.color), entry.folder.name,
                           entry.depth + 1, current == id, [this, id] { moveTo(id); });
        }
    }
    // The list keeps its place as it follows the library.
    const int position = m_scroll->verticalScrollBar()->value();
    m_scroll->setWidget(list);
    m_scroll->setFixedHeight(std::min(list->sizeHint().height(), 420));
    m_scroll->verticalScrollBar()->setValue(position);
    adjustSize();
    if (QWidget *window = WindowSheet::host(this); window != this)
        window->adjustSize();
}
