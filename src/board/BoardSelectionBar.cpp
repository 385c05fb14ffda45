/*
 * Keeps a row of controls in step with the selection held in the board context. Each idsChanged
 * signal runs refresh(), which copies the ids and works out the label, the pin button's wording
 * and which buttons are enabled. Pinning writes straight to the store and Done ends the selection,
 * while moving and deleting are only signalled for others to carry out.
 */
#include "board/BoardSelectionBar.h"

#include "board/BoardLooks.h"
#include "board/BoardRules.h"
#include "model/Counts.h"
#include "store/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

BoardButton *barButton(const QString &symbol, const QString &title, bool destructive,
                       QWidget *parent)
{
    // The flag is captured by value, so the look function stays valid after this call has
    // returned.
    auto *button = new BoardButton(
            symbol, title,
            [destructive](const Palette &p) {
                BoardButton::Look look;
                look.fill = BoardLooks::panelFill(p);
                look.ink = destructive ? QColor(0xE5, 0x39, 0x35) : p.text;
                look.radius = 9;
                return look;
            },
            parent);
    button->setMetrics(32, 10, 13, 13);
    button->setToolTip(title);
    return button;
}

} // namespace

BoardSelectionBar::BoardSelectionBar(const BoardContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setAccessibleName(tr("Selezione"));
    auto *row = new QHBoxLayout(this);
    // The second number of each sum is the inset of the box that paintEvent() draws (4 at the
    // sides, 2 above, 6 below), leaving 16 and 10 inside it. Change both together.
    row->setContentsMargins(16 + 4, 10 + 2, 16 + 4, 10 + 6);
    row->setSpacing(10);
    m_status = new QLabel(this);
    m_status->setFont(BoardLooks::font(13.5, QFont::DemiBold));
    row->addWidget(m_status);
    row->addStretch(1);
    row->addSpacing(6);
    m_pin = barButton(QStringLiteral("pin"), tr("Fissa"), false, this);
    m_move = barButton(QStringLiteral("folder"), tr("Sposta"), false, this);
    m_delete = barButton(QStringLiteral("trash"), tr("Elimina"), true, this);
    m_done = new BoardButton(
            {}, tr("Fatto"),
            [](const Palette &p) {
                BoardButton::Look look;
                look.ink = p.accent;
                return look;
            },
            this);
    m_done->setMetrics(32, 6, 0, 13.5);
    for (BoardButton *button : {m_pin, m_move, m_delete, m_done})
        row->addWidget(button);
    connect(m_pin, &QAbstractButton::clicked, this, &BoardSelectionBar::pin);
    connect(m_move, &QAbstractButton::clicked, this, [this] { Q_EMIT moveRequested(m_ids); });
    connect(m_delete, &QAbstractButton::clicked, this, &BoardSelectionBar::deleteRequested);
    connect(m_done, &QAbstractButton::clicked, this, [this] { m_context.selection.end(); });
    connect(&context.selection, &BoardSelection::idsChanged, this, &BoardSelectionBar::refresh);
    // No signal has come yet, so the label and m_ids are filled here.
    refresh();
}

QString BoardSelectionBar::statusText() const
{
    return m_status->text();
}

void BoardSelectionBar::refresh()
{
    const QSet<QUuid> &ids = m_context.selection.ids();
    // The ids come out of a hash set, so their order in m_ids means nothing.
    m_ids = QList<QUuid>(ids.cbegin(), ids.cend());
    m_pinned = BoardRules::allPinned(m_context.store, m_ids);
    const qsizetype n = m_ids.size();
    m_status->setText(n == 0 ? tr("Tocca le note da selezionare") : Counts::selected(n));
    QPalette ink = m_status->palette();
    ink.setColor(QPalette::WindowText, PaletteEnvironment::of(this).text);
    m_status->setPalette(ink);
    m_pin->setSymbol(m_pinned ? QStringLiteral("pin.slash") : QStringLiteral("pin"));
    m_pin->setTitle(m_pinned ? tr("Togli dalle fissate") : tr("Fissa"));
    m_pin->setToolTip(m_pin->text());
    // Done is left out, so selection mode can be ended with nothing selected.
    for (BoardButton *button : {m_pin, m_move, m_delete})
        button->setEnabled(n > 0);
}

void BoardSelectionBar::pin()
{
    // Pinning never stamps the update time (the store's rule for pins).
    m_context.store.setPinned(m_ids, !m_pinned);
    // Pinning changes the notes but not the selected ids, so the button is turned over here rather
    // than through idsChanged.
    refresh();
}

void BoardSelectionBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = PaletteEnvironment::of(this);
    const QRectF box = QRectF(rect()).adjusted(4, 2, -4, -6);
    // The shadow: four faint boxes, largest first, whose overlap darkens inwards. At i = 4 the box
    // grows by 4 each way and moves 4 down, so its top edge meets the panel's and its bottom edge
    // lies 8 lower.
    for (int i = 4; i >= 1; --i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 8));
        painter.drawRoundedRect(box.adjusted(-i, -i + 4, i, i + 4), 18 + i, 18 + i);
    }
    QColor fill = palette.paper;
    fill.setAlphaF(0.96);
    BoardLooks::paintPanel(painter, box, 18, palette);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(BoardLooks::outline(palette), 0.5));
    // The pen is centred on its path, so an inset of half its width keeps the line inside the box.
    painter.drawRoundedRect(box.adjusted(0.25, 0.25, -0.25, -0.25), 18, 18);
}
