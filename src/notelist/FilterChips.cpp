/*
 * Draws and runs a row of filter pills, and separately a small folder path label. A click on a
 * flag pill or a menu entry goes through change(), which reads the host's filter, edits a copy and
 * hands it back; the pills themselves only take a new look when refresh() reads the filter again,
 * so it has to run after each change of the filter. The menus are rebuilt from the current filter
 * whenever they open. A pill measures itself in sizeHint() and paints in draw() with the same
 * hard-coded widths, which must be changed together.
 */
#include "notelist/FilterChips.h"

#include "appearance/Contrast.h"
#include "appearance/Icons.h"
#include "appearance/SideScroll.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "store/Store.h"

#include <QActionGroup>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>

namespace {

// With no default in the switch, a compiler can warn about a kind left out; the return after it
// gives such a value the paperclip.
QString attachSymbol(NoteFilter::Attach attach)
{
    switch (attach) {
    case NoteFilter::Attach::Any:
        return QStringLiteral("paperclip");
    case NoteFilter::Attach::Images:
        return QStringLiteral("photo");
    case NoteFilter::Attach::Pdf:
        return QStringLiteral("doc.richtext");
    case NoteFilter::Attach::Other:
        return QStringLiteral("doc");
    }
    return QStringLiteral("paperclip");
}

// These are the menu's words. For Any the pill itself keeps its plain title "Allegati", chosen in
// refresh().
QString attachText(NoteFilter::Attach attach)
{
    switch (attach) {
    case NoteFilter::Attach::Any:
        return FilterChips::tr("Tutti gli allegati");
    case NoteFilter::Attach::Images:
        return FilterChips::tr("Immagini");
    case NoteFilter::Attach::Pdf:
        return FilterChips::tr("PDF");
    case NoteFilter::Attach::Other:
        return FilterChips::tr("Altri file");
    }
    return {};
}

// "Sempre" appears only in the menu: with no period chosen, refresh() titles the pill "Periodo"
// instead.
QString periodText(NoteFilter::Period period)
{
    switch (period) {
    case NoteFilter::Period::Any:
        return FilterChips::tr("Sempre");
    case NoteFilter::Period::Today:
        return FilterChips::tr("Oggi");
    case NoteFilter::Period::Week:
        return FilterChips::tr("Ultimi 7 giorni");
    case NoteFilter::Period::Month:
        return FilterChips::tr("Ultimi 30 giorni");
    }
    return {};
}

// Both sizeHint() and look() take the font from here, so the width reserved for the title is the
// width it is drawn with.
QFont pillFont()
{
    return Typography::system(12.5, QFont::Medium);
}

} // namespace

FilterPill::FilterPill(const QString &symbol, const QString &title, bool menu, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_menu(menu)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    // Reachable with Tab, but a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void FilterPill::setContent(const QString &symbol, const QString &title)
{
    m_symbol = symbol;
    setText(title);
    setAccessibleName(title);
    // The width depends on the title, so the layout has to ask sizeHint() again; a repaint alone
    // would leave the pill at its old width.
    updateGeometry();
    update();
}

void FilterPill::setOn(bool on)
{
    m_on = on;
    update();
}

// The widths from left to right: end 11, symbol 12, gap 5, title, then gap 5 and chevron 8 for a
// menu, end 11. A title 50.3 wide gives 89.3, rounded up to 90, or 102.3 and so 103 with a
// chevron. Rounding down would cut the end.
QSize FilterPill::sizeHint() const
{
    const qreal width = 11 + 12 + 5 + QFontMetricsF(pillFont()).horizontalAdvance(text())
                        + (m_menu ? 5 + 8 : 0) + 11;
    return {int(std::ceil(width)), 28};
}

// Gathers what draw() depends on, apart from m_menu, which stays as constructed. Anything new that
// draw() reads must be added here too, or the pill keeps showing its old picture. The values are
// matched to Look's fields by position, so swapping two colours would still compile.
FilterPill::Look FilterPill::look() const
{
    const Palette palette = PaletteEnvironment::of(this);
    return {size(),          devicePixelRatioF(), m_on,       palette.accent, palette.card,
            palette.divider, palette.text,        pillFont(), text(),         m_symbol};
}

void FilterPill::paintEvent(QPaintEvent *)
{
    const Look now = look();
    if (m_picture.isNull() || !(m_pictureLook == now)) {
        // The picture is kept in device pixels so it stays sharp: a pill of 90 by 28 at a ratio of
        // 2 gets 180 by 56. Setting the ratio before the painter opens lets draw() go on counting
        // in logical units.
        m_picture = QPixmap(now.size * now.ratio);
        m_picture.setDevicePixelRatio(now.ratio);
        // A new pixmap's content is undefined, and the corners outside the capsule are never
        // painted.
        m_picture.fill(Qt::transparent);
        QPainter picture(&m_picture);
        draw(picture, now);
        m_pictureLook = now;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void FilterPill::draw(QPainter &painter, const Look &look) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset is half the line's width: a 0.5 line centred 0.25 from the edge covers 0 to 0.5
    // and is not clipped. At a height of 28 the capsule is 27.5 high, with a radius of 13.75.
    const QRectF bounds = QRectF(QPointF(), QSizeF(look.size)).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    if (look.on) {
        painter.fillPath(capsule, look.accent);
    } else {
        QColor fill = look.card;
        fill.setAlphaF(0.75);
        painter.fillPath(capsule, fill);
        QColor line = look.divider;
        line.setAlphaF(0.8);
        painter.strokePath(capsule, QPen(line, 0.5));
    }
    // The accent can be light or dark, so the ink on it is worked out from it rather than fixed.
    const QColor colour = look.on ? Contrast::inkOn(look.accent) : look.text;
    const qreal height = look.size.height();
    qreal x = 11;
    Icons::paint(painter, QRectF(x, height / 2.0 - 6, 12, 12), look.symbol, colour);
    x += 12 + 5;
    const qreal textWidth = QFontMetricsF(look.font).horizontalAdvance(look.title);
    painter.setFont(look.font);
    painter.setPen(colour);
    // The spare unit of width keeps rounding from clipping the last letter.
    painter.drawText(QRectF(x, 0, textWidth + 1, height), Qt::AlignLeft | Qt::AlignVCenter,
                     look.title);
    if (m_menu) {
        QColor chevron = colour;
        chevron.setAlphaF(0.7);
        // Placed from the measured title, not from the widened rectangle, so that the 11 at the
        // end set aside by sizeHint() remains.
        Icons::paint(painter, QRectF(x + textWidth + 5, height / 2.0 - 4, 8, 8),
                     QStringLiteral("chevron.down"), chevron);
    }
}

// The side scroll gets a function that calls m_backdrop anew each time, so a later setBackdrop()
// reaches it without being passed on. m_backdrop is declared before m_sideScroll and is therefore
// already set when the latter is built.
FilterChips::FilterChips(Store &store, std::function<NoteFilter()> filter,
                         std::function<void(const NoteFilter &)> setFilter, QWidget *parent)
    : QScrollArea(parent)
    , m_store(store)
    , m_backdrop([this] { return PaletteEnvironment::of(this).list; })
    , m_sideScroll(new SideScroll(this, [this] { return m_backdrop(); }))
    , m_filter(std::move(filter))
    , m_setFilter(std::move(setFilter))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // The height of a pill plus the row's margins of 2 above and below.
    setFixedHeight(28 + 4);
    setAccessibleName(tr("Filtri"));
    auto *content = new QWidget(this);
    content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_row = new QHBoxLayout(content);
    m_row->setContentsMargins(2, 2, 2, 2);
    m_row->setSpacing(6);

    // Each menu must exist before its pill, whose click handler copies the pointer. The order of
    // these calls is also the order of the pills from left to right.
    m_attachMenu = new QMenu(this);
    m_attach = menuPill(QStringLiteral("paperclip"), tr("Allegati"), m_attachMenu);
    m_todos = chip(QStringLiteral("circle"), tr("Da fare"), &NoteFilter::todos);
    m_tables = chip(QStringLiteral("tablecells"), tr("Tabelle"), &NoteFilter::tables);
    m_links = chip(QStringLiteral("link"), tr("Collegamenti"), &NoteFilter::links);
    m_pinned = chip(QStringLiteral("pin"), tr("Fissate"), &NoteFilter::pinned);
    m_periodMenu = new QMenu(this);
    m_period = menuPill(QStringLiteral("calendar"), tr("Periodo"), m_periodMenu);
    m_tagsMenu = new QMenu(this);
    m_tags = menuPill(QStringLiteral("number"), tr("Tag"), m_tagsMenu);

    auto *clear = new QToolButton(content);
    clear->setText(tr("Azzera"));
    clear->setAutoRaise(true);
    clear->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    clear->setFont(Typography::system(12, QFont::Medium));
    clear->setFocusPolicy(Qt::TabFocus);
    connect(clear, &QAbstractButton::clicked, this, [this] { m_setFilter(NoteFilter{}); });
    m_clear = clear;
    m_row->addSpacing(2);
    m_row->addWidget(m_clear);
    // Takes up the room left over in a wide column, so the pills stay together on the left.
    m_row->addStretch(1);
    setWidget(content);

    connect(m_attachMenu, &QMenu::aboutToShow, this, &FilterChips::fillAttachMenu);
    connect(m_periodMenu, &QMenu::aboutToShow, this, &FilterChips::fillPeriodMenu);
    connect(m_tagsMenu, &QMenu::aboutToShow, this, &FilterChips::fillTagsMenu);
    // Comes last because it touches the pills and the clear button, which must all exist by then.
    refresh();
}

// The pointer to member lets one handler serve the yes/no criteria: a click flips that single flag
// in the host's filter.
FilterPill *FilterChips::chip(const QString &symbol, const QString &title, bool NoteFilter::*flag)
{
    // During construction widget() is still null, so the pill starts as a child of the scroll
    // area; adding it to the row moves it to the content widget.
    auto *pill = new FilterPill(symbol, title, false, widget() ? widget() : this);
    m_row->addWidget(pill);
    connect(pill, &QAbstractButton::clicked, this, [this, flag] {
        change([flag](NoteFilter &filter) { filter.*flag = !(filter.*flag); });
    });
    return pill;
}

FilterPill *FilterChips::menuPill(const QString &symbol, const QString &title, QMenu *menu)
{
    auto *pill = new FilterPill(symbol, title, true, this);
    m_row->addWidget(pill);
    // popup() returns at once, and the menu opens 2 below the pill's lower left corner.
    connect(pill, &QAbstractButton::clicked, this,
            [pill, menu] { menu->popup(pill->mapToGlobal(QPoint(0, pill->height() + 2))); });
    return pill;
}

// Starts from the host's filter at the moment of the click, so the other criteria survive: with
// to-dos on, a click on "Fissate" leaves both on. The edit works on a local copy, and the host
// learns of it only through m_setFilter.
void FilterChips::change(const std::function<void(NoteFilter &)> &edit)
{
    NoteFilter filter = m_filter();
    edit(filter);
    m_setFilter(filter);
}

void FilterChips::refresh()
{
    const NoteFilter filter = m_filter();
    // Three cases: no attachment filter shows "Allegati" off, Any shows the same title but on, and
    // a particular kind such as Images shows its own symbol and name, on.
    if (filter.attach && *filter.attach != NoteFilter::Attach::Any)
        m_attach->setContent(attachSymbol(*filter.attach), attachText(*filter.attach));
    else
        m_attach->setContent(filter.attach ? attachSymbol(*filter.attach)
                                           : QStringLiteral("paperclip"),
                             tr("Allegati"));
    m_attach->setOn(filter.attach.has_value());
    m_todos->setOn(filter.todos);
    m_tables->setOn(filter.tables);
    m_links->setOn(filter.links);
    m_pinned->setOn(filter.pinned);
    m_period->setContent(QStringLiteral("calendar"), filter.period == NoteFilter::Period::Any
                                                             ? tr("Periodo")
                                                             : periodText(filter.period));
    m_period->setOn(filter.period != NoteFilter::Period::Any);
    QStringList tags(filter.tags.cbegin(), filter.tags.cend());
    // Sorted so the title does not depend on the order in which the filter holds its tags: "casa"
    // and "auto" give "#auto #casa".
    std::sort(tags.begin(), tags.end());
    for (QString &tag : tags)
        tag.prepend(QLatin1Char('#'));
    m_tags->setContent(QStringLiteral("number"), tags.isEmpty() ? tr("Tag") : tags.join(u' '));
    m_tags->setOn(!filter.tags.isEmpty());
    // Only whether any note has a tag: counting them all waits for the menu.
    const QList<Note> &notes = m_store.notes();
    m_tags->setVisible(std::any_of(notes.cbegin(), notes.cend(),
                                   [](const Note &note) { return !note.tags.isEmpty(); }));
    m_clear->setVisible(filter.isActive());
    const Palette palette = PaletteEnvironment::of(this);
    // Made again at each refresh so the icon follows the current palette.
    m_clear->setIcon(Icons::icon(QStringLiteral("xmark.circle.fill"), palette.secondary, 14));
}

void FilterChips::fillAttachMenu()
{
    const Palette palette = PaletteEnvironment::of(this);
    const NoteFilter filter = m_filter();
    m_attachMenu->clear();
    QAction *none = m_attachMenu->addAction(tr("Nessun filtro"), this, [this] {
        // Empties the optional, which is not the same as choosing Any: that sets a value and turns
        // the pill on.
        change([](NoteFilter &edit) { edit.attach.reset(); });
    });
    if (!filter.attach)
        none->setIcon(Icons::icon(QStringLiteral("checkmark"), palette.text, 14));
    m_attachMenu->addSeparator();
    for (const NoteFilter::Attach kind : NoteFilter::allAttach()) {
        // An empty optional equals no kind, so without a filter only "Nessun filtro" has the
        // checkmark. On a chosen kind the checkmark replaces its symbol.
        const bool chosen = filter.attach == kind;
        m_attachMenu->addAction(
                Icons::icon(chosen ? QStringLiteral("checkmark") : attachSymbol(kind), palette.text,
                            14),
                attachText(kind), this,
                [this, kind] { change([kind](NoteFilter &edit) { edit.attach = kind; }); });
    }
}

void FilterChips::fillPeriodMenu()
{
    const NoteFilter filter = m_filter();
    m_periodMenu->clear();
    m_periodMenu->addSection(tr("Periodo"));
    auto *group = new QActionGroup(m_periodMenu);
    for (const NoteFilter::Period period : NoteFilter::allPeriods()) {
        QAction *action = m_periodMenu->addAction(periodText(period), this, [this, period] {
            change([period](NoteFilter &edit) { edit.period = period; });
        });
        action->setCheckable(true);
        // The entries report through triggered, which setChecked() does not emit, so filling the
        // menu leaves the filter alone.
        action->setChecked(filter.period == period);
        group->addAction(action);
    }
}

void FilterChips::fillTagsMenu()
{
    const Palette palette = PaletteEnvironment::of(this);
    const NoteFilter filter = m_filter();
    m_tagsMenu->clear();
    for (const TagInfo &tag : m_store.allTags()) {
        // The handler runs long after the loop has moved on, so it captures its own copy of the
        // name.
        const QString name = tag.name;
        QAction *action = m_tagsMenu->addAction(QStringLiteral("#") + name, this, [this, name] {
            change([name](NoteFilter &edit) {
                // remove() tells whether the tag was there, which makes this a toggle: from
                // "casa", picking "casa" leaves none and picking "auto" leaves both.
                if (!edit.tags.remove(name))
                    edit.tags.insert(name);
            });
        });
        if (filter.tags.contains(name))
            action->setIcon(Icons::icon(QStringLiteral("checkmark"), palette.text, 14));
    }
}

// Holds a reference to the store, which must outlive the label, but its own copy of the folder: a
// later change to the folder itself needs a new label.
FolderPathLabel::FolderPathLabel(const Store &store, const Folder &folder, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_folder(folder)
{
    setAccessibleName(text());
}

// Looks the parent up at each call and goes one level up only: "Lavoro" inside "Casa" gives "Casa
// › Lavoro". A parent the store does not find leaves the folder's name alone.
QString FolderPathLabel::text() const
{
    if (m_folder.parentID) {
        if (const std::optional<Folder> parent = m_store.folder(*m_folder.parentID))
            return parent->name + QStringLiteral(" \u203A ") + m_folder.name;
    }
    return m_folder.name;
}

QSize FolderPathLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Symbol 10 and gap 4 make the 14 that paintEvent() keeps free before the text.
    return {int(std::ceil(10 + 4 + metrics.horizontalAdvance(text()))),
            int(std::ceil(metrics.height()))};
}

void FolderPathLabel::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::optional<int> color =
            m_folder.color ? std::optional<int>(int(*m_folder.color)) : std::nullopt;
    Icons::paint(painter, QRectF(0, height() / 2.0 - 5, 10, 10), QStringLiteral("folder.fill"),
                 palette.folderColor(color));
    const qreal room = width() - 14;
    const bool withParent = text() != m_folder.name;
    // The local palette hides the widget's own, hence this->; the text colour comes from the
    // widget, the folder's colour from the theme.
    painter.setPen(this->palette().color(foregroundRole()));
    painter.drawText(QRectF(14, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font()).elidedText(
                             text(), withParent ? Qt::ElideLeft : Qt::ElideRight, room));
}
