#include "board/BoardFolderCard.h"

#include "appearance/AccessibleRoles.h"
#include "appearance/ColorMenuItems.h"
#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "board/BoardLooks.h"
#include "board/BoardNoteRow.h"
#include "folders/FolderDrop.h"
#include "model/Counts.h"
#include "store/NewFolderRequest.h"
#include "store/Store.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QtMath>

namespace {

constexpr qreal inset = 11;
constexpr int headerHeight = 32;
constexpr int gap = 9;
constexpr int chipHeight = 22;
constexpr int rowHeight = 22;
constexpr int lineHeight = 16;
constexpr int shownNotes = 3;
constexpr qreal hoverGrowth = 0.02;
constexpr int hoverMs = 150;

// Lets a card or chip take notes and folders dropped on it into its folder,
// lighting it while a drag is over it.
void takeFolderDrops(QWidget *widget, bool &targeted, Store &store, std::function<QUuid()> folderID)
{
    new MoveDropTarget(
            widget,
            [widget, &targeted](bool on) {
                targeted = on;
                widget->update();
            },
            [&store, folderID = std::move(folderID)](const QStringList &payloads) {
                return BoardFolders::dropOn(store, folderID(), payloads);
            });
}

// The round new-note button of a card: bright while the pointer is over the
// card, softer but still plain to see otherwise.
class FolderPlusButton : public QAbstractButton
{
public:
    explicit FolderPlusButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFixedSize(26, 26);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QObject::tr("Nuova nota in questa cartella"));
        setAccessibleName(toolTip());
    }
    QColor color;
    bool bright = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(bright ? 1 : 0.7);
        QColor fill = color;
        fill.setAlphaF(0.13);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(rect()));
        Icons::paint(painter, QRectF(7, 7, 12, 12), QStringLiteral("plus"), color);
    }
};

// The card's own colour: its tile laid over the page.
QColor cardColour(const Palette &palette)
{
    const QColor tile = BoardLooks::tile(palette, 0, 0.75).fill;
    const qreal a = tile.alphaF();
    return QColor::fromRgbF(float(tile.redF() * a + palette.background.redF() * (1 - a)),
                            float(tile.greenF() * a + palette.background.greenF() * (1 - a)),
                            float(tile.blueF() * a + palette.background.blueF() * (1 - a)));
}

// The row of sub-folder chips: one line, scrolled sideways by the wheel,
// without scroll bars. An end that hides chips fades into the card, with a
// chevron pointing on.
class ChipStrip : public QWidget
{
public:
    explicit ChipStrip(QWidget *parent)
        : QWidget(parent)
        , m_ends(new BoardLooks::FadedEnds(
                  this,
                  [this] {
                      return BoardLooks::FadedEnds::Hidden{hidesBefore(), hidesAfter()};
                  },
                  {32, 1, cardColour}))
    { }
    QList<BoardSubChip *> *chips = nullptr;
    int offset = 0;

    void place()
    {
        int x = -offset;
        for (BoardSubChip *chip : *chips) {
            if (chip->isHidden())
                continue;
            const QSize hint = chip->sizeHint();
            chip->setGeometry(x, 0, hint.width(), height());
            x += hint.width() + 5;
        }
        m_ends->setGeometry(rect());
        m_ends->raise();
        m_ends->update();
    }
    int contentWidth() const
    {
        int width = 0;
        for (const BoardSubChip *chip : *chips)
            if (!chip->isHidden())
                width += chip->sizeHint().width() + 5;
        return std::max(0, width - 5);
    }
    bool hidesBefore() const { return offset > 0; }
    bool hidesAfter() const { return contentWidth() - offset > width(); }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        offset = std::clamp(offset, 0, std::max(0, contentWidth() - width()));
        place();
    }
    void wheelEvent(QWheelEvent *event) override
    {
        const int overflow = contentWidth() - width();
        const QPoint delta = event->angleDelta();
        const int step = delta.x() != 0 ? delta.x() : delta.y();
        if (overflow <= 0 || step == 0) {
            event->ignore();
            return;
        }
        offset = std::clamp(offset - step / 2, 0, overflow);
        place();
        event->accept();
    }

private:
    BoardLooks::FadedEnds *m_ends;
};

} // namespace

namespace BoardFolders {

QColor color(const Palette &palette, const Folder &folder)
{
    return palette.folderColor(folder.color ? std::optional<int>(int(*folder.color))
                                            : std::nullopt);
}

bool dropOn(Store &store, const QUuid &folderID, QStringList payloads)
{
    const QString self = QStringLiteral("folder:") + LibraryJson::uuidText(folderID);
    payloads.removeAll(self);
    return store.handleDrop(payloads, SidebarItem::folder(folderID));
}

} // namespace BoardFolders

BoardSubChip::BoardSubChip(const BoardContext &context, const BoardActions &actions,
                           QWidget *parent)
    : QAbstractButton(parent)
    , m_context(context)
{
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this, &actions] {
        if (actions.openList)
            actions.openList(SidebarItem::folder(m_folder.id));
    });
    takeFolderDrops(this, m_targeted, m_context.store, [this] { return m_folder.id; });
}

void BoardSubChip::setFolder(const Folder &folder, int noteCount)
{
    const bool resized = folder.name != m_folder.name || noteCount != m_count;
    m_folder = folder;
    m_count = noteCount;
    setText(folder.name);
    setAccessibleName(folder.name);
    setAccessibleDescription(Counts::notes(noteCount));
    if (resized)
        updateGeometry();
    update();
}

QSize BoardSubChip::sizeHint() const
{
    const qreal name = QFontMetricsF(BoardLooks::font(11, QFont::Medium)).horizontalAdvance(text());
    const qreal count =
            QFontMetricsF(BoardLooks::font(10)).horizontalAdvance(Counts::number(m_count));
    return QSize(qCeil(8 + 12 + 4 + name + 4 + count + 8), chipHeight);
}

void BoardSubChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = BoardFolders::color(PaletteEnvironment::of(this), m_folder);
    QColor fill = color;
    if (!m_targeted)
        fill.setAlphaF(0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const qreal radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    const QColor ink = m_targeted ? QColor(Qt::white) : color;
    Icons::paint(painter, QRectF(8, (height() - 12) / 2.0, 12, 12), QStringLiteral("folder"), ink);
    const QFont nameFont = BoardLooks::font(11, QFont::Medium);
    const qreal name = QFontMetricsF(nameFont).horizontalAdvance(text());
    painter.setFont(nameFont);
    painter.setPen(ink);
    painter.drawText(QRectF(24, 0, name + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    QColor faded = ink;
    faded.setAlphaF(0.7);
    painter.setFont(BoardLooks::font(10));
    painter.setPen(faded);
    painter.drawText(QRectF(24 + name + 4, 0, width() - name - 28, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, Counts::number(m_count));
}

QString BoardSubChip::dragPayload() const
{
    return QStringLiteral("folder:") + LibraryJson::uuidText(m_folder.id);
}

void BoardSubChip::mousePressEvent(QMouseEvent *event)
{
    m_pressAt = event->position().toPoint();
    QAbstractButton::mousePressEvent(event);
}

void BoardSubChip::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressAt).manhattanLength()
                   >= QApplication::startDragDistance()) {
        setDown(false);
        BoardDrag::start(this, dragPayload(), m_folder.name, QStringLiteral("folder"));
        return;
    }
    QAbstractButton::mouseMoveEvent(event);
}

BoardFolderCard::BoardFolderCard(const BoardContext &context, const BoardActions &actions,
                                 QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_actions(actions)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Tab comes to the card, Return opens the folder as a click on its header.
    setFocusPolicy(Qt::TabFocus);
    KeyFocus::marksItself(this);
    AccessibleRoles::set(this, QAccessible::Button);
    auto *plus = new FolderPlusButton(this);
    m_plus = plus;
    connect(plus, &QAbstractButton::clicked, this,
            [this] { Q_EMIT newNoteRequested(m_node.folder.id); });
    auto *strip = new ChipStrip(this);
    strip->chips = &m_chips;
    m_chipStrip = strip;
    m_more = new BoardButton(
            {}, {},
            [this](const Palette &palette) {
                BoardButton::Look look;
                look.ink = BoardFolders::color(palette, m_node.folder);
                return look;
            },
            this);
    m_more->setMetrics(lineHeight, 0, 0, 11, QFont::Medium);
    connect(m_more, &QAbstractButton::clicked, this, &BoardFolderCard::open);
    takeFolderDrops(this, m_targeted, m_context.store, [this] { return m_node.folder.id; });
    m_liftAnimation = new QVariantAnimation(this);
    m_liftAnimation->setDuration(hoverMs);
    m_liftAnimation->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_liftAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_lift = value.toReal();
        place();
        update();
    });
}

void BoardFolderCard::setContent(const FolderNode &node, const QList<Note> &notes, int ownCount,
                                 const QHash<QUuid, int> &counts, bool detailed)
{
    const int oldHeight = contentHeight();
    m_node = node;
    m_ownCount = ownCount;
    m_detailed = detailed;
    m_countText = Counts::notes(counts.value(node.folder.id));
    setAccessibleName(node.folder.name);
    setAccessibleDescription(m_countText);

    const QList<FolderNode> children = node.children.value_or(QList<FolderNode>());
    while (m_chips.size() < children.size()) {
        auto *chip = new BoardSubChip(m_context, m_actions, m_chipStrip);
        m_chips.append(chip);
    }
    for (int i = 0; i < m_chips.size(); ++i) {
        if (i < children.size())
            m_chips[i]->setFolder(children[i].folder, counts.value(children[i].folder.id));
        m_chips[i]->setVisible(i < children.size());
    }
    m_chipStrip->setVisible(!children.isEmpty());

    fillRows(notes, ownCount);

    auto *plus = static_cast<FolderPlusButton *>(m_plus);
    plus->color = BoardFolders::color(PaletteEnvironment::of(this), node.folder);
    plus->update();
    if (contentHeight() != oldHeight)
        updateGeometry();
    place();
    update();
}

bool BoardFolderCard::setNotes(const QList<Note> &notes, int ownCount)
{
    const int oldHeight = contentHeight();
    fillRows(notes, ownCount);
    const bool resized = contentHeight() != oldHeight;
    if (resized)
        updateGeometry();
    place();
    update();
    return resized;
}

void BoardFolderCard::fillRows(const QList<Note> &notes, int ownCount)
{
    m_ownCount = ownCount;
    const int rows = m_detailed ? int(std::min<qsizetype>(shownNotes, notes.size())) : 0;
    while (m_rows.size() < rows)
        m_rows.append(new BoardNoteRow(m_context, m_actions, true, this));
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i < rows)
            m_rows[i]->setNote(notes[i]);
        m_rows[i]->setVisible(i < rows);
    }
    const bool more = m_detailed && ownCount > shownNotes;
    m_more->setVisible(more);
    if (more)
        m_more->setTitle(tr("+ altre %1").arg(Counts::number(ownCount - shownNotes)));
}

QString BoardFolderCard::dragPayload() const
{
    return QStringLiteral("folder:") + LibraryJson::uuidText(m_node.folder.id);
}

bool BoardFolderCard::showsEmptyText() const
{
    return m_detailed && m_ownCount == 0 && !m_chipStrip->isVisibleTo(this);
}

QList<BoardNoteRow *> BoardFolderCard::noteRows() const
{
    QList<BoardNoteRow *> shown;
    for (BoardNoteRow *row : m_rows)
        if (!row->isHidden())
            shown.append(row);
    return shown;
}

QList<BoardSubChip *> BoardFolderCard::chips() const
{
    QList<BoardSubChip *> shown;
    for (BoardSubChip *chip : m_chips)
        if (!chip->isHidden())
            shown.append(chip);
    return shown;
}

int BoardFolderCard::contentHeight() const
{
    int height = headerHeight;
    if (!m_chipStrip->isHidden())
        height += gap + chipHeight;
    if (!m_detailed)
        return height;
    const int rows = int(noteRows().size());
    if (rows > 0)
        height += gap + rows * rowHeight + (rows - 1);
    if (!m_more->isHidden())
        height += gap + lineHeight;
    if (rows == 0 && m_chipStrip->isHidden())
        height += gap + lineHeight; // "Nessuna nota"
    return height;
}

QSize BoardFolderCard::sizeHint() const
{
    const QMarginsF pad = BoardLooks::tilePad;
    return QSize(230, qCeil(pad.top() + 2 * inset + contentHeight() + pad.bottom()));
}

QSize BoardFolderCard::minimumSizeHint() const
{
    return QSize(120, sizeHint().height());
}

QRectF BoardFolderCard::tileRect() const
{
    return QRectF(rect()) - BoardLooks::tilePad;
}

qreal BoardFolderCard::hoverScale() const
{
    // A card too wide for the room its shadow leaves grows only as far as
    // that room goes, so its edge is never cut.
    const QRectF box = tileRect();
    const QMarginsF pad = BoardLooks::tilePad;
    const qreal room =
            box.width() > 0 ? 2 * std::min(pad.left(), pad.right()) / box.width() : hoverGrowth;
    return 1 + std::min(hoverGrowth, room) * m_lift;
}

QRectF BoardFolderCard::shownTileRect() const
{
    return lift().mapRect(tileRect());
}

QTransform BoardFolderCard::lift() const
{
    const qreal scale = hoverScale();
    const QPointF centre = tileRect().center();
    return QTransform::fromTranslate(-centre.x(), -centre.y()) * QTransform::fromScale(scale, scale)
           * QTransform::fromTranslate(centre.x(), centre.y());
}

void BoardFolderCard::place()
{
    const QTransform grown = lift();
    const auto setRect = [&grown](QWidget *widget, const QRectF &rect) {
        widget->setGeometry(grown.mapRect(rect).toRect());
    };
    const QRectF inner = tileRect().adjusted(inset, inset, -inset, -inset);
    setRect(m_plus, QRectF(inner.right() - 26, inner.top() + (headerHeight - 26) / 2.0, 26, 26));
    qreal y = inner.top() + headerHeight;
    if (!m_chipStrip->isHidden()) {
        y += gap;
        setRect(m_chipStrip, QRectF(inner.left(), y, inner.width(), chipHeight));
        static_cast<ChipStrip *>(m_chipStrip)->place();
        y += chipHeight;
    }
    const QList<BoardNoteRow *> rows = noteRows();
    if (!rows.isEmpty())
        y += gap;
    for (BoardNoteRow *row : rows) {
        setRect(row, QRectF(inner.left() - 6, y, inner.width() + 12, rowHeight));
        y += rowHeight + 1;
    }
    if (!m_more->isHidden()) {
        y += gap - 1;
        const QSize hint = m_more->sizeHint();
        setRect(m_more, QRectF(inner.left() + 6, y, hint.width(), lineHeight));
    }
}

void BoardFolderCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void BoardFolderCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = PaletteEnvironment::of(this);
    const QColor color = BoardFolders::color(palette, m_node.folder);
    // The card grows around its centre while hovered; what it paints grows
    // with it, and place() moves its controls along.
    painter.setTransform(lift());
    BoardLooks::Tile tile = BoardLooks::tile(palette, m_lift, 0.75);
    if (m_targeted) {
        tile.fill = color;
        tile.fill.setAlphaF(0.14);
        tile.border = color;
        tile.borderWidth = 2;
    }
    const QRectF box = tileRect();
    BoardLooks::paintTile(painter, box, 14, tile);

    const QRectF inner = box.adjusted(inset, inset, -inset, -inset);
    const QRectF icon(inner.left(), inner.top(), 32, 32);
    QColor iconFill = color;
    iconFill.setAlphaF(0.16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(iconFill);
    painter.drawRoundedRect(icon, 9, 9);
    Icons::paint(painter, icon.adjusted(8, 8, -8, -8), QStringLiteral("folder.fill"), color);

    const qreal left = icon.right() + 9;
    const qreal room = inner.right() - 26 - 6 - left;
    const QFont nameFont = BoardLooks::font(13.5, QFont::DemiBold);
    const QFontMetricsF nameMetrics(nameFont);
    const qreal pinRoom = m_node.folder.pinned ? 4 + 10 : 0;
    const QString name = nameMetrics.elidedText(m_node.folder.name, Qt::ElideRight, room - pinRoom);
    painter.setFont(nameFont);
    painter.setPen(palette.text);
    painter.drawText(QRectF(left, inner.top() - 1, room, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     name);
    if (m_node.folder.pinned)
        Icons::paint(
                painter,
                QRectF(left + nameMetrics.horizontalAdvance(name) + 4, inner.top() + 4, 10, 10),
                QStringLiteral("pin.fill"), palette.secondary);
    painter.setFont(BoardLooks::font(11));
    painter.setPen(palette.secondary);
    painter.drawText(QRectF(left, inner.top() + 17, room, 15), Qt::AlignLeft | Qt::AlignVCenter,
                     m_countText);
    if (showsEmptyText()) {
        QColor faded = palette.secondary;
        faded.setAlphaF(0.8);
        painter.setFont(BoardLooks::font(11.5));
        painter.setPen(faded);
        painter.drawText(QRectF(inner.left() + 2, inner.top() + headerHeight + gap, inner.width(),
                                lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, tr("Nessuna nota"));
    }
    if (KeyFocus::shows(this))
        KeyFocus::paint(painter, box, 14, palette);
}

void BoardFolderCard::keyPressEvent(QKeyEvent *event)
{
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (plain) {
            open();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void BoardFolderCard::setHover(bool hover)
{
    if (hover == m_hover)
        return;
    m_hover = hover;
    m_liftAnimation->stop();
    m_liftAnimation->setStartValue(m_lift);
    m_liftAnimation->setEndValue(hover ? 1.0 : 0.0);
    m_liftAnimation->start();
    static_cast<FolderPlusButton *>(m_plus)->bright = hover;
    m_plus->update();
    update();
}

void BoardFolderCard::enterEvent(QEnterEvent *event)
{
    setHover(true);
    QWidget::enterEvent(event);
}

void BoardFolderCard::leaveEvent(QEvent *event)
{
    setHover(false);
    QWidget::leaveEvent(event);
}

void BoardFolderCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_pressAt = event->position().toPoint();
}

void BoardFolderCard::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressAt).manhattanLength()
                   >= QApplication::startDragDistance()) {
        m_pressed = false;
        BoardDrag::start(this, dragPayload(), folder().name, QStringLiteral("folder.fill"));
    }
}

void BoardFolderCard::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton;
    m_pressed = false;
    const QRectF inner = tileRect().adjusted(inset, inset, -inset, -inset);
    // Only the header opens the folder; the rest of the card is its body.
    if (click && event->position().y() <= inner.top() + headerHeight + gap / 2.0)
        open();
}

void BoardFolderCard::open()
{
    if (m_actions.openList)
        m_actions.openList(SidebarItem::folder(folder().id));
}

void BoardFolderCard::contextMenuEvent(QContextMenuEvent *event)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    fillMenu(menu);
    BoardLooks::popUpMenu(menu, this, event->globalPos(), [this] { setHover(false); });
}

void BoardFolderCard::fillMenu(QMenu *menu)
{
    Store &store = m_context.store;
    QPointer<Store> guard(&store);
    const Folder folder = m_node.folder;
    const QUuid id = folder.id;
    const QColor ink = menu->palette().color(QPalette::WindowText);
    const auto sym = [&ink](const char *name) {
        return Icons::icon(QString::fromLatin1(name), ink);
    };
    menu->addAction(sym("arrow.up.forward.square"), tr("Apri"), this, &BoardFolderCard::open);
    menu->addAction(sym("square.and.pencil"), tr("Nuova nota qui"), this,
                    [this, id] { Q_EMIT newNoteRequested(id); });
    menu->addAction(sym("folder.badge.plus"), tr("Nuova sottocartella"), this, [guard, id] {
        if (!guard)
            return;
        NewFolderRequest request;
        request.parentID = id;
        guard->setNewFolderRequest(request);
    });
    menu->addSeparator();
    // Renamed in the folder's own sheet, the one the sidebar opens.
    menu->addAction(sym("pencil"), tr("Rinomina…"), this, [guard, id] {
        if (guard)
            guard->setFolderSettingsID(id);
    });
    menu->addAction(sym(folder.pinned ? "pin.slash" : "pin"),
                    folder.pinned ? tr("Non fissare") : tr("Fissa in alto"), this, [guard, id] {
                        if (guard)
                            guard->toggleFolderPin(id);
                    });
    QMenu *colors = menu->addMenu(sym("paintpalette"), tr("Colore"));
    ColorMenuItems::addTo(colors,
                          folder.color ? std::optional<int>(int(*folder.color)) : std::nullopt,
                          [guard, id](int index) {
                              if (guard)
                                  guard->setFolderColor(id, index);
                          });
    if (store.sections().size() >= 2 || !folder.sectionID) {
        QMenu *sections = menu->addMenu(sym("arrow.right.square"), tr("Sposta nella sezione"));
        const std::optional<QUuid> current = store.sectionID(id);
        for (const Notebook &section : store.sortedSections()) {
            if (section.id == current)
                continue;
            sections->addAction(section.name, this, [guard, id, target = section.id] {
                if (guard)
                    guard->moveFolderToSection(id, target);
            });
        }
    }
    menu->addSeparator();
    menu->addAction(sym("trash"), tr("Elimina…"), this, [this, id] { Q_EMIT deleteRequested(id); });
}

BoardNewFolderTile::BoardNewFolderTile(QWidget *parent)
    : QAbstractButton(parent)
{
    setText(tr("Nuova cartella"));
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BoardNewFolderTile::setDetailed(bool detailed)
{
    if (detailed == m_detailed)
        return;
    m_detailed = detailed;
    updateGeometry();
}

QSize BoardNewFolderTile::sizeHint() const
{
    const QMarginsF pad = BoardLooks::tilePad;
    return QSize(230, qCeil((m_detailed ? 110 : 64) + pad.top() + pad.bottom()));
}

void BoardNewFolderTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = PaletteEnvironment::of(this);
    const QRectF box = (QRectF(rect()) - BoardLooks::tilePad).adjusted(0.5, 0.5, -0.5, -0.5);
    QPen dashed(palette.divider, 1);
    dashed.setDashPattern({5, 4});
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, 14, 14);
    const QFont font = BoardLooks::font(12.5, QFont::Medium);
    const qreal textHeight = QFontMetricsF(font).height();
    const qreal top = box.center().y() - (18 + 6 + textHeight) / 2;
    Icons::paint(painter, QRectF(box.center().x() - 9, top, 18, 18), QStringLiteral("plus"),
                 palette.secondary);
    painter.setFont(font);
    painter.setPen(palette.secondary);
    painter.drawText(QRectF(box.left(), top + 24, box.width(), textHeight), Qt::AlignCenter,
                     text());
}
