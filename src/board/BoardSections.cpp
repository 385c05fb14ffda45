/*
 * Shows the folders of the board in blocks, one for each section and a last one for folders
 * without a section. BoardSections owns the blocks and remakes them only when the sections or the
 * need for that last block change; refresh then refills them all. The lighter refreshNotes updates
 * just the cards whose notes or counts moved, and relies on the deep counts the last refresh left
 * behind. Folding and showing all travel up as signals, and the new state comes back as arguments
 * of the next refresh.
 */
#include "board/BoardSections.h"

#include "appearance/AccessibleRoles.h"
#include "appearance/BandedFill.h"
#include "appearance/ColorMenuItems.h"
#include "appearance/Icons.h"
#include "board/BoardFolderCard.h"
#include "board/BoardLooks.h"
#include "board/BoardResults.h"
#include "board/BoardRules.h"
#include "folders/FolderDrop.h"
#include "model/Counts.h"
#include "model/DragMime.h"
#include "store/NewFolderRequest.h"
#include "store/Store.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace BoardSectionRules {

int limit(bool detailed)
{
    // A block with exactly this many folders shows them all without a toggle; with compact cards
    // the thirteenth folder brings the toggle up.
    return detailed ? 6 : 12;
}

int minColumn(bool detailed)
{
    return detailed ? 230 : 170;
}

QUuid blockKey(const std::optional<QUuid> &sectionID)
{
    // The null id stands for the block without a section, so one set of ids can remember the
    // show-all state of both kinds of block.
    return sectionID.value_or(QUuid());
}

} // namespace BoardSectionRules

namespace {

BoardButton::Look plainLook(const Palette &palette)
{
    BoardButton::Look look;
    look.ink = palette.secondary;
    return look;
}

// The header of a block: fold chevron, colour bar, name and counts, with
// room at the right for the block's buttons. A click folds a section.
class BlockHeader : public QAbstractButton
{
public:
    BlockHeader(bool foldable, QWidget *parent)
        : QAbstractButton(parent)
        , m_foldable(foldable)
    {
        setFixedHeight(36);
        if (foldable)
            setCursor(Qt::PointingHandCursor);
        AccessibleRoles::set(this, QAccessible::Button);
    }
    void setContent(const QString &name, const QString &counts, QColor bar, bool collapsed)
    {
        setText(name);
        setAccessibleName(name);
        setAccessibleDescription(counts);
        m_counts = counts;
        m_bar = bar;
        m_collapsed = collapsed;
        // A header that cannot fold is given no expanded state, so assistive tools do not announce
        // one.
        if (m_foldable)
            AccessibleRoles::setExpanded(this, !collapsed);
        update();
    }
    // Space kept free at the right for buttons laid over the header. It stays 0 unless the block
    // puts its two 30 pixel buttons there, and must match their total width or the name would run
    // beneath them.
    int buttonsWidth = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette palette = PaletteEnvironment::of(this);
        const qreal mid = height() / 2.0;
        qreal x = 0;
        if (m_foldable) {
            Icons::paint(painter, QRectF(0, mid - 6, 12, 12),
                         m_collapsed ? QStringLiteral("chevron.right")
                                     : QStringLiteral("chevron.down"),
                         m_bar);
            x += 12 + 10;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_bar);
        painter.drawRoundedRect(QRectF(x, mid - 11, 4, 22), 2, 2);
        x += 4 + 10;
        // With a width of 600, a foldable header has x = 22 + 14 = 36 here, which leaves 600 - 36
        // - 60 - 10 = 494 for the name; a longer name is elided to that.
        const qreal room = width() - x - buttonsWidth - 10;
        QFont nameFont = BoardLooks::font(15, QFont::Bold);
        nameFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        painter.setFont(nameFont);
        painter.setPen(palette.text);
        painter.drawText(QRectF(x, mid - 19, room, 20), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(nameFont).elidedText(text(), Qt::ElideRight, room));
        painter.setFont(BoardLooks::font(11.5));
        painter.setPen(palette.secondary);
        painter.drawText(QRectF(x, mid + 2, room, 16), Qt::AlignLeft | Qt::AlignVCenter, m_counts);
    }
    // The fold state comes from setContent, so a click must leave the button's own state alone.
    void nextCheckState() override { }
    // A press counts only where a point hits the button, so the header without a section does not
    // answer the mouse.
    bool hitButton(const QPoint &) const override { return m_foldable; }

private:
    bool m_foldable;
    QString m_counts;
    QColor m_bar;
    bool m_collapsed = false;
};

} // namespace

// The section is kept as a copy. A new name or colour therefore arrives with a new block, which
// BoardSections makes when its list of sections compares different.
BoardSectionBlock::BoardSectionBlock(const BoardContext &context, std::optional<Notebook> section,
                                     QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_section(std::move(section))
{
    setAccessibleName(m_section ? m_section->name : tr("SENZA SEZIONE"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    auto *header = new BlockHeader(m_section.has_value(), this);
    m_header = header;
    column->addWidget(header);
    if (m_section) {
        connect(header, &QAbstractButton::clicked, this,
                [this] { Q_EMIT collapseToggled(m_section->id); });
        // The layout belongs to the header itself, so the buttons are its children and take their
        // own clicks, while a click beside them folds the section.
        auto *buttons = new QHBoxLayout(header);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(0);
        buttons->addStretch(1);
        m_newFolder = new BoardButton(QStringLiteral("folder.badge.plus"), {}, plainLook, header);
        m_newFolder->setMetrics(30, 0, 13, 13);
        m_newFolder->setFixedSize(30, 30);
        m_newFolder->setToolTip(tr("Nuova cartella in questa sezione"));
        m_newFolder->setAccessibleName(m_newFolder->toolTip());
        connect(m_newFolder, &QAbstractButton::clicked, this, &BoardSectionBlock::askNewFolder);
        buttons->addWidget(m_newFolder);
        m_menuButton = new BoardButton(QStringLiteral("ellipsis"), {}, plainLook, header);
        m_menuButton->setMetrics(30, 0, 13, 13);
        m_menuButton->setFixedSize(30, 30);
        m_menuButton->setAccessibleName(tr("Altro"));
        connect(m_menuButton, &QAbstractButton::clicked, this, [this] {
            // The menu is built at each click, so its entries match the store at that moment.
            // popup returns at once, and the menu deletes itself when it closes.
            auto *menu = new QMenu(this);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            fillMenu(menu);
            menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
        });
        buttons->addWidget(m_menuButton);
        header->buttonsWidth = 60;
    }
    // The detailed width is only a start value; refresh sets the one for the current mode.
    m_grid = new BoardGrid(BoardSectionRules::minColumn(true), 12, this);
    column->addWidget(m_grid);
    m_toggle = new BoardButton(
            {}, {},
            [](const Palette &palette) {
                BoardButton::Look look;
                look.ink = palette.secondary;
                look.fill = palette.card;
                look.fill.setAlphaF(palette.isDark ? 0.4 : 0.5);
                look.radius = 10;
                return look;
            },
            this);
    m_toggle->setMetrics(30, 0, 11, 12, QFont::Medium);
    m_toggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_toggle, &QAbstractButton::clicked, this,
            [this] { Q_EMIT showAllToggled(BoardSectionRules::blockKey(sectionID())); });
    column->addWidget(m_toggle);
    // Only folders land on a block: on a section block they become its top
    // folders, on the block without section they leave their section.
    new MoveDropTarget(
            this,
            [this](bool on) {
                // The block without a section accepts drops too, but shows no ring while something
                // hovers over it.
                m_targeted = on && m_section.has_value();
                update();
            },
            [this](const QStringList &payloads) { return drop(payloads); });
}

std::optional<QUuid> BoardSectionBlock::sectionID() const
{
    return m_section ? std::optional<QUuid>(m_section->id) : std::nullopt;
}

QColor BoardSectionBlock::tint() const
{
    const Palette palette = PaletteEnvironment::of(this);
    return m_section ? palette.folderColor(int(m_section->color)) : palette.secondary;
}

QList<BoardFolderCard *> BoardSectionBlock::folderCards() const
{
    QList<BoardFolderCard *> shown;
    for (BoardFolderCard *card : m_cards)
        if (!card->isHidden())
            shown.append(card);
    return shown;
}

// The number of folders is the one from the last refresh, while the notes are counted anew at each
// call. That lets refreshNotes call this after notes have moved without being given the folders
// again.
void BoardSectionBlock::showCounts()
{
    if (m_section)
        m_countsText =
                Counts::folders(m_folderCount) + QStringLiteral(" · ")
                + Counts::notes(BoardRules::sectionNoteCount(m_context.store, m_section->id));
    else
        m_countsText = Counts::folders(m_folderCount);
    QColor bar = tint();
    if (!m_section)
        bar.setAlphaF(0.6);
    // The cast holds because the constructor puts a BlockHeader, and nothing else, into m_header.
    static_cast<BlockHeader *>(m_header)->setContent(
            m_section ? m_section->name : tr("SENZA SEZIONE"), m_countsText, bar, m_collapsed);
}

void BoardSectionBlock::refresh(const QList<FolderNode> &nodes, const QHash<QUuid, int> &deepCounts,
                                bool collapsed, bool detailed, bool showAll)
{
    m_collapsed = collapsed;
    const int total = int(nodes.size());
    m_folderCount = total;
    // showCounts reads m_collapsed and m_folderCount, so both have to be set before this call.
    showCounts();

    const int limit = BoardSectionRules::limit(detailed);
    const bool all = showAll || total <= limit;
    // With compact cards the limit is 12: of 15 folders 12 are shown, all 15 once show all is on,
    // and none while the block is folded.
    const int shown = collapsed ? 0 : all ? total : limit;
    // Cards are made when first needed and refilled afterwards.
    while (m_cards.size() < shown) {
        auto *card = new BoardFolderCard(m_context, m_context.routed, m_grid);
        connect(card, &BoardFolderCard::deleteRequested, this,
                &BoardSectionBlock::folderDeleteRequested);
        connect(card, &BoardFolderCard::newNoteRequested, this,
                &BoardSectionBlock::newNoteRequested);
        m_cards.append(card);
        if (m_tile)
            m_tile->raise(); // the tile stays the grid's last cell
    }
    for (int i = 0; i < m_cards.size(); ++i) {
        // Cards beyond the shown number are hidden with their old content, ready to be refilled
        // when the block grows again.
        if (i < shown) {
            const FolderNode &node = nodes[i];
            const QUuid &id = node.folder.id;
            m_cards[i]->setContent(node,
                                   m_context.tally.latestInFolder(id, BoardSectionRules::cardNotes),
                                   m_context.tally.countInFolder(id), deepCounts, detailed);
        }
        m_cards[i]->setVisible(i < shown);
    }
    // The tile takes the place of cards in an open, empty section. The other block never gets one,
    // since a new folder is asked for with a section's id.
    const bool wantsTile = m_section && total == 0 && !collapsed;
    if (wantsTile && !m_tile) {
        m_tile = new BoardNewFolderTile(m_grid);
        connect(m_tile, &QAbstractButton::clicked, this, &BoardSectionBlock::askNewFolder);
    }
    if (m_tile) {
        m_tile->setDetailed(detailed);
        m_tile->setVisible(wantsTile);
    }
    m_grid->setVisible(!collapsed);
    m_grid->setMinColumn(BoardSectionRules::minColumn(detailed));
    // setMinColumn returns early when the mode is the same, yet the number or height of the cards
    // may have changed, so the layout is run in any case.
    m_grid->relayout();
    // The toggle stays while all folders are shown, so that the block can be cut back to its
    // limit.
    m_toggle->setVisible(!collapsed && total > limit);
    m_toggle->setSymbol(all ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"));
    m_toggle->setTitle(all ? tr("Mostra meno")
                           : tr("Mostra tutte le cartelle (%1)").arg(Counts::number(total)));
    update();
}

// Brings the visible cards up to date without asking the store for the folder tree. The counts on
// show are in before and the new ones in deepCounts. A card is refilled whole when one of its
// counts moved, gets only its notes when its folder was touched, and is otherwise left as it is.
void BoardSectionBlock::refreshNotes(const BoardTally::Touched &touched,
                                     const QHash<QUuid, int> &before,
                                     const QHash<QUuid, int> &deepCounts)
{
    // A card shows its folder's count and those of its sub-folders' chips.
    const auto countsMoved = [&](const FolderNode &node) {
        const auto moved = [&](const QUuid &id) {
            // An id unknown to a hash gives 0, so a folder missing from both counts as unmoved.
            return before.value(id) != deepCounts.value(id);
        };
        if (moved(node.folder.id))
            return true;
        // The folder's own sum is not enough: a note moved between two sub-folders leaves the sum
        // at 7 while their chips go from 3 and 4 to 2 and 5.
        const QList<FolderNode> children = node.children.value_or(QList<FolderNode>());
        return std::any_of(children.cbegin(), children.cend(),
                           [&](const FolderNode &child) { return moved(child.folder.id); });
    };
    bool resized = false;
    for (BoardFolderCard *card : std::as_const(m_cards)) {
        // A hidden card may hold an outdated folder. It can be skipped, because refresh fills a
        // card before showing it.
        if (card->isHidden())
            continue;
        const QUuid id = card->folder().id;
        const bool recount = touched.counts && countsMoved(card->node());
        if (!recount && !touched.folders.contains(id))
            continue;
        const QList<Note> latest = m_context.tally.latestInFolder(id, BoardSectionRules::cardNotes);
        const int count = m_context.tally.countInFolder(id);
        if (recount) {
            // The copy keeps the argument independent of the card while setContent changes that
            // card.
            const FolderNode node = card->node();
            card->setContent(node, latest, count, deepCounts, card->isDetailed());
            resized = true;
        } else {
            // setNotes stands to the left of the || on purpose: the other way round it would be
            // skipped for each card after the first that changed size.
            resized = card->setNotes(latest, count) || resized;
        }
    }
    // One layout after the loop serves all the cards that changed, instead of one for each.
    if (resized)
        m_grid->relayout();
    if (touched.counts)
        showCounts();
}

// Makes no folder itself, but leaves a request with the section's id in the store. The header's
// button and the tile of an empty section both end up here.
void BoardSectionBlock::askNewFolder()
{
    if (!m_section)
        return;
    NewFolderRequest request;
    request.sectionID = m_section->id;
    m_context.store.setNewFolderRequest(request);
}

void BoardSectionBlock::fillMenu(QMenu *menu)
{
    if (!m_section)
        return;
    const Notebook section = *m_section;
    // The actions run after this method has returned, perhaps when the store is gone, so they hold
    // a guarded pointer and copies of the id instead of references.
    QPointer<Store> guard(&m_context.store);
    const QColor ink = menu->palette().color(QPalette::WindowText);
    const auto sym = [&ink](const char *name) {
        return Icons::icon(QString::fromLatin1(name), ink);
    };
    menu->addAction(sym("pencil"), tr("Rinomina…"), this,
                    [this, id = section.id] { Q_EMIT renameRequested(id); });
    QMenu *colors = menu->addMenu(sym("paintpalette"), tr("Colore"));
    // The colour marked in the menu is the store's current one; the block's copy serves only if
    // the store no longer finds the section.
    const std::optional<Notebook> current = m_context.store.section(section.id);
    ColorMenuItems::addTo(colors, int(current ? current->color : section.color),
                          [guard, id = section.id](int index) {
                              if (guard)
                                  guard->setSectionColor(id, index);
                          });
    menu->addAction(sym("list.bullet"), tr("Apri nell'elenco"), this, [this, id = section.id] {
        // openList may be unset, and the entry then does nothing.
        if (m_context.routed.openList)
            m_context.routed.openList(SidebarItem::section(id));
    });
    // The entry for deleting appears from two sections on, so the last one cannot be deleted from
    // this menu.
    if (m_context.store.sections().size() >= 2) {
        menu->addSeparator();
        menu->addAction(sym("trash"), tr("Elimina sezione…"), this, [guard, id = section.id] {
            if (guard)
                guard->setDeletingSectionID(id);
        });
    }
}

bool BoardSectionBlock::drop(const QStringList &payloads)
{
    // On a section block the store judges the payloads and its answer is passed on unchanged.
    if (m_section)
        return m_context.store.handleDrop(payloads, SidebarItem::section(m_section->id));
    bool moved = false;
    for (const QString &text : payloads) {
        const std::optional<DragPayload> payload = DragPayload::parse(text);
        // Payloads that do not parse or do not name a folder are passed over. One folder is enough
        // for the drop to count as taken: a note together with a folder gives true, a note alone
        // false.
        if (payload && payload->kind == DragPayload::Kind::Folder) {
            m_context.store.moveFolderToNoSection(payload->id);
            moved = true;
        }
    }
    return moved;
}

void BoardSectionBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = PaletteEnvironment::of(this);
    // The local variable has the method's name, so the call needs this-> to reach the method.
    const QColor tint = this->tint();
    const QRectF box = QRectF(rect());
    QColor base = palette.isDark ? palette.card : palette.paper;
    base.setAlphaF(palette.isDark ? 0.32 : 0.7);
    QLinearGradient wash(box.topLeft(), box.bottomLeft());
    QColor top = tint;
    top.setAlphaF(palette.isDark ? 0.1 : 0.12);
    QColor bottom = tint;
    bottom.setAlphaF(palette.isDark ? 0.04 : 0.025);
    wash.setColorAt(0, top);
    wash.setColorAt(1, bottom);
    QColor line = palette.divider;
    line.setAlphaF(0.5);
    // The block's height of antialiased rows would go to Qt's thread pool.
    BandedFill::inBands(painter, box, [&] {
        painter.setPen(Qt::NoPen);
        // The box is filled twice: first with the translucent base, then with the tint's gradient,
        // which fades towards the bottom and lets the base show through.
        painter.setBrush(base);
        painter.drawRoundedRect(box, 20, 20);
        painter.setBrush(wash);
        painter.drawRoundedRect(box, 20, 20);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(line, 0.5));
        // Each inset is half the pen's width, 0.25 for the line of 0.5 and 1 for the ring of 2, so
        // neither stroke leaves the block. The ring's radius shrinks by the same 1, from 20 to 19,
        // to stay parallel to the edge.
        painter.drawRoundedRect(box.adjusted(0.25, 0.25, -0.25, -0.25), 20, 20);
        if (m_targeted) {
            painter.setPen(QPen(tint, 2));
            painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 19, 19);
        }
    });
}

BoardSections::BoardSections(const BoardContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 4, 0, 0);
    m_column->setSpacing(18);
    auto *heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->addWidget(new BoardHeading(tr("Sezioni e cartelle"),
                                        QStringLiteral("square.grid.2x2.fill"), this));
    heading->addStretch(1);
    m_hint = new QLabel(tr("Trascina note e cartelle per riordinare"), this);
    m_hint->setFont(BoardLooks::font(11));
    heading->addWidget(m_hint);
    m_column->addLayout(heading);
}

BoardSectionBlock *BoardSections::firstBlock() const
{
    // The block without a section is added last, so it can come first only when there are no
    // sections; the answer is then null, as it is with no blocks at all.
    return m_blocks.isEmpty() || !m_blocks.first()->sectionID() ? nullptr : m_blocks.first();
}

void BoardSections::refresh(const QSet<QString> &collapsed, bool detailed,
                            const QSet<QUuid> &allFolders)
{
    QPalette ink = m_hint->palette();
    // The ink is set at each refresh, so the hint follows a change of palette.
    ink.setColor(QPalette::WindowText, PaletteEnvironment::of(this).secondary);
    m_hint->setPalette(ink);
    const Store &store = m_context.store;
    const QList<Notebook> sections = store.sortedSections();
    const bool loose = store.hasUnsectioned();
    // A changed section cannot be patched into its block, which holds a copy, so all the blocks
    // are remade. Otherwise they stay, and their cards with them.
    if (sections != m_shownSections || loose != m_shownLoose) {
        qDeleteAll(m_blocks);
        m_blocks.clear();
        const auto add = [this](std::optional<Notebook> section) {
            // A new block must be wired up in full here, as its requests reach the board only
            // through these forwarded signals.
            auto *block = new BoardSectionBlock(m_context, std::move(section), this);
            connect(block, &BoardSectionBlock::collapseToggled, this,
                    &BoardSections::collapseToggled);
            connect(block, &BoardSectionBlock::showAllToggled, this,
                    &BoardSections::showAllToggled);
            connect(block, &BoardSectionBlock::renameRequested, this,
                    &BoardSections::renameRequested);
            connect(block, &BoardSectionBlock::folderDeleteRequested, this,
                    &BoardSections::folderDeleteRequested);
            connect(block, &BoardSectionBlock::newNoteRequested, this,
                    &BoardSections::newNoteRequested);
            m_blocks.append(block);
            m_column->addWidget(block);
        };
        for (const Notebook &section : sections)
            add(section);
        // This block has to come after the sections, as firstBlock relies on that order.
        if (loose)
            add(std::nullopt);
        m_shownSections = sections;
        m_shownLoose = loose;
    }
    // The counts are summed once for all blocks and kept, because refreshNotes needs them to tell
    // which ones have moved.
    m_deepCounts = BoardRules::deepNoteCounts(store);
    for (BoardSectionBlock *block : m_blocks) {
        const std::optional<QUuid> id = block->sectionID();
        const QList<FolderNode> tree = id ? store.folderTree(*id) : store.unsectionedTree();
        // The block without a section has no id and is therefore never folded. Folded sections are
        // looked up by the text of their id, the show-all state by the id itself.
        block->refresh(tree, *m_deepCounts, id && collapsed.contains(LibraryJson::uuidText(*id)),
                       detailed, allFolders.contains(BoardSectionRules::blockKey(id)));
    }
}

// Returns false when the caller has to run refresh instead, either because everything was touched
// or because no refresh has filled the counts yet. True means the blocks are up to date, also when
// there was nothing to do.
bool BoardSections::refreshNotes(const BoardTally::Touched &touched)
{
    if (touched.everything || !m_deepCounts)
        return false;
    if (!touched.counts && touched.folders.isEmpty())
        return true;
    // Deep counts are summed over the folders, never over the notes.
    QHash<QUuid, int> deepCounts =
            touched.counts ? BoardRules::deepNoteCounts(m_context.store) : *m_deepCounts;
    for (BoardSectionBlock *block : std::as_const(m_blocks))
        block->refreshNotes(touched, *m_deepCounts, deepCounts);
    // The old counts may be replaced only after the loop, since each block compares them with the
    // new ones.
    m_deepCounts = std::move(deepCounts);
    return true;
}
