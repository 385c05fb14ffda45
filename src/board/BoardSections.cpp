#include "board/BoardSections.h"

#include "board/BoardLooks.h"
#include "board/BoardResults.h"
#include "board/BoardRules.h"
#include "model/Counts.h"
#include "model/DragMime.h"
#include "model/Models.h"
#include "store/Store.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

BoardButton::Look plainLook(const Palette &palette)
{
    BoardButton::Look look;
    look.ink = palette.secondary;
    return look;
}

// The block id of the folders outside every section.
const QUuid looseBlockID = QUuid(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));

} // namespace

BoardSectionBlock::BoardSectionBlock(const BoardContext &context, std::optional<Notebook> section,
                                     QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_section(std::move(section))
{
    setAcceptDrops(m_section.has_value());
    setAccessibleName(m_section ? m_section->name : tr("Senza sezione"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_collapse = new BoardButton(QStringLiteral("chevron.down"), {}, plainLook, this);
    m_collapse->setMetrics(24, 4, 11, 12);
    m_collapse->setVisible(m_section.has_value());
    m_collapse->setAccessibleName(tr("Comprimi"));
    connect(m_collapse, &QAbstractButton::clicked, this, [this] {
        if (m_section)
            Q_EMIT collapseToggled(m_section->id);
    });
    header->addWidget(m_collapse);
    m_title = new QLabel(m_section ? m_section->name.toUpper() : tr("SENZA SEZIONE"), this);
    m_title->setFont(BoardLooks::font(15, QFont::Bold));
    header->addWidget(m_title);
    m_counts = new QLabel(this);
    m_counts->setFont(BoardLooks::font(12));
    header->addWidget(m_counts);
    header->addStretch(1);
    m_rename = new BoardButton(QStringLiteral("pencil"), {}, plainLook, this);
    m_rename->setMetrics(24, 4, 12, 12);
    m_rename->setToolTip(tr("Rinomina"));
    m_rename->setAccessibleName(tr("Rinomina"));
    m_rename->setVisible(m_section.has_value());
    connect(m_rename, &QAbstractButton::clicked, this, [this] {
        if (m_section)
            Q_EMIT renameRequested(m_section->id);
    });
    header->addWidget(m_rename);
    column->addLayout(header);
    m_grid = new BoardGrid(230, 12, this);
    column->addWidget(m_grid);
    m_more = new BoardButton(
            {}, {},
            [](const Palette &p) {
                BoardButton::Look look;
                look.ink = p.accent;
                return look;
            },
            this);
    m_more->setMetrics(22, 0, 0, 12, QFont::DemiBold);
    connect(m_more, &QAbstractButton::clicked, this, [this] { Q_EMIT showAllToggled(blockID()); });
    column->addWidget(m_more, 0, Qt::AlignLeft);
}

std::optional<QUuid> BoardSectionBlock::sectionID() const
{
    return m_section ? std::optional<QUuid>(m_section->id) : std::nullopt;
}

QUuid BoardSectionBlock::blockID() const
{
    return m_section ? m_section->id : looseBlockID;
}

QList<BoardFolderCard *> BoardSectionBlock::folderCards() const
{
    QList<BoardFolderCard *> shown;
    for (BoardFolderCard *card : m_cards)
        if (!card->isHidden())
            shown.append(card);
    return shown;
}

void BoardSectionBlock::refresh(const QList<FolderNode> &tree, const QHash<QUuid, int> &deepCounts,
                                bool collapsed, bool detailed, bool showAll)
{
    m_collapsed = collapsed;
    const Palette palette = PaletteEnvironment::of(this);
    QPalette ink = m_title->palette();
    ink.setColor(QPalette::WindowText,
                 m_section ? palette.folderColor(m_section->color) : palette.secondary);
    m_title->setPalette(ink);
    ink.setColor(QPalette::WindowText, palette.secondary);
    m_counts->setPalette(ink);
    if (m_section) {
        int notes = 0;
        for (const FolderNode &node : tree)
            notes += deepCounts.value(node.folder.id);
        m_counts->setText(Counts::folders(tree.size()) + QStringLiteral(" · ")
                          + Counts::notes(notes));
    } else
        m_counts->setText(Counts::folders(tree.size()));
    m_collapse->setSymbol(collapsed ? QStringLiteral("chevron.right")
                                    : QStringLiteral("chevron.down"));
    m_collapse->setAccessibleName(collapsed ? tr("Espandi") : tr("Comprimi"));
    const int limit = detailed ? 6 : 12;
    const int shown = collapsed ? 0
                      : showAll ? int(tree.size())
                                : std::min<int>(limit, tree.size());
    while (m_cards.size() < shown) {
        auto *card = new BoardFolderCard(m_grid);
        connect(card, &QAbstractButton::clicked, this, [this, card] {
            m_context.routed.openList(SidebarItem::folder(card->folder().id));
        });
        m_cards.append(card);
    }
    for (int i = 0; i < m_cards.size(); ++i) {
        if (i < shown)
            m_cards[i]->setFolder(tree[i].folder, deepCounts.value(tree[i].folder.id));
        m_cards[i]->setVisible(i < shown);
    }
    m_grid->setVisible(shown > 0);
    m_grid->relayout();
    const bool offersMore = !collapsed && tree.size() > limit;
    m_more->setVisible(offersMore);
    m_more->setTitle(showAll ? tr("Mostra meno") : tr("Mostra tutte (%1)").arg(tree.size()));
}

bool BoardSectionBlock::drop(const QStringList &payloads)
{
    if (!m_section || payloads.isEmpty())
        return false;
    return m_context.store.handleDrop(payloads.mid(0, 1), SidebarItem::section(m_section->id));
}

void BoardSectionBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Palette palette = PaletteEnvironment::of(this);
    const QColor tint = m_section ? palette.folderColor(m_section->color) : palette.secondary;
    QColor line = tint;
    line.setAlphaF(m_dropTarget ? 1 : 0.35);
    BoardLooks::paintPanel(painter, QRectF(rect()), 20, palette, line, m_dropTarget ? 2 : 1);
}

void BoardSectionBlock::dragEnterEvent(QDragEnterEvent *event)
{
    if (!m_section || !DragMime::isOurs(event->mimeData()))
        return;
    event->acceptProposedAction();
    m_dropTarget = true;
    update();
}

void BoardSectionBlock::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dropTarget = false;
    update();
}

void BoardSectionBlock::dropEvent(QDropEvent *event)
{
    m_dropTarget = false;
    update();
    const QStringList payloads = DragMime::payloads(event->mimeData());
    if (payloads.isEmpty())
        return;
    event->acceptProposedAction();
    drop(payloads);
}

BoardSections::BoardSections(const BoardContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(18);
    m_column->addWidget(new BoardHeading(tr("Sezioni"), QStringLiteral("square.grid.2x2"), this));
}

BoardSectionBlock *BoardSections::firstBlock() const
{
    return m_blocks.isEmpty() || !m_blocks.first()->sectionID() ? nullptr : m_blocks.first();
}

void BoardSections::refresh(const QSet<QString> &collapsed, bool detailed,
                            const QSet<QUuid> &allFolders)
{
    const Store &store = m_context.store;
    const QList<Notebook> sections = store.sortedSections();
    const bool loose = store.hasUnsectioned();
    if (sections != m_shownSections || loose != m_shownLoose) {
        qDeleteAll(m_blocks);
        m_blocks.clear();
        const auto add = [this](std::optional<Notebook> section) {
            auto *block = new BoardSectionBlock(m_context, std::move(section), this);
            connect(block, &BoardSectionBlock::collapseToggled, this,
                    &BoardSections::collapseToggled);
            connect(block, &BoardSectionBlock::showAllToggled, this,
                    &BoardSections::showAllToggled);
            connect(block, &BoardSectionBlock::renameRequested, this,
                    &BoardSections::renameRequested);
            m_blocks.append(block);
            m_column->addWidget(block);
        };
        for (const Notebook &section : sections)
            add(section);
        if (loose)
            add(std::nullopt);
        m_shownSections = sections;
        m_shownLoose = loose;
    }
    const QHash<QUuid, int> counts = BoardRules::deepNoteCounts(store);
    for (BoardSectionBlock *block : m_blocks) {
        const std::optional<QUuid> id = block->sectionID();
        const QList<FolderNode> tree = id ? store.folderTree(*id) : store.unsectionedTree();
        block->refresh(tree, counts, id && collapsed.contains(LibraryJson::uuidText(*id)), detailed,
                       allFolders.contains(id ? *id : looseBlockID));
    }
}
