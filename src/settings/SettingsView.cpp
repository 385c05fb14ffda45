/*
 * Builds the fixed-size content of the settings window and swaps the page under its heading when a
 * tab is chosen. The constructor makes the tab column, which fills m_rows, then the scroll area,
 * its page layout and the two heading labels, and calls setTab once these exist, because setTab
 * uses them all. A click on a row goes through setTab too: it updates the heading and the row
 * marks, deletes the old content and inserts what makeContent returns. The list from tabs() feeds
 * the rows, the headings and both lookups, so a title, symbol or tile colour is changed there
 * alone.
 */
#include "settings/SettingsView.h"

#include "appearance/AccessibleRoles.h"
#include "appearance/ArrowKeys.h"
#include "appearance/Brand.h"
#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "settings/AppearanceSettings.h"
#include "settings/GeneralSettings.h"
#include "settings/SettingsControls.h"
#include "settings/ShortcutsSettings.h"
#include "settings/StorageSettings.h"
#include "settings/WritingSettings.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <functional>

namespace {

// The inset keeps a row's selected fill off the column's edges; the padding keeps the tile and the
// title inside that fill.
constexpr int tabColumnWidth = 200;
constexpr qreal rowHeight = 32;
constexpr qreal rowInset = 8;
constexpr qreal rowPadding = 8;
constexpr qreal tileSide = 24;
constexpr qreal tileRadius = 6;
constexpr qreal rowRadius = 8;

// A surface filled with one colour of the window's palette.
class PaletteFill : public QWidget
{
public:
    using Color = std::function<QColor(const Palette &)>;

    PaletteFill(Color color, QWidget *parent)
        : QWidget(parent)
        , m_color(std::move(color))
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_color(PaletteEnvironment::of(this)));
    }

private:
    // Called at each paint with the palette in force then, so no colour is kept that a theme
    // change could leave stale. It must not be empty, since calling an empty std::function throws.
    Color m_color;
};

} // namespace

// One row of the tab column: a coloured tile with the tab's symbol and the
// title, on the selected colour while its tab is shown. The whole row takes
// clicks.
class SettingsView::TabRow : public QAbstractButton
{
public:
    TabRow(const TabInfo &info, QWidget *parent)
        : QAbstractButton(parent)
        , m_info(info)
    {
        setText(info.title);
        setAccessibleName(info.title);
        // Checkable so that isChecked() can carry the mark of the shown tab, which setTab gives to
        // one row and takes from the others.
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        KeyFocus::marksItself(this);
        AccessibleRoles::set(this, QAccessible::PageTab);
        setFixedHeight(int(rowHeight));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    Tab tab() const { return m_info.tab; }

    // The column less the inset on both sides: 200 - 2 * 8 = 184 wide, 32 high.
    QSize sizeHint() const override { return {tabColumnWidth - 2 * int(rowInset), int(rowHeight)}; }

protected:
    // A checkable button normally flips on a click. Left empty, a click on the shown tab cannot
    // unmark its row; clicked is still emitted, and setTab moves the mark.
    void nextCheckState() override { }

    void paintEvent(QPaintEvent *) override
    {
        const Palette palette = PaletteEnvironment::of(this);
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const QRectF bounds = QRectF(rect());
        if (isChecked()) {
            QPainterPath shape;
            shape.addRoundedRect(bounds, rowRadius, rowRadius);
            painter.fillPath(shape, palette.selected);
        }
        // In a row 32 high the tile has 4 above and below and runs from x 8 to 32. Its centre is
        // at 20, so the symbol of 14 starts at 13, and the title starts at 42. A row 184 wide
        // leaves the title 184 - 42 - 8 = 134.
        const QRectF tile(rowPadding, (bounds.height() - tileSide) / 2, tileSide, tileSide);
        QPainterPath tileShape;
        tileShape.addRoundedRect(tile, tileRadius, tileRadius);
        painter.fillPath(tileShape, rgbColor(m_info.tileColor));
        const qreal symbol = 14;
        Icons::paint(painter,
                     QRectF(tile.center().x() - symbol / 2, tile.center().y() - symbol / 2, symbol,
                            symbol),
                     m_info.icon, Qt::white);

        // The same font measures and draws the title. The heavier weight of the checked row takes
        // more room, so a title can be elided there and still fit when unchecked.
        const QFont font = Typography::system(13, isChecked() ? QFont::DemiBold : QFont::Normal);
        const qreal left = tile.right() + 10;
        const QRectF title(left, 0, bounds.width() - left - rowPadding, bounds.height());
        painter.setFont(font);
        painter.setPen(palette.text);
        painter.drawText(
                title, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(font, this).elidedText(text(), Qt::ElideRight, title.width()));
        if (KeyFocus::shows(this))
            KeyFocus::paint(painter, bounds, rowRadius, palette);
    }

private:
    TabInfo m_info;
};

// ---------------------------------------------------------------------------

QList<SettingsView::TabInfo> SettingsView::tabs()
{
    // Built anew at each call, so tr() answers in the language installed at that moment. The raw
    // values stay outside tr() and are the same in every language. The order here is the order of
    // the rows, and the first entry is also what info() falls back to.
    return {
            {Tab::General, QStringLiteral("general"), tr("Generale"), tr("Avvio, elenco e cestino"),
             QStringLiteral("gearshape.fill"), 0x5F6B77},
            {Tab::Appearance, QStringLiteral("appearance"), tr("Aspetto"),
             tr("Tema, colori e animazioni"), QStringLiteral("paintpalette.fill"), 0xE3402B},
            {Tab::Writing, QStringLiteral("writing"), tr("Scrittura"),
             tr("Carattere, foglio e aiuti mentre scrivi"), QStringLiteral("text.cursor"),
             0x2F3A40},
            {Tab::Shortcuts, QStringLiteral("shortcuts"), tr("Scorciatoie"),
             tr("I tasti rapidi della tastiera"), QStringLiteral("keyboard.fill"), 0xC9822B},
            {Tab::Storage, QStringLiteral("storage"), tr("Archivio"),
             tr("Dove stanno le note, importa ed esporta"), QStringLiteral("externaldrive.fill"),
             0x5B8DB8},
    };
}

SettingsView::TabInfo SettingsView::info(Tab tab)
{
    for (const TabInfo &candidate : tabs()) {
        if (candidate.tab == tab)
            return candidate;
    }
    // Reached only for a value that has no entry in the list. constFirst() needs a list that is
    // not empty.
    return tabs().constFirst();
}

// The comparison is case-sensitive: "writing" gives Tab::Writing, while "Writing" or an empty text
// gives nothing, which leaves the choice of a fallback to the caller.
std::optional<SettingsView::Tab> SettingsView::tabFromRawValue(const QString &raw)
{
    for (const TabInfo &candidate : tabs()) {
        if (candidate.rawValue == raw)
            return candidate.tab;
    }
    return std::nullopt;
}

QString SettingsView::versionText(const QString &applicationVersion)
{
    return QStringLiteral("v")
           + (applicationVersion.isEmpty() ? QStringLiteral("1.0") : applicationVersion);
}

// The context is copied, but its store, settings, clock and activity are references, so those four
// must outlive the view. The services are copied along with it.
SettingsView::SettingsView(const SettingsContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setFixedSize(windowWidth, windowHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(makeTabColumn());

    auto *rule = new PaletteFill(
            [](const Palette &palette) {
                QColor color = palette.divider;
                color.setAlphaF(0.6);
                return color;
            },
            this);
    rule->setFixedWidth(1);
    row->addWidget(rule);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Resizing lets the page take the viewport's width and at least its height. Both bars are
    // hidden below, yet the page still scrolls with the wheel, and setTab still moves the vertical
    // bar's value.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new PaletteFill([](const Palette &palette) { return palette.list; }, m_scroll);
    // The page, as large as the view at least, paints the ground itself.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_page = new QVBoxLayout(page);
    m_page->setContentsMargins(28, 24, 28, 24);
    m_page->setSpacing(22);

    auto *header = new QVBoxLayout;
    header->setSpacing(3);
    header->setContentsMargins(0, 0, 0, 2);
    m_title = new ToneLabel(QString(), Tone::Text, 22, page);
    m_title->setFont(Typography::cozy(22, QFont::DemiBold, FontStyle::Serif));
    m_subtitle = new ToneLabel(QString(), Tone::Secondary, 12.5, page);
    header->addWidget(m_title);
    header->addWidget(m_subtitle);
    m_page->addLayout(header);
    // The layout now holds the heading at index 0 and this stretch after it; setTab puts the
    // content between them. The stretch takes the spare height, so a short page stays at the top.
    m_page->addStretch(1);
    m_scroll->setWidget(page);
    row->addWidget(m_scroll, 1);

    setTab(Tab::General);
    addClosingKeys();
}

void SettingsView::addClosingKeys()
{
    // Escape and Ctrl+W close the window the settings are shown in, as they
    // close the program's other secondary windows.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        // The window is looked up when the key is pressed, so the right one closes even if the
        // view was given another parent after construction.
        connect(shortcut, &QShortcut::activated, this, [this] { window()->close(); });
    }
}

QWidget *SettingsView::makeTabColumn()
{
    auto *column = new PaletteFill([](const Palette &palette) { return palette.sidebar; }, this);
    column->setFixedWidth(tabColumnWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto *brand = new QHBoxLayout;
    brand->setContentsMargins(14, 16, 14, 14);
    brand->setSpacing(10);
    brand->addWidget(new AppLogo(30, column), 0, Qt::AlignVCenter);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(1);
    auto *name = new ToneLabel(QStringLiteral("Plumora"), Tone::Text, 14, column);
    name->setFont(Typography::cozy(14, QFont::DemiBold, FontStyle::Serif));
    auto *version = new ToneLabel(versionText(QCoreApplication::applicationVersion()),
                                  Tone::Secondary, 10.5, column);
    lines->addWidget(name);
    lines->addWidget(version);
    lines->addWidget(new MadeByOrvane(10, column));
    brand->addLayout(lines, 1);
    layout->addLayout(brand);

    for (const TabInfo &info : tabs()) {
        auto *tabRow = new TabRow(info, column);
        // The tab is captured by value, because info refers to an element of a temporary list that
        // is gone after the loop.
        connect(tabRow, &QAbstractButton::clicked, this, [this, tab = info.tab] { setTab(tab); });
        auto *inset = new QHBoxLayout;
        inset->setContentsMargins(int(rowInset), 0, int(rowInset), 0);
        inset->addWidget(tabRow);
        layout->addLayout(inset);
        m_rows.append(tabRow);
    }
    // Up and Down go from tab to tab, as in a list of tabs.
    ArrowKeys::join(m_rows);
    layout->addStretch(1);
    return column;
}

// Makes the chosen tab's view as a child of the scrolled page, so setWidget must have run before.
// The switch has no default label, which lets a compiler that checks enum switches point out a tab
// without a case.
QWidget *SettingsView::makeContent(Tab tab)
{
    QWidget *page = m_scroll->widget();
    switch (tab) {
    case Tab::General:
        return new GeneralSettings(m_context.settings, m_context.services.feedbackButton, page);
    case Tab::Appearance:
        return new AppearanceSettings(m_context.settings, page);
    case Tab::Writing:
        return new WritingSettings(m_context.settings, page);
    case Tab::Shortcuts:
        return new ShortcutsSettings(page);
    case Tab::Storage:
        return new StorageSettings(m_context, page);
    }
    return nullptr;
}

void SettingsView::setTab(Tab tab)
{
    // m_tab starts as General, so the constructor's first call asks for the tab already recorded;
    // the test of m_content lets it through. Later, choosing the shown tab returns here and keeps
    // its state and scroll position.
    if (tab == m_tab && m_content)
        return;
    m_tab = tab;
    const TabInfo shown = info(tab);
    m_title->setText(shown.title);
    m_subtitle->setText(shown.subtitle);
    // A page without controls is scrolled from the keyboard, and named.
    m_scroll->setAccessibleName(shown.title);
    for (TabRow *row : std::as_const(m_rows))
        row->setChecked(row->tab() == tab);

    // A tab's own state does not outlive a switch to another tab.
    delete m_content;
    m_content = makeContent(tab);
    // Deleting the old content also took it out of the layout, so index 1 is again the place
    // between the heading and the stretch, as on the first call.
    m_page->insertWidget(1, m_content);
    // The scroll area measures its page again for the new content.
    m_page->activate();
    // The page is laid out at once above, while the scroll area gets this request when the event
    // loop next runs. The event queue owns the event and deletes it.
    QCoreApplication::postEvent(m_scroll, new QEvent(QEvent::LayoutRequest));
    m_scroll->verticalScrollBar()->setValue(0);
}

// Null only for a tab without a row. The row belongs to the tab column, so the caller must not
// delete it.
QAbstractButton *SettingsView::tabRow(Tab tab) const
{
    for (TabRow *row : m_rows) {
        if (row->tab() == tab)
            return row;
    }
    return nullptr;
}
