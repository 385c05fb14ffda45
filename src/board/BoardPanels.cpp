/*
 * Shows the board's side-by-side panels, one for each panel kind, with the latest notes and a
 * total count. BoardPanels::refresh reads notes and counts from the tally, works out one row count
 * from the longest list and passes it to each panel's showNotes, so the panels stay equally tall.
 * Each panel reuses a fixed pool of rows instead of building widgets on refresh. The expanded
 * state belongs to BoardPanels: a panel just signals the click, and all panels expand or collapse
 * together. No notes appear until refresh is called.
 */
#include "board/BoardPanels.h"

#include "appearance/Icons.h"
#include "board/BoardLooks.h"
#include "board/BoardNoteRow.h"
#include "board/BoardTally.h"
#include "model/Counts.h"
#include "model/DragMime.h"
#include "store/Store.h"

#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

#include <limits>

namespace {

// The panel's header: badge, title over hint, count and chevron; one click
// target.
class PanelHeader : public QAbstractButton
{
public:
    // The title is painted, not set as button text, so the accessible name has to be given
    // separately.
    PanelHeader(BoardRules::PanelKind kind, QWidget *parent)
        : QAbstractButton(parent)
        , kind(kind)
    {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(30);
        setAccessibleName(BoardPanel::title(kind));
    }
    BoardRules::PanelKind kind;
    // Written directly by BoardPanel::showNotes, which then has to call update() for it to be
    // painted.
    int count = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette palette = PaletteEnvironment::of(this);
        const QRectF badge(0, (height() - 26) / 2.0, 26, 26);
        painter.setPen(Qt::NoPen);
        painter.setBrush(BoardPanel::color(kind));
        painter.drawRoundedRect(badge, 7, 7);
        // Indexed by the kind's numeric value, so the order must match the PanelKind enumeration,
        // and a new kind needs an entry here.
        static const char *const icons[] = {"tray.fill", "pin.fill", "checklist"};
        Icons::paint(painter, badge.adjusted(6, 6, -6, -6), QString::fromLatin1(icons[int(kind)]),
                     Qt::white);
        const QFont countFont = BoardLooks::font(12, QFont::DemiBold);
        const QString number = Counts::number(count);
        // The count is measured before title and hint because their width depends on it. It ends
        // 16 from the right edge, which leaves 6 before the chevron.
        const qreal countWidth = QFontMetricsF(countFont).horizontalAdvance(number);
        QColor chevron = palette.secondary;
        chevron.setAlphaF(0.7);
        Icons::paint(painter, QRectF(width() - 10, height() / 2.0 - 5, 10, 10),
                     QStringLiteral("chevron.right"), chevron);
        painter.setFont(countFont);
        painter.setPen(palette.secondary);
        painter.drawText(QRectF(width() - 16 - countWidth, 0, countWidth + 1, height()),
                         Qt::AlignVCenter | Qt::AlignRight, number);
        const qreal left = 26 + 9;
        // In a header 300 wide with a count of 20, this leaves 221, from 35 to 256, while the
        // count starts at 264.
        const qreal room = width() - left - 20 - countWidth - 4;
        painter.setFont(BoardLooks::font(14, QFont::DemiBold));
        painter.setPen(palette.text);
        painter.drawText(QRectF(left, 0, room, 16), Qt::AlignLeft | Qt::AlignVCenter,
                         BoardPanel::title(kind));
        const QFont hintFont = BoardLooks::font(11);
        painter.setFont(hintFont);
        painter.setPen(palette.secondary);
        painter.drawText(
                QRectF(left, 16, room, 14), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(hintFont).elidedText(BoardPanel::hint(kind), Qt::ElideRight, room));
    }
};

BoardButton::Look linkLook(QColor ink)
{
    BoardButton::Look look;
    look.ink = ink;
    return look;
}

} // namespace

// Builds all widgets once; showNotes later only fills, shows and hides them. Rows and links act
// through context.routed.
BoardPanel::BoardPanel(const BoardContext &context, BoardRules::PanelKind kind, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_kind(kind)
{
    setAccessibleName(title(kind));
    // The to-do panel refuses drops: its notes are listed for their open checkboxes, a state that
    // a drop cannot give. The drop method turns this kind away as well.
    setAcceptDrops(kind != BoardRules::PanelKind::Todos);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto *header = new PanelHeader(kind, this);
    m_header = header;
    connect(header, &QAbstractButton::clicked, this, &BoardPanel::open);
    column->addWidget(m_header);

    auto *body = new QVBoxLayout;
    body->setSpacing(2);
    m_rowsArea = new QWidget(this);
    m_rowsLayout = new QVBoxLayout(m_rowsArea);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(2);
    // Ten rows is the most a panel can show. They start hidden and take their place in the layout
    // only when showNotes makes them visible.
    for (int i = 0; i < 10; ++i) {
        auto *row = new BoardNoteRow(context, context.routed, false, m_rowsArea);
        row->hide();
        m_rows.append(row);
        m_rowsLayout->addWidget(row);
    }
    // Takes up the spare height, so a panel with fewer notes than slots keeps its rows at the top.
    m_rowsLayout->addStretch(1);
    // A child of the rows area but not part of its layout, so it can cover the whole area;
    // showNotes sets its geometry.
    m_empty = new QLabel(emptyText(kind), m_rowsArea);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(BoardLooks::font(12.5));
    body->addWidget(m_rowsArea);

    auto *links = new QHBoxLayout;
    links->setContentsMargins(6, 0, 6, 0);
    m_expand = new BoardButton(
            QStringLiteral("chevron.down"), tr("Mostra di più"),
            [](const Palette &palette) { return linkLook(palette.secondary); }, this);
    m_expand->setMetrics(20, 0, 9, 11.5, QFont::Medium);
    connect(m_expand, &QAbstractButton::clicked, this, &BoardPanel::expandToggled);
    m_all = new BoardButton(
            {}, {}, [kind](const Palette &) { return linkLook(color(kind)); }, this);
    m_all->setMetrics(20, 0, 0, 11.5, QFont::DemiBold);
    connect(m_all, &QAbstractButton::clicked, this, &BoardPanel::open);
    links->addWidget(m_expand);
    links->addStretch(1);
    links->addWidget(m_all);
    // A wrapper of fixed height keeps the line's space when both links are hidden, so panels with
    // and without links remain equally tall.
    auto *linkLine = new QWidget(this);
    linkLine->setFixedHeight(20);
    linkLine->setLayout(links);
    body->addWidget(linkLine);
    column->addLayout(body);
}

// The switch has no default, which lets compilers warn when a kind is added but not handled; the
// final return covers values outside the enumeration. The other per-kind texts and the colour work
// the same way.
QString BoardPanel::title(BoardRules::PanelKind kind)
{
    switch (kind) {
    case BoardRules::PanelKind::Inbox:
        return tr("Inbox");
    case BoardRules::PanelKind::Pinned:
        return tr("Fissate");
    case BoardRules::PanelKind::Todos:
        return tr("Da fare");
    }
    return {};
}

QString BoardPanel::hint(BoardRules::PanelKind kind)
{
    switch (kind) {
    case BoardRules::PanelKind::Inbox:
        return tr("Trascina le note in una cartella");
    case BoardRules::PanelKind::Pinned:
        return tr("Trascina qui una nota per fissarla");
    case BoardRules::PanelKind::Todos:
        return tr("Note con caselle da spuntare");
    }
    return {};
}

QString BoardPanel::emptyText(BoardRules::PanelKind kind)
{
    switch (kind) {
    case BoardRules::PanelKind::Inbox:
        return tr("Inbox vuota: tutto in ordine.");
    case BoardRules::PanelKind::Pinned:
        return tr("Nessuna nota fissata.");
    case BoardRules::PanelKind::Todos:
        return tr("Nessuna casella aperta.");
    }
    return {};
}

QColor BoardPanel::color(BoardRules::PanelKind kind)
{
    switch (kind) {
    case BoardRules::PanelKind::Inbox:
        return QColor(91, 141, 184);
    case BoardRules::PanelKind::Pinned:
        return QColor(217, 154, 62);
    case BoardRules::PanelKind::Todos:
        return QColor(78, 154, 142);
    }
    return {};
}

// The list's count is the full total and may exceed the notes supplied: 40 notes can be counted
// with ten copied. The notes must still cover each row that visibleRows asks for, as they are read
// by index without a check.
void BoardPanel::showNotes(const BoardRules::PanelList &list, int slots, bool expanded)
{
    const QList<Note> &notes = list.notes;
    m_count = list.count;
    // Valid because the constructor stores nothing but a PanelHeader in m_header.
    static_cast<PanelHeader *>(m_header)->count = m_count;
    m_header->update();
    // One slot is a row of 26 plus the gap of 2, so 5 slots take 140. The height comes from the
    // shared slots, not from this panel's own notes.
    m_rowsArea->setFixedHeight(slots * 28);
    const int visible = BoardRules::visibleRows(m_count, expanded);
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i < visible)
            m_rows[i]->setNote(notes[i]);
        m_rows[i]->setVisible(i < visible);
    }
    m_empty->setVisible(m_count == 0);
    // The 24 is the panel's two side margins of 12, which gives the width of the rows area.
    m_empty->setGeometry(0, 0, width() - 24, slots * 28);
    // The label does not paint from the board's palette itself, so its colour is taken anew on
    // each refresh.
    QPalette ink = m_empty->palette();
    ink.setColor(QPalette::WindowText, PaletteEnvironment::of(this).secondary);
    m_empty->setPalette(ink);
    m_expand->setVisible(BoardRules::showsExpandControl(m_count));
    m_expand->setSymbol(expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"));
    m_expand->setTitle(expanded ? tr("Mostra meno") : tr("Mostra di più"));
    m_all->setVisible(BoardRules::showsAllLink(m_count, expanded));
    m_all->setTitle(tr("Tutte (%1)").arg(Counts::number(m_count)));
}

// Tests isHidden rather than isVisible, so the answer is also right while the panel or its window
// is not on screen.
QList<BoardNoteRow *> BoardPanel::visibleRows() const
{
    QList<BoardNoteRow *> shown;
    for (BoardNoteRow *row : m_rows)
        if (!row->isHidden())
            shown.append(row);
    return shown;
}

// Reached from both the header and the link to all notes, so the two lead to the same place.
void BoardPanel::open()
{
    switch (m_kind) {
    case BoardRules::PanelKind::Inbox:
        m_context.routed.openList(SidebarItem::unfiled());
        break;
    case BoardRules::PanelKind::Pinned:
        m_context.routed.openList(SidebarItem::pinned());
        break;
    case BoardRules::PanelKind::Todos:
        m_context.routed.openTodos();
        break;
    }
}

// Takes just the first payload, even if more are given, and returns the store's answer. An empty
// list or the to-do panel gives false without reaching the store.
bool BoardPanel::drop(const QStringList &payloads)
{
    if (m_kind == BoardRules::PanelKind::Todos || payloads.isEmpty())
        return false;
    return m_context.store.handleDrop(payloads.mid(0, 1), m_kind == BoardRules::PanelKind::Inbox
                                                                  ? SidebarItem::unfiled()
                                                                  : SidebarItem::pinned());
}

void BoardPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Palette palette = PaletteEnvironment::of(this);
    const QRectF box = QRectF(rect());
    if (m_dropTarget)
        BoardLooks::paintPanel(painter, box, 18, palette, color(m_kind), 2);
    else
        BoardLooks::paintPanel(painter, box, 18, palette);
}

// Foreign data is left unaccepted, so no highlight appears. For our own data the action is set to
// move, the one action that BoardDrag::start offers.
void BoardPanel::dragEnterEvent(QDragEnterEvent *event)
{
    if (!DragMime::isOurs(event->mimeData()))
        return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    m_dropTarget = true;
    update();
}

void BoardPanel::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dropTarget = false;
    update();
}

// The highlight is cleared first, before any early return, because Qt sends no leave event after a
// drop.
void BoardPanel::dropEvent(QDropEvent *event)
{
    m_dropTarget = false;
    update();
    const QStringList payloads = DragMime::payloads(event->mimeData());
    if (payloads.isEmpty())
        return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    drop(payloads);
}

BoardPanels::BoardPanels(const BoardContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    for (BoardRules::PanelKind kind : BoardRules::panelKinds) {
        auto *panel = new BoardPanel(context, kind, this);
        // The flag is shared, so a click in one panel changes all of them, and refresh has to run
        // to apply it.
        connect(panel, &BoardPanel::expandToggled, this, [this] {
            m_expanded = !m_expanded;
            refresh();
        });
        m_panels.append(panel);
        row->addWidget(panel, 1, Qt::AlignTop);
    }
}

// Looks up by the kind's numeric value, which relies on panelKinds listing the kinds in that
// order. A value out of range gives null.
BoardPanel *BoardPanels::panel(BoardRules::PanelKind kind) const
{
    return m_panels.value(int(kind));
}

// Runs in two passes, since no panel can be laid out before the longest count is known. With
// counts of 3, 12 and 0, all panels get the slots worked out for 12.
void BoardPanels::refresh()
{
    // Only the rows a panel can show are copied out; the rest is counted.
    const int rows = BoardRules::visibleRows(std::numeric_limits<int>::max(), true);
    QList<BoardRules::PanelList> lists;
    int longest = 0;
    for (BoardRules::PanelKind kind : BoardRules::panelKinds) {
        lists.append({m_context.tally.latest(kind, rows), m_context.tally.count(kind)});
        longest = std::max(longest, lists.last().count);
    }
    const int slots = BoardRules::sharedRows(longest, m_expanded);
    // Lists and panels were both filled by walking panelKinds, so the same index means the same
    // kind.
    for (int i = 0; i < m_panels.size(); ++i)
        m_panels[i]->showNotes(lists[i], slots, m_expanded);
}
