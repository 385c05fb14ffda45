#include "folders/NewFolderSheet.h"

#include "appearance/ButtonStyles.h"
#include "appearance/Icons.h"
#include "appearance/SectionLabel.h"
#include "appearance/Typography.h"
#include "store/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

NewFolderSheet::NewFolderSheet(Store &store, const NewFolderRequest &request, QWidget *parent)
    : SheetColumn(400, 14, parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("NewFolderSheet"));
    setWindowTitle(tr("Nuova cartella"));
    const Palette colors = this->colors();

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *tile = new RoundedPanel(
            QColor(colors.accent.red(), colors.accent.green(), colors.accent.blue(), 31), 10, this);
    tile->setFixedSize(38, 38);
    auto *tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(
            SheetParts::symbol(QStringLiteral("folder.badge.plus"), colors.accent, 17, tile));
    header->addWidget(tile);
    header->addWidget(SheetParts::title(tr("Nuova cartella"), 20, colors, this));
    header->addStretch();
    column()->addLayout(header);

    auto *field = new RoundedPanel(colors.paper, 12, this);
    auto *fieldLayout = new QHBoxLayout(field);
    fieldLayout->setContentsMargins(12, 12, 12, 12);
    m_name = new QLineEdit(field);
    m_name->setObjectName(QStringLiteral("nameField"));
    m_name->setFrame(false);
    m_name->setPlaceholderText(tr("Nome della cartella"));
    m_name->setAccessibleName(m_name->placeholderText());
    m_name->setFont(Typography::cozy(18, QFont::Medium, FontStyle::Serif));
    m_name->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }")
                                  .arg(colors.text.name()));
    fieldLayout->addWidget(m_name);
    column()->addWidget(field);

    auto *placeBlock = new QVBoxLayout;
    placeBlock->setSpacing(6);
    placeBlock->addWidget(SheetParts::caption(tr("DOVE"), colors, this));
    m_menu = new QMenu(this);
    m_face = new FaceButton(m_menu, colors.paper, 48, this);
    m_face->setObjectName(QStringLiteral("placeFace"));
    m_face->row()->addStretch();
    m_face->row()->addWidget(SheetParts::symbol(QStringLiteral("chevron.up.chevron.down"),
                                                colors.secondary, 11, m_face));
    placeBlock->addWidget(m_face);
    column()->addLayout(placeBlock);
    connect(m_menu, &QMenu::aboutToShow, this, &NewFolderSheet::rebuildPlaceMenu);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    m_cancel = SheetParts::plainButton(tr("Annulla"), colors.secondary, this);
    m_create = new CozyButton(tr("Crea"), this);
    m_create->setDefault(true); // Return creates, while the name is not blank
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_create);
    column()->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, [this] { SheetParts::dismiss(this); });
    connect(m_create, &QPushButton::clicked, this, &NewFolderSheet::create);
    connect(m_name, &QLineEdit::textChanged, this,
            [this] { m_create->setEnabled(!trimmedName().isEmpty()); });
    m_create->setEnabled(false);
    // The face follows folders and sections renamed or recoloured meanwhile.
    connect(&m_store, &Store::foldersChanged, this, &NewFolderSheet::showPlace);
    connect(&m_store, &Store::sectionsChanged, this, &NewFolderSheet::showPlace);

    setPlace(initialPlace(request));
    // The field takes the keyboard once the sheet has settled on screen.
    QTimer::singleShot(350, m_name, [field = m_name] { field->setFocus(); });
}

NewFolderSheet::Place NewFolderSheet::initialPlace(const NewFolderRequest &request)
{
    if (request.parentID)
        return Place::folder(*request.parentID);
    if (request.noSection)
        return Place::none();
    if (request.sectionID)
        return Place::section(*request.sectionID);
    return Place::none();
}

void NewFolderSheet::setPlace(const Place &place)
{
    m_place = place;
    if (place.kind == Place::Kind::Folder)
        m_folderSection = m_store.sectionID(place.id);
    showPlace();
}

QString NewFolderSheet::trimmedName() const
{
    // Spaces and tabs around the name go; the field holds no line breaks.
    QString name = m_name->text();
    qsizetype start = 0;
    qsizetype end = name.size();
    const auto blank = [](QChar c) {
        return c == u' ' || c == u'\t';
    };
    while (start < end && blank(name.at(start)))
        ++start;
    while (end > start && blank(name.at(end - 1)))
        --end;
    return name.mid(start, end - start);
}

QString NewFolderSheet::placeText() const
{
    switch (m_place.kind) {
    case Place::Kind::Section: {
        const std::optional<Notebook> section = m_store.section(m_place.id);
        return section ? section->name : QString();
    }
    case Place::Kind::Folder: {
        const std::optional<Folder> folder = m_store.folder(m_place.id);
        return folder ? folder->name : QString();
    }
    case Place::Kind::None:
        break;
    }
    return tr("Senza sezione");
}

void NewFolderSheet::showPlace()
{
    delete m_placeLabel;
    m_placeLabel = nullptr;
    const Palette colors = this->colors();
    QWidget *label = nullptr;
    if (m_place.kind == Place::Kind::Section) {
        if (const std::optional<Notebook> section = m_store.section(m_place.id))
            label = new SectionLabel(section->name, section->color, 12, {}, false, m_face);
    } else {
        label = new QWidget(m_face);
        auto *row = new QHBoxLayout(label);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        if (m_place.kind == Place::Kind::Folder) {
            const std::optional<Folder> folder = m_store.folder(m_place.id);
            row->addWidget(SheetParts::symbol(
                    QStringLiteral("folder.fill"),
                    colors.folderColor(folder ? folder->color : std::nullopt), 14, label));
        } else {
            row->addWidget(SheetParts::symbol(QStringLiteral("tray.2"), colors.text, 14, label));
        }
        row->addWidget(SheetParts::label(placeText(), 13, QFont::Normal, colors.text, label));
    }
    if (label) {
        m_placeLabel = label;
        m_face->row()->insertWidget(0, label);
    }
    m_face->setAccessibleName(tr("Dove: %1").arg(placeText()));
    m_face->seal();
}

void NewFolderSheet::rebuildPlaceMenu()
{
    m_menu->clear();
    const Palette colors = this->colors();
    const auto icon = [&](bool checked, const QString &symbol) {
        return Icons::icon(checked ? QStringLiteral("checkmark") : symbol, colors.text);
    };
    m_menu->addAction(icon(m_place == Place::none(), QStringLiteral("tray.2")), tr("Senza sezione"),
                      this, [this] { setPlace(Place::none()); });
    m_menu->addSeparator();
    for (const Notebook &section : m_store.sortedSections()) {
        QMenu *submenu =
                m_menu->addMenu(Icons::icon(QStringLiteral("book.closed.fill"), colors.text),
                                SheetParts::menuText(section.name.toUpper()));
        const QUuid sectionID = section.id;
        submenu->addAction(
                icon(m_place == Place::section(sectionID), QStringLiteral("book.closed")),
                tr("Al primo livello"), this,
                [this, sectionID] { setPlace(Place::section(sectionID)); });
        const QList<FlatFolder> folders = m_store.flatFolders(sectionID);
        if (!folders.isEmpty())
            submenu->addSeparator();
        for (const FlatFolder &entry : folders) {
            const QUuid folderID = entry.folder.id;
            submenu->addAction(
                    icon(m_place == Place::folder(folderID), QStringLiteral("folder")),
                    SheetParts::menuText(SheetParts::indented(entry.folder.name, entry.depth)),
                    this, [this, folderID] { setPlace(Place::folder(folderID)); });
        }
    }
    const QList<FlatFolder> unsectioned = m_store.flatUnsectioned();
    if (!unsectioned.isEmpty()) {
        SheetParts::addMenuHeader(m_menu, tr("Dentro una cartella senza sezione"));
        for (const FlatFolder &entry : unsectioned) {
            const QUuid folderID = entry.folder.id;
            m_menu->addAction(
                    SheetParts::menuText(SheetParts::indented(entry.folder.name, entry.depth)),
                    this, [this, folderID] { setPlace(Place::folder(folderID)); });
        }
    }
}

void NewFolderSheet::create()
{
    const QString name = trimmedName();
    if (name.isEmpty())
        return;
    NewFolderOptions options{.name = name};
    switch (m_place.kind) {
    case Place::Kind::Section:
        options.section = m_place.id;
        break;
    case Place::Kind::Folder:
        options.parent = m_place.id;
        // Should the folder be gone, the new one stands at the top of the
        // section it was in.
        options.section = m_folderSection;
        options.noSection = !m_folderSection;
        break;
    case Place::Kind::None:
        options.noSection = true;
        break;
    }
    m_store.newFolder(options);
    SheetParts::dismiss(this, true);
}
