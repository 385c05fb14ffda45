/*
 * Edits one folder's name, colour, automatic tag, pin and place in a sheet that leaves the store
 * alone until Save. The constructor builds the widgets and connects them, then load copies the
 * folder into the fields and keeps the read values in m_loaded. The choices live in the fields,
 * m_color and m_place, and the show and update methods redraw from them, also when the store
 * signals a change. save compares the choices with the loaded or current state and makes a store
 * call for each difference. Deleting takes another way out: a question on this sheet, or a
 * hand-over to the caller.
 */
#include "folders/FolderSettingsSheet.h"

#include "appearance/ArrowKeys.h"
#include "appearance/ButtonStyles.h"
#include "appearance/Icons.h"
#include "appearance/MoveMenus.h"
#include "appearance/QuestionSheet.h"
#include "appearance/Typography.h"
#include "folders/EmptyFolderDelete.h"
#include "model/Counts.h"
#include "model/Pastels.h"
#include "store/Store.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One pastel: a circle of its colour ringed in its ink, thicker and a little
// larger when it is the folder's colour.
class PastelSwatch : public QPushButton
{
public:
    PastelSwatch(int index, const Settings &settings, QWidget *parent)
        : QPushButton(parent)
        , m_index(index)
        , m_press(new BouncyPress(this, 0.85, settings))
    {
        setFixedSize(28, 28);
        // In a dialog a focused auto-default button takes Return for itself; switched off, Return
        // stays with the save button.
        setAutoDefault(false);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QCoreApplication::translate("Pastels", Pastels::pastel(index).name));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 2 points left around the circle are room to grow: 24 scaled by 1.12 is 26.88, which
        // still fits the 28 of the widget.
        const QRectF area(2, 2, 24, 24);
        m_press->applyTo(painter, area);
        BouncyPress::scaleAbout(painter, area, isChecked() ? 1.12 : 1);
        const Pastel &pastel = Pastels::pastel(m_index);
        const qreal width = isChecked() ? 2.5 : 0.5;
        painter.setBrush(rgbColor(pastel.hex));
        painter.setPen(QPen(rgbColor(pastel.ink), width));
        // A pen draws half its width on each side of the path, so the circle is drawn in by half
        // the pen. The 2.5 ring thus moves in by 1.25 and its outer edge stays on the area, as
        // with the thin one.
        painter.drawEllipse(area.adjusted(width / 2, width / 2, -width / 2, -width / 2));
    }

private:
    int m_index;
    BouncyPress *m_press;
};

} // namespace

FolderSettingsSheet::FolderSettingsSheet(Store &store, const Settings &settings,
                                         const QUuid &folderID,
                                         std::function<void(const QUuid &)> handOverToDelete,
                                         QWidget *parent)
    : SheetColumn(380, 14, parent)
    , m_store(store)
    , m_settings(settings)
    , m_folderID(folderID)
    , m_handOver(std::move(handOverToDelete))
{
    setObjectName(QStringLiteral("FolderSettingsSheet"));
    setWindowTitle(tr("Modifica cartella"));
    const Palette colors = this->colors();

    // Header: the colour tile and the name.
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    m_tile = new RoundedPanel(Qt::transparent, 9, this);
    m_tile->setFixedSize(34, 34);
    auto *tileLayout = new QHBoxLayout(m_tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    // Left empty here; showColor finds this label by its type and puts the folder symbol in it, so
    // the tile should hold no other label before it.
    tileLayout->addWidget(new QLabel(m_tile));
    header->addWidget(m_tile);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("nameField"));
    m_name->setFrame(false);
    m_name->setPlaceholderText(tr("Nome della cartella"));
    m_name->setAccessibleName(tr("Nome della cartella"));
    m_name->setFont(Typography::cozy(19, QFont::DemiBold, FontStyle::Serif));
    m_name->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }")
                                  .arg(colors.text.name()));
    header->addWidget(m_name, 1);
    column()->addLayout(header);

    // The pastels, in table order, on two rows so every one shows whole.
    auto *swatchRow = new QWidget(this);
    auto *swatchLayout = new QGridLayout(swatchRow);
    swatchLayout->setContentsMargins(2, 3, 2, 3);
    swatchLayout->setHorizontalSpacing(4);
    swatchLayout->setVerticalSpacing(6);
    // Rounded up, so an odd count puts the extra swatch on the first row: 11 pastels would give 6
    // and 5, with index 6 at row 1, column 0.
    const int perRow = (Pastels::count + 1) / 2;
    for (int index = 0; index < Pastels::count; ++index) {
        auto *swatch = new PastelSwatch(index, settings, swatchRow);
        connect(swatch, &QPushButton::clicked, this, [this, index] { setColor(index); });
        swatchLayout->addWidget(swatch, index / perRow, index % perRow);
        // The position in this list is the pastel's index; showColor relies on that to tick the
        // right one.
        m_swatches.append(swatch);
    }
    // The arrows move within the grid: Up and Down between its rows.
    ArrowKeys::join(m_swatches);
    // The empty column after the last swatch takes all spare width, which keeps the swatches
    // together on the left.
    swatchLayout->setColumnStretch(perRow, 1);
    column()->addWidget(swatchRow);

    // The settings card.
    auto *card = new RoundedPanel(colors.paper, 12, this);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(12, 0, 12, 0);
    cardLayout->setSpacing(0);

    m_menu = new QMenu(this);
    // Filled each time it opens, so it lists the folders and sections of that moment and ticks the
    // place now chosen.
    connect(m_menu, &QMenu::aboutToShow, this, &FolderSettingsSheet::rebuildPlaceMenu);
    auto *placeFace = new FaceButton(m_menu, Qt::transparent, 28, card);
    placeFace->setObjectName(QStringLiteral("placeFace"));
    placeFace->row()->setContentsMargins(0, 0, 0, 0);
    placeFace->row()->setSpacing(4);
    m_placeLabel = SheetParts::label({}, 13, QFont::Normal, colors.accent, placeFace);
    placeFace->row()->addWidget(m_placeLabel);
    placeFace->row()->addWidget(SheetParts::symbol(QStringLiteral("chevron.up.chevron.down"),
                                                   colors.accent, 10, placeFace));
    placeFace->seal();
    addRow(card, tr("Posizione"), QStringLiteral("arrow.turn.down.right"), placeFace);

    m_tag = new QLineEdit(card);
    m_tag->setObjectName(QStringLiteral("tagField"));
    m_tag->setFrame(false);
    m_tag->setPlaceholderText(tr("nessuno"));
    m_tag->setAccessibleName(tr("Tag automatico"));
    m_tag->setAlignment(Qt::AlignRight);
    m_tag->setMaximumWidth(150);
    m_tag->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }")
                                 .arg(colors.text.name()));
    addRow(card, tr("Tag automatico"), QStringLiteral("number"), m_tag);

    m_applyTag = new QCheckBox(card);
    m_applyTag->setObjectName(QStringLiteral("applyTag"));
    // The title stays empty because it depends on the note count; updateApplyRow writes it through
    // the label fetched just below, so that lookup has to follow this call.
    addRow(card, {}, QStringLiteral("tag"), m_applyTag, &m_applyRow);
    m_applyTitle = m_applyRow->findChild<QLabel *>(QStringLiteral("rowTitle"));

    m_pinned = new QCheckBox(card);
    m_pinned->setObjectName(QStringLiteral("pinned"));
    m_pinned->setAccessibleName(tr("Fissa in alto"));
    addRow(card, tr("Fissa in alto"), QStringLiteral("pin"), m_pinned);
    column()->addWidget(card);

    // The buttons.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_delete = new QPushButton(this);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_delete->setFlat(true);
    m_delete->setAutoDefault(false);
    m_delete->setIcon(Icons::icon(QStringLiteral("trash"), SheetParts::danger()));
    m_delete->setToolTip(tr("Elimina cartella…"));
    m_delete->setAccessibleName(tr("Elimina cartella…"));
    m_delete->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; "
                                           "padding: 4px; }"));
    buttons->addWidget(m_delete);
    buttons->addStretch();
    m_cancel = SheetParts::plainButton(tr("Annulla"), colors.secondary, this);
    m_save = new CozyButton(tr("Salva"), this);
    m_save->setDefault(true); // Return saves, from the name field too
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column()->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, [this] { SheetParts::dismiss(this); });
    connect(m_save, &QPushButton::clicked, this, &FolderSettingsSheet::save);
    connect(m_delete, &QPushButton::clicked, this, &FolderSettingsSheet::startDeleting);
    // Typing decides whether the row for existing notes shows, and so does the note count, which
    // can change while the sheet is open.
    connect(m_tag, &QLineEdit::textChanged, this, &FolderSettingsSheet::updateApplyRow);
    connect(&m_store, &Store::notesChanged, this, &FolderSettingsSheet::updateApplyRow);
    connect(&m_store, &Store::foldersChanged, this, &FolderSettingsSheet::showPlace);
    connect(&m_store, &Store::sectionsChanged, this, &FolderSettingsSheet::showPlace);

    // Comes last because it fills the fields and calls the show and update methods, which use
    // nearly every widget made above. Setting the tag text also fires the connection to
    // updateApplyRow.
    load();
}

// Adds one line to the card: symbol, title, then the control pushed to the right. The card must
// already have a vertical box layout, as the cast below takes it for one.
void FolderSettingsSheet::addRow(QWidget *card, const QString &title, const QString &symbol,
                                 QWidget *control, QWidget **rowOut)
{
    const Palette colors = this->colors();
    auto *layout = static_cast<QVBoxLayout *>(card->layout());
    QWidget *divider = nullptr;
    // The divider goes above a row, so the first row has none and the last has no line under it.
    if (layout->count() > 0) {
        divider = new InsetDivider(34, card);
        layout->addWidget(divider);
    }
    auto *row = new QWidget(card);
    row->setMinimumHeight(40);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(10);
    QLabel *icon = SheetParts::symbol(symbol, colors.secondary, 14, row);
    icon->setFixedWidth(22);
    rowLayout->addWidget(icon);
    QLabel *titleLabel = SheetParts::label(title, 13, QFont::Normal, colors.text, row);
    titleLabel->setObjectName(QStringLiteral("rowTitle"));
    rowLayout->addWidget(titleLabel);
    rowLayout->addSpacing(8);
    rowLayout->addStretch();
    control->setParent(row);
    rowLayout->addWidget(control);
    layout->addWidget(row);
    // Asking for the row also stores its divider in m_applyDivider, so that both can be hidden
    // together. Only one row may therefore ask: a second would replace the stored divider.
    if (rowOut) {
        *rowOut = row;
        m_applyDivider = divider;
    }
}

// Fills the sheet from the store. When the folder is not found, m_loaded and m_place stay empty,
// and save then writes nothing.
void FolderSettingsSheet::load()
{
    const std::optional<Folder> folder = m_store.folder(m_folderID);
    if (folder) {
        // A missing tag is kept as an empty string, which equals an untouched empty field, so save
        // sees no change.
        m_loaded = Loaded{folder->name, folder->color, folder->defaultTag.value_or(QString()),
                          folder->pinned};
        m_name->setText(folder->name);
        m_color = folder->color;
        m_tag->setText(m_loaded->tag);
        m_pinned->setChecked(folder->pinned);
        // The parent comes first: a folder inside another is shown by that folder, and its section
        // is looked up only when it has no parent.
        if (folder->parentID)
            m_place = Place::folder(*folder->parentID);
        else if (const std::optional<QUuid> section = m_store.sectionID(m_folderID))
            m_place = Place::section(*section);
        else
            m_place = Place::none();
    }
    m_applyTag->setChecked(false);
    showColor();
    showPlace();
    updateApplyRow();
}

// Records the choice for save and redraws. Showing a colour never sets m_color, so a folder
// without one is still without one after it has been displayed.
void FolderSettingsSheet::setColor(int index)
{
    m_color = index;
    showColor();
}

void FolderSettingsSheet::showColor()
{
    const Pastel &pastel = Pastels::pastel(color());
    m_tile->setFill(rgbColor(pastel.hex));
    if (auto *icon = m_tile->findChild<QLabel *>())
        SheetParts::setSymbol(icon, QStringLiteral("folder.fill"), rgbColor(pastel.ink), 14);
    // Each check is set again from the chosen colour, not left to the buttons. A click on the
    // swatch already chosen unchecks it, and this puts the mark back.
    for (int index = 0; index < m_swatches.size(); ++index)
        m_swatches[index]->setChecked(index == color());
}

// Keeps the chosen place in the sheet only; the folder itself moves in save.
void FolderSettingsSheet::setPlace(const Place &place)
{
    m_place = place;
    showPlace();
}

// The text for the chosen place. It looks the name up by id each time, so a rename made elsewhere
// appears at the next call, and a folder or section that no longer exists gives an empty text.
QString FolderSettingsSheet::placeName() const
{
    if (!m_place)
        return {};
    switch (m_place->kind) {
    case Place::Kind::None:
        return tr("Senza sezione");
    case Place::Kind::Folder: {
        const std::optional<Folder> folder = m_store.folder(m_place->id);
        return folder ? folder->name : QString();
    }
    case Place::Kind::Section: {
        const std::optional<Notebook> section = m_store.section(m_place->id);
        return section ? section->name.toUpper() : QString();
    }
    }
    return {};
}

// Also runs when the store's folders or sections change. The accessible name goes on the button
// around the label, since that is what takes the focus.
void FolderSettingsSheet::showPlace()
{
    m_placeLabel->setText(placeName());
    if (auto *face = m_placeLabel->parentWidget())
        face->setAccessibleName(tr("Posizione: %1").arg(placeName()));
}

// Shows the offer to tag the notes already in the folder only when there is a tag and at least one
// note. A tag of spaces counts as none. With the tag "casa" and 3 notes the row reads "Anche alle
// 3 note già presenti"; with 1 note it takes the singular form.
void FolderSettingsSheet::updateApplyRow()
{
    const int direct = m_store.noteCount(m_folderID);
    const bool shown = !m_tag->text().trimmed().isEmpty() && direct > 0;
    m_applyTitle->setText(
            direct == 1 ? tr("Anche alla nota già presente")
                        : tr("Anche alle %1 note già presenti").arg(Counts::number(direct)));
    m_applyTag->setAccessibleName(m_applyTitle->text());
    // Hiding the row leaves its check box as it was, which is why save also asks whether the row
    // is visible.
    m_applyRow->setVisible(shown);
    if (m_applyDivider)
        m_applyDivider->setVisible(shown);
}

void FolderSettingsSheet::rebuildPlaceMenu()
{
    m_menu->clear();
    const Palette colors = this->colors();
    const auto icon = [&](bool checked, const QString &symbol) {
        return Icons::icon(checked ? QStringLiteral("checkmark") : symbol, colors.text);
    };
    // The folder itself and everything below it are no valid destinations: moving it there would
    // make it its own ancestor. The set is passed down to addPlaceItem for the deeper levels.
    QSet<QUuid> blocked = m_store.descendants(m_folderID);
    blocked.insert(m_folderID);

    m_menu->addAction(icon(m_place == Place::none(), QStringLiteral("tray.2")), tr("Senza sezione"),
                      this, [this] { setPlace(Place::none()); });
    m_menu->addSeparator();
    for (const DestinationGroup &group : destinationGroups(m_store)) {
        QList<FolderNode> tops = group.tree;
        tops.removeIf([&](const FolderNode &node) { return blocked.contains(node.folder.id); });
        // The group without a section lists its folders directly in the main menu, and is skipped
        // when nothing is left after the blocked ones are removed.
        if (!group.sectionID) {
            if (tops.isEmpty())
                continue;
            SheetParts::addMenuHeader(m_menu, tr("Dentro una cartella senza sezione"));
            for (const FolderNode &node : std::as_const(tops))
                addPlaceItem(m_menu, node, blocked);
            continue;
        }
        // A section keeps its submenu even without folders to offer, because its first level is a
        // destination in itself.
        QMenu *submenu = m_menu->addMenu(Icons::icon(QStringLiteral("book.closed"), colors.text),
                                         SheetParts::menuText(group.title.toUpper()));
        // Copied out of the loop's group, as the action runs long after the loop has ended.
        const QUuid sectionID = *group.sectionID;
        submenu->addAction(
                icon(m_place == Place::section(sectionID), QStringLiteral("book.closed")),
                tr("Al primo livello"), this,
                [this, sectionID] { setPlace(Place::section(sectionID)); });
        if (!tops.isEmpty())
            submenu->addSeparator();
        for (const FolderNode &node : std::as_const(tops))
            addPlaceItem(submenu, node, blocked);
    }
}

// Adds a folder and, by calling itself, the folders under it. It filters only the children, so the
// caller must already have left out a blocked node.
void FolderSettingsSheet::addPlaceItem(QMenu *menu, const FolderNode &node,
                                       const QSet<QUuid> &blocked)
{
    const Palette colors = this->colors();
    QList<FolderNode> children = node.children.value_or(QList<FolderNode>{});
    // Done before choosing between item and submenu: if A holds only B and B is being edited, A
    // has no children left and becomes a plain item.
    children.removeIf([&](const FolderNode &child) { return blocked.contains(child.folder.id); });
    const QUuid id = node.folder.id;
    const QIcon icon = Icons::icon(m_place == Place::folder(id) ? QStringLiteral("checkmark")
                                                                : QStringLiteral("folder"),
                                   colors.text);
    const auto choose = [this, id] {
        setPlace(Place::folder(id));
    };
    if (children.isEmpty()) {
        menu->addAction(icon, SheetParts::menuText(node.folder.name), this, choose);
        return;
    }
    // An entry that opens a submenu cannot serve as a choice too, so the folder is offered again
    // as the first item inside. The check mark goes on that item, while the submenu's own entry
    // keeps the folder symbol.
    QMenu *submenu = menu->addMenu(Icons::icon(QStringLiteral("folder"), colors.text),
                                   SheetParts::menuText(node.folder.name));
    submenu->addAction(icon, SheetParts::menuText(tr("Dentro “%1”").arg(node.folder.name)), this,
                       choose);
    submenu->addSeparator();
    for (const FolderNode &child : std::as_const(children))
        addPlaceItem(submenu, child, blocked);
}

// Writes the changed fields first and the place last, then closes the sheet. An unchanged field
// makes no call, so a value changed elsewhere while the sheet was open is not overwritten by the
// old one.
void FolderSettingsSheet::save()
{
    const QUuid id = m_folderID;
    if (m_loaded) {
        // Only what the user changed is written: a folder without a colour
        // keeps none unless a swatch was chosen.
        if (m_name->text() != m_loaded->name)
            m_store.renameFolder(id, m_name->text());
        if (m_color != m_loaded->color && m_color)
            m_store.setFolderColor(id, *m_color);
        // A ticked box is reason enough for the call even with the same tag, because the existing
        // notes may still need it. A box ticked and then hidden, for example by emptying the tag,
        // does not count.
        if (m_tag->text() != m_loaded->tag || m_applyTag->isChecked())
            m_store.setFolderDefaultTag(id, m_tag->text(),
                                        m_applyTag->isChecked() && m_applyRow->isVisible());
        // The store only offers a toggle, so the box is compared with the pin as it is now, not as
        // loaded. If the user ticks the box and the folder has meanwhile been pinned elsewhere,
        // the two agree and no call is made; a blind toggle would unpin it.
        const std::optional<Folder> current = m_store.folder(id);
        if (current && current->pinned != m_pinned->isChecked())
            m_store.toggleFolderPin(id);
    }
    // Read again after the writes above, so the move is judged on the folder's present position
    // and is left out if the folder no longer exists.
    const std::optional<Folder> current = m_store.folder(id);
    if (m_place && current) {
        switch (m_place->kind) {
        case Place::Kind::Section:
            // Being in the right section is not enough: a folder that still has a parent must move
            // to reach the section's first level.
            if (current->parentID || m_store.sectionID(id) != m_place->id)
                m_store.moveFolderToSection(id, m_place->id);
            break;
        case Place::Kind::Folder:
            if (current->parentID != m_place->id)
                m_store.moveFolder(id, m_place->id);
            break;
        case Place::Kind::None:
            // Either a parent or a section of its own means the folder is not yet outside
            // everything; with neither there is nothing to move.
            if (current->parentID || current->sectionID)
                m_store.moveFolderToNoSection(id);
            break;
        }
    }
    SheetParts::dismiss(this, true);
}

// Deletes by one of two ways, depending on whether the folder needs the larger sheet. The edits
// made in the fields are not saved on either way.
void FolderSettingsSheet::startDeleting()
{
    // The notes need the folder delete sheet, which the main window opens
    // once this one is gone.
    const auto handOver = [this](const QUuid &id) {
        // Closes this sheet before calling the caller. The members are still read after this call,
        // so the sheet object has to outlive it.
        SheetParts::dismiss(this);
        if (m_handOver)
            m_handOver(id);
    };
    if (EmptyFolderDelete::needsSheet(m_store, m_folderID)) {
        handOver(m_folderID);
        return;
    }
    // The question gets the name as typed in the field, even if it is not saved. It also receives
    // handOver, so it can take the same way to the larger sheet as the branch above.
    m_confirmation = EmptyFolderDelete::ask(m_store, m_folderID, m_name->text(), this, handOver,
                                            [this] { SheetParts::dismiss(this, true); });
}
