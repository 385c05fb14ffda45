/*
 * Lays out folder search hits as a column grid backed by a small pool of reusable button cards.
 * New hits, resizes, moves, showing and scroll bar changes all end in placeCards, which asks
 * wantedHits for a range of hit indexes and fits the pool to it. m_hits holds the data, m_cards
 * owns no order, and m_placed alone says which hit a card stands for. The height comes from the
 * hit count and width, not from the cards that exist, so scrolling never changes it.
 */
#include "board/FolderHitGrid.h"

#include "appearance/StillText.h"
#include "board/BoardLooks.h"
#include "model/Counts.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int minColumn = 200;
constexpr int spacing = 10;
constexpr int pitch = BoardFolderHit::cardHeight + spacing;
// How far above and below the part shown cards are made: the card Tab moves
// to from the last one shown, and the last card Shift+Tab moves to from the
// first note found below the grid, lie within it.
constexpr int keptAround = 3 * pitch;

} // namespace

BoardFolderHit::BoardFolderHit(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void BoardFolderHit::setFolder(const Folder &folder, int noteCount)
{
    const QString count = Counts::notes(noteCount);
    // placeCards calls this for every placed card at each scroll step; leaving early here spares
    // unchanged cards a repaint.
    if (folder == m_folder && count == m_count)
        return;
    m_folder = folder;
    m_count = Counts::notes(noteCount);
    setText(folder.name);
    setAccessibleName(folder.name);
    setAccessibleDescription(m_count);
    update();
}

void BoardFolderHit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = PaletteEnvironment::of(this);
    BoardLooks::paintPanel(painter, QRectF(rect()), 13, palette);
    // With a height of 58, mid is 29: the name takes y 11 to 30 and the count 30 to 46.
    const qreal mid = height() / 2.0;
    BoardLooks::paintSymbol(painter, QRectF(11, mid - 9, 18, 18), QStringLiteral("folder.fill"),
                            palette.folderColor(m_folder.color));
    // The texts are laid out once and kept: a search that shows the card
    // again, or paints it at the next key, draws glyphs it already has.
    const qreal left = 11 + 18 + 9;
    const QFont nameFont = BoardLooks::font(13.5, QFont::DemiBold);
    painter.setFont(nameFont);
    painter.setPen(palette.text);
    const qreal room = width() - left - 11;
    StillText::paint(painter, QRectF(left, mid - 18, room, 19), Qt::AlignLeft | Qt::AlignVCenter,
                     StillText::elided(nameFont, text(), room).shown);
    painter.setFont(BoardLooks::font(11));
    painter.setPen(palette.secondary);
    StillText::paint(painter, QRectF(left, mid + 1, room, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     m_count);
}

FolderHitGrid::FolderHitGrid(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FolderHitGrid::setHits(const QList<Hit> &hits)
{
    // The height depends only on the number of hits and the width, so the layout is asked again
    // only when that number changes.
    const bool resized = hits.size() != m_hits.size();
    m_hits = hits;
    placeCards();
    if (resized)
        updateGeometry();
}

QList<BoardFolderHit *> FolderHitGrid::shownCards() const
{
    // m_placed is a hash with no useful order, so the pairs are sorted by hit index. No two cards
    // share a hit, so the pointers never decide the order.
    std::vector<std::pair<qsizetype, BoardFolderHit *>> shown;
    for (auto at = m_placed.cbegin(); at != m_placed.cend(); ++at)
        shown.emplace_back(at.value(), at.key());
    std::sort(shown.begin(), shown.end());
    QList<BoardFolderHit *> cards;
    cards.reserve(qsizetype(shown.size()));
    for (const auto &[hit, card] : shown)
        cards.append(card);
    return cards;
}

int FolderHitGrid::columns(int width) const
{
    // n columns need n * 200 + (n - 1) * 10 pixels, hence the spacing added to the width: 620
    // gives 630 / 210 = 3 columns, 619 gives 2. A narrower grid still gets one.
    return std::max(1, (width + spacing) / (minColumn + spacing));
}

int FolderHitGrid::heightForWidth(int width) const
{
    const qsizetype perRow = columns(width);
    // Rounds up for a part-filled last row: 7 hits in 3 columns make 3 rows, 3 * 68 - 10 = 194
    // high.
    const qsizetype rows = (m_hits.size() + perRow - 1) / perRow;
    return rows > 0 ? int(rows * pitch - spacing) : 0;
}

QSize FolderHitGrid::sizeHint() const
{
    return QSize(minColumn, heightForWidth(width() > 0 ? width() : 800));
}

void FolderHitGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCards();
}

// The grid's place within its parent decides which rows are in view, and it can change without a
// resize.
void FolderHitGrid::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    placeCards();
}

void FolderHitGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Must come before placeCards: with no scroll area known, wantedHits returns every hit and a
    // card would be made for each.
    followScrolling();
    placeCards();
}

void FolderHitGrid::followScrolling()
{
    if (m_scrollArea)
        return;
    for (QWidget *parent = parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(parent)) {
            m_scrollArea = area;
            QScrollBar *bar = area->verticalScrollBar();
            connect(bar, &QScrollBar::valueChanged, this, &FolderHitGrid::placeCards);
            // A taller window shows more rows.
            connect(bar, &QScrollBar::rangeChanged, this, &FolderHitGrid::placeCards);
            return;
        }
    }
}

std::pair<qsizetype, qsizetype> FolderHitGrid::wantedHits() const
{
    const qsizetype perRow = columns(width());
    const qsizetype rows = (m_hits.size() + perRow - 1) / perRow;
    qsizetype firstRow = 0;
    qsizetype endRow = rows;
    // Outside a scroll area every card is made; in one, the rows shown and
    // a few more on either side.
    if (const QWidget *viewport = m_scrollArea ? m_scrollArea->viewport() : nullptr) {
        // The viewport's top edge in grid coordinates, negative while the grid starts below it.
        const int shownTop = mapFrom(viewport, QPoint(0, 0)).y();
        const int shownBottom = shownTop + viewport->height();
        // Rounded down here and up for the end, so rows cut by an edge count. With shownTop 1000
        // and a viewport 600 high, firstRow is 796 / 68 = 11 and endRow is 1871 / 68 = 27, given
        // that many rows.
        firstRow = std::max(0, shownTop - keptAround) / pitch;
        endRow = std::min<qsizetype>(rows,
                                     (std::max(0, shownBottom + keptAround) + pitch - 1) / pitch);
    }
    // Both ends are capped, so a grid scrolled far past gives an empty range, never a negative
    // length.
    return {std::min(m_hits.size(), firstRow * perRow), std::min(m_hits.size(), endRow * perRow)};
}

void FolderHitGrid::placeCards()
{
    // A hidden grid makes no cards: it places them once shown.
    const auto [first, end] = isVisible() ? wantedHits() : std::pair<qsizetype, qsizetype>{0, 0};
    std::vector<BoardFolderHit *> free;
    QList<bool> covered(end - first, false);
    for (BoardFolderHit *card : m_cards) {
        const auto placed = m_placed.constFind(card);
        // A shorter list may have dropped the hit this card showed; keeping it would read past the
        // end of m_hits below.
        const bool kept = placed != m_placed.cend() && *placed < m_hits.size();
        if (kept && *placed >= first && *placed < end) {
            covered[*placed - first] = true;
            continue;
        }
        // The card with the keys keeps its folder, scrolled away: hidden, it
        // would hand them on.
        if (kept && card->hasFocus() && isVisible())
            continue;
        m_placed.remove(card);
        free.push_back(card);
    }
    for (qsizetype hit = first; hit < end; ++hit) {
        if (covered[hit - first])
            continue;
        BoardFolderHit *card = nullptr;
        if (!free.empty()) {
            card = free.back();
            free.pop_back();
        } else {
            card = new BoardFolderHit(this);
            // The folder is looked up at the click, since the card may have been given another one
            // since it was made.
            connect(card, &QAbstractButton::clicked, this,
                    [this, card] { Q_EMIT folderClicked(card->folder().id); });
            m_cards.push_back(card);
        }
        m_placed.insert(card, hit);
    }
    const qsizetype perRow = columns(width());
    // The cell stays fractional and each position is rounded by itself, so errors don't add up: at
    // width 700 the cell is 226.67 and the cards start at 0, 237 and 473.
    const qreal cell = (width() - (perRow - 1) * spacing) / qreal(perRow);
    for (auto at = m_placed.cbegin(); at != m_placed.cend(); ++at) {
        BoardFolderHit *card = at.key();
        const qsizetype hit = at.value();
        // Kept cards are refreshed too, as the hits or the column count may have changed under
        // them.
        card->setFolder(m_hits.at(hit).folder, m_hits.at(hit).notes);
        card->setGeometry(qRound(qreal(hit % perRow) * (cell + spacing)), int(hit / perRow) * pitch,
                          qRound(cell), BoardFolderHit::cardHeight);
        card->show();
    }
    // Spare cards stay in m_cards, hidden, for a later call to place again.
    for (BoardFolderHit *card : free)
        card->hide();
}
