#include "board/BoardBlocks.h"

#include "appearance/BandedFill.h"
#include "appearance/Brand.h"
#include "appearance/CommandKeys.h"
#include "appearance/Icons.h"
#include "appearance/KeyHelp.h"
#include "board/BoardLooks.h"
#include "board/BoardNoteRow.h"
#include "board/BoardRules.h"
#include "board/BoardTagStrip.h"
#include "board/BoardTally.h"
#include "model/Counts.h"
#include "model/DragMime.h"
#include "store/Store.h"

#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

BoardToolTile::BoardToolTile(const QString &title, const QString &subtitle, const QString &symbol,
                             QColor color, QWidget *parent)
    : QAbstractButton(parent)
    , m_subtitle(subtitle)
    , m_symbol(symbol)
    , m_color(color)
{
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(64);
}

void BoardToolTile::setCount(int count)
{
    m_count = count;
    update();
}

QSize BoardToolTile::sizeHint() const
{
    return QSize(260, 64);
}

void BoardToolTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = PaletteEnvironment::of(this);
    QColor fill = palette.card;
    if (palette.isDark)
        fill.setAlphaF(m_hover ? 0.8 : 0.55);
    else if (m_hover)
        fill.setAlphaF(0.6);
    else
        fill = palette.paper;
    QColor line = palette.divider;
    line.setAlphaF(0.5);
    const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    painter.setPen(QPen(line, 0.5));
    painter.setBrush(fill);
    // A tile's height of antialiased rows would go to Qt's thread pool.
    BandedFill::inBands(painter, rect(), [&] { painter.drawRoundedRect(box, 16, 16); });

    const QRectF square(12, 12, 40, 40);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawRoundedRect(square, 11, 11);
    Icons::paint(painter, square.adjusted(10, 10, -10, -10), m_symbol, Qt::white);

    const QFont titleFont = BoardLooks::font(15, QFont::DemiBold);
    const qreal titleWidth = QFontMetricsF(titleFont).horizontalAdvance(text());
    painter.setFont(titleFont);
    painter.setPen(palette.text);
    painter.drawText(QRectF(64, 12, titleWidth + 1, 22), Qt::AlignVCenter | Qt::AlignLeft, text());
    const QFont badgeFont = BoardLooks::font(11, QFont::DemiBold);
    const QString number = Counts::number(m_count);
    const QRectF badge(64 + titleWidth + 6, 14.5,
                       QFontMetricsF(badgeFont).horizontalAdvance(number) + 12, 17);
    QColor badgeFill = m_color;
    badgeFill.setAlphaF(0.14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(badgeFill);
    painter.drawRoundedRect(badge, 8.5, 8.5);
    painter.setFont(badgeFont);
    painter.setPen(m_color);
    painter.drawText(badge, Qt::AlignCenter, number);
    painter.setFont(BoardLooks::font(11.5));
    painter.setPen(palette.secondary);
    painter.drawText(QRectF(64, 34, width() - 64 - 30, 18), Qt::AlignVCenter | Qt::AlignLeft,
                     m_subtitle);
    QColor chevron = palette.secondary;
    chevron.setAlphaF(0.6);
    Icons::paint(painter, QRectF(width() - 24, height() / 2.0 - 6, 12, 12),
                 QStringLiteral("chevron.right"), chevron);
}

void BoardToolTile::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void BoardToolTile::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

BoardToolTiles::BoardToolTiles(const BoardContext &context, const BoardServices &services,
                               QWidget *parent)
    : QWidget(parent)
    , m_services(services)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_drawings =
            new BoardToolTile(tr("Lavagna"), tr("Per schizzi e schemi"),
                              QStringLiteral("scribble.variable"), QColor(105, 101, 219), this);
    m_pdfs = new BoardToolTile(tr("PDF"), tr("Leggi, evidenzia e scrivi sopra"),
                               QStringLiteral("doc.richtext.fill"), QColor(217, 83, 79), this);
    row->addWidget(m_drawings, 1);
    row->addWidget(m_pdfs, 1);
    // The tiles leave the board: they use the actions as given.
    connect(m_drawings, &QAbstractButton::clicked, this, [&context] {
        if (context.actions.openCanva)
            context.actions.openCanva();
    });
    connect(m_pdfs, &QAbstractButton::clicked, this, [&context] {
        if (context.actions.openPDF)
            context.actions.openPDF();
    });
}

void BoardToolTiles::refresh()
{
    m_drawings->setCount(m_services.drawingCount ? m_services.drawingCount() : 0);
    m_pdfs->setCount(m_services.pdfCount ? m_services.pdfCount() : 0);
}

BoardResumeStrip::BoardResumeStrip(const BoardContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(
            new BoardHeading(tr("Riprendi"), QStringLiteral("clock.arrow.circlepath"), this));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    for (int i = 0; i < 5; ++i) {
        auto *card = new BoardNoteCard(context, context.routed, this);
        // Each slot keeps its fifth of the width, card or not.
        QSizePolicy policy = card->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        policy.setHorizontalStretch(1);
        card->setSizePolicy(policy);
        card->setMinimumWidth(60);
        m_cards.append(card);
        row->addWidget(card, 1, Qt::AlignTop);
    }
    column->addLayout(row);
}

void BoardResumeStrip::refresh()
{
    const QList<Note> latest = m_context.tally.latestNotBlank(int(m_cards.size()));
    for (int i = 0; i < m_cards.size(); ++i) {
        if (i < latest.size())
            m_cards[i]->setNote(latest[i]);
        m_cards[i]->setVisible(i < latest.size());
    }
    setVisible(!latest.isEmpty());
}

QList<BoardNoteCard *> BoardResumeStrip::visibleCards() const
{
    QList<BoardNoteCard *> shown;
    for (BoardNoteCard *card : m_cards)
        if (!card->isHidden())
            shown.append(card);
    return shown;
}

namespace {

// A tag: "#name" and its count in the tag's colour on a tinted capsule; a
// note dropped on it receives the tag.
class TagChip : public QAbstractButton
{
public:
    TagChip(const TagInfo &tag, std::function<bool(const QStringList &)> drop, QWidget *parent)
        : QAbstractButton(parent)
        , m_tag(tag)
        , m_drop(std::move(drop))
    {
        setText(QStringLiteral("#") + tag.name);
        setAccessibleName(text());
        setCursor(Qt::PointingHandCursor);
        setAcceptDrops(true);
        setFixedSize(sizeHint());
    }
    QSize sizeHint() const override
    {
        const qreal name =
                QFontMetricsF(BoardLooks::font(12, QFont::Medium)).horizontalAdvance(text());
        const qreal count = QFontMetricsF(BoardLooks::font(10.5))
                                    .horizontalAdvance(Counts::number(m_tag.count));
        return QSize(qCeil(10 + name + 4 + count + 10), 26);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = PaletteEnvironment::of(this).tagColor(m_tag.name);
        QColor fill = color;
        fill.setAlphaF(0.13);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 13, 13);
        const QFont nameFont = BoardLooks::font(12, QFont::Medium);
        const qreal name = QFontMetricsF(nameFont).horizontalAdvance(text());
        painter.setFont(nameFont);
        painter.setPen(color);
        painter.drawText(QRectF(10, 0, name + 1, height()), Qt::AlignVCenter, text());
        QColor faded = color;
        faded.setAlphaF(0.7);
        painter.setFont(BoardLooks::font(10.5));
        painter.setPen(faded);
        painter.drawText(QRectF(10 + name + 4, 0, width() - name - 14, height()), Qt::AlignVCenter,
                         Counts::number(m_tag.count));
    }
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (DragMime::isOurs(event->mimeData()))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        const QStringList payloads = DragMime::payloads(event->mimeData());
        if (payloads.isEmpty())
            return;
        event->acceptProposedAction();
        m_drop(payloads);
    }

private:
    TagInfo m_tag;
    std::function<bool(const QStringList &)> m_drop;
};

} // namespace

BoardFooter::BoardFooter(const BoardContext &context, QWidget *statusLine, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(12);
    m_tagsHeading = new BoardHeading(tr("Tag"), QStringLiteral("number"), this);
    column->addWidget(m_tagsHeading);
    m_tagsScroll = new BoardTagStrip(this);
    m_tagsRow = m_tagsScroll->row();
    column->addWidget(m_tagsScroll);

    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    m_trash = new BoardButton(
            QStringLiteral("trash"), {},
            [](const Palette &p) {
                BoardButton::Look look;
                look.ink = p.secondary;
                return look;
            },
            this);
    m_trash->setMetrics(24, 0, 12, 12, QFont::Medium);
    connect(m_trash, &QAbstractButton::clicked, this, &BoardFooter::trashClicked);
    row->addWidget(m_trash);
    row->addStretch(1);
    if (statusLine)
        row->addWidget(statusLine);
    m_settings = new BoardButton(
            QStringLiteral("gearshape"), {},
            [](const Palette &p) {
                BoardButton::Look look;
                look.ink = p.secondary;
                return look;
            },
            this);
    m_settings->setMetrics(24, 2, 14, 12);
    m_settings->setToolTip(KeyHelp::help(tr("Impostazioni"), CommandKeys::settings));
    m_settings->setAccessibleName(tr("Impostazioni"));
    connect(m_settings, &QAbstractButton::clicked, this, &BoardFooter::settingsClicked);
    row->addWidget(m_settings);
    column->addLayout(row);
    column->addSpacing(14);
    column->addWidget(new MadeByOrvane(11, this), 0, Qt::AlignHCenter);
}

QAbstractButton *BoardFooter::trashButton() const
{
    return m_trash;
}

QAbstractButton *BoardFooter::settingsButton() const
{
    return m_settings;
}

bool BoardFooter::dropOnTag(const QString &tag, const QStringList &payloads)
{
    if (payloads.isEmpty())
        return false;
    return m_context.store.handleDrop(payloads.mid(0, 1), SidebarItem::tagNamed(tag));
}

void BoardFooter::refresh()
{
    const QList<TagInfo> tags = m_context.tally.tags();
    const qsizetype trash = m_context.store.trash().size();
    m_trash->setTitle(tr("Eliminate di recente (%1)").arg(Counts::number(trash)));
    m_trash->setVisible(trash > 0);
    // The chips are made anew only when a tag or its count changed.
    if (m_shownTags == tags)
        return;
    m_shownTags = tags;
    qDeleteAll(m_chips);
    m_chips.clear();
    for (const TagInfo &tag : tags) {
        auto *chip = new TagChip(
                tag,
                [this, name = tag.name](const QStringList &payloads) {
                    return dropOnTag(name, payloads);
                },
                m_tagsScroll);
        connect(chip, &QAbstractButton::clicked, this, [this, name = tag.name] {
            m_context.routed.openList(SidebarItem::tagNamed(name));
        });
        m_tagsRow->insertWidget(m_tagsRow->count() - 1, chip);
        m_chips.append(chip);
    }
    m_tagsHeading->setVisible(!tags.isEmpty());
    m_tagsScroll->setVisible(!tags.isEmpty());
}
