#include "notelist/BulkBar.h"

#include "appearance/Contrast.h"
#include "appearance/MoveMenus.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "model/Counts.h"
#include "notelist/ListButtons.h"
#include "store/Store.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The row's side margins: 12 inside the capsule drawn 6 in from the edges,
// or 6 inside it when the row is short of room.
constexpr int roomySide = 12 + 6;
constexpr int tightSide = 6 + 6;
// The room between items, less when the row is short of it.
constexpr int roomySpacing = 6;
// Left and right of the words of "Tutte" and "Fine", and the least room
// between the two words however tight the row gets.
constexpr int endPadding = 2;
constexpr int wordGap = 10;

} // namespace

BulkBar::BulkBar(Store &store, const Settings &settings, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_settings(settings)
    , m_actions(std::move(actions))
{
    setAccessibleName(tr("Azioni sulle note selezionate"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(roomySide, 8 + 4, roomySide, 8 + 8);
    row->setSpacing(6);

    m_count = new QLabel(this);
    m_count->setTextFormat(Qt::PlainText);
    m_count->setAlignment(Qt::AlignCenter);
    m_count->setFixedSize(26, 26);
    m_count->setFont(Typography::system(13, QFont::Bold));
    row->addWidget(m_count);

    // The move menu, labelled with its symbol and its text, sized to them.
    m_move = new ListButton(QStringLiteral("folder"), tr("Sposta"), ListButton::Look::Plain, this);
    m_move->setPointSize(12, QFont::Medium);
    m_move->setPadding(2);
    m_move->setAccessibleName(tr("Sposta"));
    // The destinations are worked out when the menu opens, for the notes
    // selected then: a long folder list is not built at every click. The
    // bar floats at the column's foot, so the menu opens upwards.
    m_moveMenu = new QMenu(m_move);
    connect(m_move, &QAbstractButton::clicked, this, [this] {
        MoveDestinations(m_store, ids(), [this] {
            if (m_actions.endSelection)
                m_actions.endSelection();
        }).fill(m_moveMenu);
        m_moveMenu->popup(m_move->mapToGlobal(QPoint(0, -m_moveMenu->sizeHint().height())));
    });
    row->addWidget(m_move);

    m_pin = bulkButton(QStringLiteral("pin"), QStringLiteral("Fissa"));
    connect(m_pin, &QAbstractButton::clicked, this, [this] {
        // Pins the unpinned ones; the button never unpins.
        m_store.setPinned(ids(), true);
    });
    m_tag = bulkButton(QStringLiteral("number"), QStringLiteral("Tag"));
    connect(m_tag, &QAbstractButton::clicked, this, [this] {
        if (m_actions.tag)
            m_actions.tag();
    });
    m_export = bulkButton(QStringLiteral("square.and.arrow.up"), QStringLiteral("Esporta"));
    m_export->setEnabled(bool(m_actions.exportNotes));
    connect(m_export, &QAbstractButton::clicked, this, [this] {
        if (m_actions.exportNotes)
            m_actions.exportNotes(ids());
    });
    m_delete = bulkButton(QStringLiteral("trash"), QStringLiteral("Elimina"));
    connect(m_delete, &QAbstractButton::clicked, this, [this] {
        if (m_actions.remove)
            m_actions.remove(ids());
    });

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::VLine);
    rule->setFixedHeight(18);
    row->addWidget(rule);

    m_all = new ListButton({}, tr("Tutte"), ListButton::Look::Plain, this);
    m_all->setPointSize(12, QFont::Medium);
    m_all->setPadding(endPadding);
    connect(m_all, &QAbstractButton::clicked, this, [this] {
        if (m_actions.selectAll)
            m_actions.selectAll();
    });
    row->addWidget(m_all);
    // The two words at the end keep their gap however tight the row gets.
    m_endGap = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row->addItem(m_endGap);
    m_done = new ListButton({}, tr("Fine"), ListButton::Look::Plain, this);
    m_done->setPointSize(12, QFont::Medium);
    m_done->setPadding(endPadding);
    connect(m_done, &QAbstractButton::clicked, this, [this] {
        if (m_actions.endSelection)
            m_actions.endSelection();
    });
    row->addWidget(m_done);
    setSpacing(roomySpacing);
    refresh();
}

void BulkBar::setSpacing(int spacing)
{
    layout()->setSpacing(spacing);
    // A spacer is no item to the row: the spacing lies once between the words.
    m_endGap->changeSize(std::max(0, wordGap - 2 * endPadding - spacing), 0, QSizePolicy::Fixed,
                         QSizePolicy::Minimum);
    layout()->invalidate();
}

ListButton *BulkBar::bulkButton(const QString &symbol, const QString &tooltip)
{
    auto *button = new ListButton(symbol, {}, ListButton::Look::Plain, this);
    button->setFixedFrame({26, 24});
    button->setPointSize(12, QFont::Medium);
    button->setPressScale(0.85, m_settings);
    // Shown as written, never looked up.
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    layout()->addWidget(button);
    return button;
}

int BulkBar::fitTo(int available)
{
    QLayout *row = layout();
    const auto fittedWidth = [&] {
        int wanted = 0;
        for (int spacing = roomySpacing; spacing >= 1; --spacing) {
            setSpacing(spacing);
            wanted = sizeHint().width();
            if (wanted <= available)
                break;
        }
        return wanted;
    };
    const auto sideMargins = [row](int side) {
        const QMargins margins = row->contentsMargins();
        row->setContentsMargins(side, margins.top(), side, margins.bottom());
    };
    sideMargins(roomySide);
    showMoveText(true);
    int wanted = fittedWidth();
    // Still too narrow: the row comes closer to the capsule's rounded ends,
    // and then (a long count in a narrow column) the move menu shows its
    // symbol alone rather than lie under its neighbours.
    if (wanted > available) {
        sideMargins(tightSide);
        wanted = fittedWidth();
    }
    if (wanted > available) {
        showMoveText(false);
        wanted = fittedWidth();
    }
    return std::min(wanted, available);
}

void BulkBar::showMoveText(bool shown)
{
    m_move->setText(shown ? tr("Sposta") : QString());
    m_move->setToolTip(shown ? QString() : tr("Sposta"));
}

QList<QUuid> BulkBar::ids() const
{
    const QSet<QUuid> &selected = m_store.multiSelection();
    return QList<QUuid>(selected.cbegin(), selected.cend());
}

void BulkBar::refresh()
{
    const Palette palette = PaletteEnvironment::of(this);
    m_count->setText(Counts::number(m_store.multiSelection().size()));
    // A round badge that grows into a capsule as its number gets longer.
    const int textWidth = m_count->fontMetrics().horizontalAdvance(m_count->text());
    m_count->setFixedSize(std::max(26, textWidth + 14), 26);
    m_count->setStyleSheet(
            QStringLiteral("color: %1; background: %2; border-radius: 13px;")
                    .arg(Contrast::inkOn(palette.accent).name(), palette.accent.name()));
    for (ListButton *button : {m_move, m_pin, m_tag, m_export, m_delete})
        button->setColor(palette.text);
    m_all->setColor(palette.accent);
    m_done->setColor(palette.secondary);
}

void BulkBar::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(6, 4, -6, -8);
    QPainterPath shape;
    shape.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    // A soft shadow under the capsule.
    for (int i = 1; i <= 4; ++i) {
        QPainterPath shadow;
        const QRectF spread = capsule.adjusted(-i, -i + 4, i, i + 4);
        shadow.addRoundedRect(spread, spread.height() / 2, spread.height() / 2);
        painter.fillPath(shadow, QColor(0, 0, 0, 10));
    }
    painter.fillPath(shape, palette.paper);
    painter.strokePath(shape, QPen(palette.divider, 1));
}
