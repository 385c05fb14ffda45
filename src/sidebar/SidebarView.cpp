/*
 * Builds the sidebar column from top to bottom and wires its clicks to the store, the dialogs and
 * the services handed in. The home mode kept in the settings decides how the tiles look: a tile
 * click writes the mode, and the settings' change notice leads to followHomeMode, which tints the
 * tiles, shows or hides the list's selection and reads the tool counts again. The tiles and the
 * list must exist before followHomeMode first runs, because it uses them without a null check; the
 * constructor therefore calls it last.
 */
#include "sidebar/SidebarView.h"

#include "appearance/Animations.h"
#include "appearance/Brand.h"
#include "appearance/CommandKeys.h"
#include "appearance/Icons.h"
#include "appearance/KeyHelp.h"
#include "appearance/KeyRegions.h"
#include "appearance/PaperViews.h"
#include "appearance/Theme.h"
#include "platform/Settings.h"
#include "settings/SyncStatusLine.h"
#include "sidebar/SidebarDialogs.h"
#include "sidebar/SidebarListView.h"
#include "sidebar/SidebarModel.h"
#include "sidebar/ToolTile.h"
#include "store/Folds.h"
#include "store/Store.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The wordmark as a button back to the welcome page.
class BrandButton : public QAbstractButton
{
public:
    explicit BrandButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 8, 12, 14);
        auto *mark = new Wordmark(19, true, this);
        // The wordmark covers part of the button and would receive the presses made on it; passing
        // them through lets the button itself see the click.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(mark);
        layout->addStretch(1);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so an override is required; it stays empty
    // because the child wordmark does the drawing.
    void paintEvent(QPaintEvent *) override { }
};

// A symbol in the palette's secondary colour that acts as a button.
class SymbolButton : public QAbstractButton
{
public:
    SymbolButton(const QString &symbol, QWidget *parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
    {
        setFixedSize(22, 22);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor color = PaletteEnvironment::of(this).secondary;
        // The symbol fades while the button is held down, the one sign of a press, since no frame
        // or background is drawn.
        if (isDown())
            color.setAlphaF(0.6);
        // The 3 unit margins leave a 16 by 16 symbol in the fixed 22 by 22 button, so the
        // clickable area is larger than the drawing.
        Icons::paint(painter, QRectF(rect()).adjusted(3, 3, -3, -3), m_symbol, color);
    }

private:
    QString m_symbol;
};

// The tray behind the two tool tiles.
class TileTray : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette palette = PaletteEnvironment::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette.isDark ? palette.card : palette.paper;
        // Both colours are translucent, so the sidebar's own background shows through the tray.
        fill.setAlphaF(palette.isDark ? 0.3 : 0.55);
        QColor border = palette.divider;
        border.setAlphaF(palette.isDark ? 0.35 : 0.5);
        // Inset by half the 0.5 pen width: a stroke is centred on its path, and without this its
        // outer half would be clipped at the widget's edge.
        const QRectF tray = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        painter.setPen(QPen(border, 0.5));
        painter.setBrush(fill);
        painter.drawRoundedRect(tray, 15, 15);
    }
};

// The bottom bar: its own background with a rule along the top.
class BottomBar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette palette = PaletteEnvironment::of(this);
        QPainter painter(this);
        painter.fillRect(rect(), palette.sidebar);
        QColor rule = palette.divider;
        rule.setAlphaF(0.6);
        // Painted after the fill, which covers the same top strip and would otherwise hide the
        // rule.
        painter.fillRect(QRectF(0, 0, width(), 1), rule);
    }
};

} // namespace

SidebarView::SidebarView(Store &store, Settings &settings, Clock &clock, SidebarServices services,
                         QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_settings(settings)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("SidebarView"));
    m_dialogs = new SidebarDialogs(store, this);

    // The list gets these callbacks instead of the dialogs themselves. The lambdas read members
    // through this when called, so they depend on the view still being alive then.
    SidebarCommands commands;
    commands.deleteFolder = [this](const Folder &folder) {
        m_dialogs->deleteFolder(folder);
    };
    commands.deleteSection = [this](const Notebook &section) {
        m_dialogs->deleteSection(section);
    };
    commands.renameTag = [this](const QString &tag) {
        m_dialogs->renameTag(tag);
    };
    commands.deleteTag = [this](const QString &tag) {
        m_dialogs->deleteTag(tag);
    };
    commands.openTrash = [this] {
        // Both the service and window() are looked at when the command runs, so the window is the
        // one that holds the sidebar at that moment, not at construction.
        if (m_services.openTrash)
            m_services.openTrash(window());
    };
    // Handed on without a wrapper: a lambda around it would never be empty, and an empty function
    // is how a missing export is told.
    commands.exportFolder = m_services.exportFolder;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *brandRow = new QHBoxLayout;
    brandRow->setContentsMargins(10, 0, 10, 0);
    brandRow->addWidget(buildBrand());
    layout->addLayout(brandRow);
    auto *tilesRow = new QHBoxLayout;
    tilesRow->setContentsMargins(10, 6, 10, 12);
    tilesRow->addWidget(buildTiles());
    layout->addLayout(tilesRow);
    m_list = new SidebarListView(store, settings, Folds::of(settings), commands, this);
    // The list alone has a stretch factor, so it takes the spare height while the rows above and
    // below keep theirs.
    layout->addWidget(m_list, 1);
    // F6 comes to the sidebar in its list.
    KeyRegions::mark(this, m_list);
    layout->addWidget(buildBottomBar(clock));

    // The notice comes for other settings too, hence the test of the key. Having this as context
    // ends the connection with the view.
    connect(&m_settings, &Settings::valueChanged, this, [this](const QString &key) {
        if (key == DisplayChoices::homeModeKey)
            followHomeMode();
    });
    // No change notice announces the mode already stored, so the first state is taken here.
    followHomeMode();
}

QWidget *SidebarView::buildBrand()
{
    m_brand = new BrandButton(this);
    m_brand->setToolTip(tr("Torna alla home"));
    m_brand->setAccessibleName(tr("Torna alla home"));
    connect(m_brand, &QAbstractButton::clicked, this, [this] {
        // Held in a local so that it stays open until the handler returns, with goHome running
        // inside it.
        Animation::Transaction motion(Animation::plumora(m_settings));
        m_store.goHome();
    });
    return m_brand;
}

QWidget *SidebarView::buildTiles()
{
    auto *tray = new TileTray(this);
    auto *row = new QHBoxLayout(tray);
    row->setContentsMargins(7, 7, 7, 7);
    row->setSpacing(8);
    m_drawingTile =
            new ToolTile(tr("Lavagna"), QStringLiteral("scribble.variable"), 0x6965DB, tray);
    m_drawingTile->setToolTip(
            KeyHelp::help(tr("Lavagna: per schizzi e schemi"), CommandKeys::canvas));
    m_pdfTile = new ToolTile(tr("PDF"), QStringLiteral("doc.richtext.fill"), 0xD9534F, tray);
    m_pdfTile->setToolTip(
            KeyHelp::help(tr("PDF: leggi, evidenzia e scrivi sopra"), CommandKeys::pdf));
    row->addWidget(m_drawingTile);
    row->addWidget(m_pdfTile);
    // Each tile passes its own mode and its own list key, so one handler serves both.
    connect(m_drawingTile, &QAbstractButton::clicked, this,
            [this] { tileClicked(HomeMode::Canva, canvaHideListKey); });
    connect(m_pdfTile, &QAbstractButton::clicked, this,
            [this] { tileClicked(HomeMode::Pdf, pdfHideListKey); });
    return tray;
}

QWidget *SidebarView::buildBottomBar(Clock &clock)
{
    auto *bar = new BottomBar(this);
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(18, 12, 18, 12);
    column->setSpacing(8);
    m_status = new SyncStatusLine(m_store, clock, bar);
    column->addWidget(m_status);
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    row->addWidget(new MadeByOrvane(10.5, bar));
    row->addStretch(1);
    m_settingsButton = new SymbolButton(QStringLiteral("gearshape"), bar);
    m_settingsButton->setToolTip(KeyHelp::help(tr("Impostazioni"), CommandKeys::settings));
    m_settingsButton->setAccessibleName(tr("Impostazioni"));
    connect(m_settingsButton, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so without the service a click does nothing.
        if (m_services.openSettings)
            m_services.openSettings();
    });
    row->addWidget(m_settingsButton);
    column->addLayout(row);
    return bar;
}

// Clicking a tile enters its mode, and clicking the tile of the current mode goes back to Notes.
// From Notes, the drawing tile clears canva.hideList and stores Canva; a second click stores Notes
// and leaves canva.hideList alone. From Canva, the PDF tile goes straight to Pdf.
void SidebarView::tileClicked(HomeMode mode, const QString &hideListKey)
{
    // Read before anything is written, because both choices below depend on the mode being left.
    const HomeMode current = DisplayChoices::homeMode(m_settings);
    // Opening a gallery shows its list; leaving it keeps the choice.
    if (current != mode)
        m_settings.setBool(hideListKey, false);
    // Opened before the mode is written, so that the work done directly in answer to the change
    // notice falls inside the transaction.
    Animation::Transaction motion(Animation::plumora(m_settings));
    m_settings.setString(DisplayChoices::homeModeKey,
                         homeModes.raw(current == mode ? HomeMode::Notes : mode));
}

// At most one tile is on, and in Notes neither is. The list shows its selection in Notes alone.
void SidebarView::followHomeMode()
{
    const HomeMode mode = DisplayChoices::homeMode(m_settings);
    m_drawingTile->setOn(mode == HomeMode::Canva);
    m_pdfTile->setOn(mode == HomeMode::Pdf);
    m_list->setSelectionShown(mode == HomeMode::Notes);
    refreshToolCounts();
}

// The view listens to no notice from the two libraries: counts are read at construction, on a
// change of home mode, and when a caller asks. A library that changes while the mode stays needs
// such a call.
void SidebarView::refreshToolCounts()
{
    // A missing counter gives 0, which the tile shows as no badge.
    m_drawingTile->setCount(m_services.drawingCount ? m_services.drawingCount() : 0);
    m_pdfTile->setCount(m_services.pdfCount ? m_services.pdfCount() : 0);
}

void SidebarView::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    LayeredBackground::paint(painter, rect(), palette, palette.sidebar);
}
