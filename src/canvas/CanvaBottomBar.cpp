#include "canvas/CanvaBottomBar.h"

#include "appearance/AccessibleRoles.h"
#include "appearance/ArrowKeys.h"
#include "appearance/Icons.h"
#include "appearance/QuestionSheet.h"
#include "appearance/Theme.h"
#include "canvas/CanvaExport.h"
#include "canvas/CanvaOverlay.h"
#include "canvas/CanvaSession.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize smallSize(36, 32);
constexpr double smallSymbol = 13;

QString patternSymbol(CanvaPattern pattern)
{
    switch (pattern) {
    case CanvaPattern::None:
        return u"square"_s;
    case CanvaPattern::Dots:
        return u"circle.grid.3x3"_s;
    case CanvaPattern::Grid:
        return u"squareshape.split.3x3"_s;
    case CanvaPattern::Lines:
        return u"line.3.horizontal"_s;
    }
    return {};
}

QColor systemSecondary(double opacity)
{
    return QColor(128, 128, 128, qRound(255 * opacity));
}

QFont sized(const QFont &base, double pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    font.setPixelSize(qRound(pixels));
    font.setWeight(weight);
    return font;
}

// The sheet button: the sheet's colour in a small square and the symbol of
// its pattern.
class SheetButton : public QAbstractButton
{
public:
    explicit SheetButton(CanvaPanel *panel)
        : QAbstractButton(panel)
        , m_panel(panel)
    {
        setFixedSize(58, 32);
        setFocusPolicy(Qt::TabFocus);
        const QString help = CanvaBottomBar::tr("Foglio: colore e trama");
        setToolTip(help);
        setAccessibleName(help);
    }
    void showSheet(const QColor &sheet, CanvaPattern pattern)
    {
        if (sheet == m_sheet && pattern == m_pattern)
            return;
        m_sheet = sheet;
        m_pattern = pattern;
        CanvaPanel::changed(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!CanvaPanel::paints(this))
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF square(10, 8, 16, 16);
        painter.setPen(QPen(systemSecondary(0.5), 1));
        painter.setBrush(m_sheet);
        painter.drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        CanvaLook::paintSymbol(painter, QRectF(32, 8, 16, 16), patternSymbol(m_pattern),
                               CanvaLook::ink(m_panel->isDark()), 12);
    }

private:
    CanvaPanel *m_panel;
    QColor m_sheet = Qt::white;
    CanvaPattern m_pattern = CanvaPattern::Dots;
};

// A sheet colour of the popover; none is the theme's, half light, half dark.
class SheetSwatch : public QAbstractButton
{
public:
    SheetSwatch(std::optional<quint32> color, QWidget *parent)
        : QAbstractButton(parent)
        , m_color(color)
    {
        setFixedSize(28, 28);
        setFocusPolicy(Qt::TabFocus);
        setCheckable(true);
        if (!color)
            setToolTip(CanvaSheetPanel::tr("Come il tema"));
        setAccessibleName(color ? CanvaStyleChoices::colorName(*color)
                                : CanvaSheetPanel::tr("Come il tema"));
        if (color)
            setToolTip(CanvaStyleChoices::colorName(*color));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF square = QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25);
        QPainterPath shape;
        shape.addRoundedRect(square, 6, 6);
        painter.fillPath(shape, m_color ? QColor::fromRgb(*m_color) : QColor(Qt::white));
        if (!m_color) {
            QPainterPath half;
            half.addPolygon(
                    QPolygonF({square.topRight(), square.bottomRight(), square.bottomLeft()}));
            painter.fillPath(shape.intersected(half), QColor::fromRgb(0x121214));
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(isChecked() ? QPen(CanvaOverlay::accent(), 2.5)
                                   : QPen(systemSecondary(0.35), 1));
        painter.drawRoundedRect(square, 6, 6);
    }

private:
    std::optional<quint32> m_color;
};

// A pattern of the popover: its symbol over its name.
class PatternChoice : public QAbstractButton
{
public:
    PatternChoice(CanvaPattern pattern, CanvaPanel *look, QWidget *parent)
        : QAbstractButton(parent)
        , m_pattern(pattern)
        , m_look(look)
    {
        setFixedSize(62, 50);
        setFocusPolicy(Qt::TabFocus);
        setCheckable(true);
        setText(CanvaCases::label(pattern));
        setAccessibleName(text());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const bool dark = m_look->isDark();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor back = CanvaLook::secondary(dark);
        back.setAlphaF(0.14f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? CanvaLook::chosenBackground(dark) : back);
        painter.drawRoundedRect(rect(), 8, 8);
        const QColor ink = isChecked() ? CanvaLook::chosenInk(dark) : CanvaLook::ink(dark);
        CanvaLook::paintSymbol(painter, QRectF(0, 6, width(), 20), patternSymbol(m_pattern), ink,
                               15);
        painter.setFont(sized(font(), 10.5, QFont::Medium));
        painter.setPen(ink);
        painter.drawText(QRectF(0, 28, width(), 16), Qt::AlignCenter, text());
    }

private:
    CanvaPattern m_pattern;
    CanvaPanel *m_look;
};

} // namespace

// ----- CanvaSheetPanel -----

const std::array<std::optional<quint32>, 11> &CanvaSheetPanel::colors()
{
    static const std::array<std::optional<quint32>, 11> table{
            std::nullopt, 0xFFFFFF, 0xFBF7EE, 0xF5EDD6, 0xF1F3F5, 0xE7F5FF,
            0xEBFBEE,     0xFFF0F6, 0x2B2F36, 0x1F3A2E, 0x121214};
    return table;
}

CanvaSheetPanel::CanvaSheetPanel(CanvaSession &session, QWidget *parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint)
    , m_session(session)
    , m_look(new CanvaPanel(0, this))
{
    m_look->setCached(false);
    setObjectName(QStringLiteral("CanvaSheetPanel"));
    setAccessibleName(tr("Foglio: colore e trama"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_look);
    auto *column = new QVBoxLayout(m_look);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    const auto title = [this, column](const QString &text) {
        auto *label = new QLabel(text, m_look);
        label->setFont(sized(label->font(), 11, QFont::Medium));
        m_titles.append(label);
        column->addWidget(label);
    };

    title(tr("Colore del foglio"));
    auto *grid = new QGridLayout;
    grid->setSpacing(6);
    for (qsizetype i = 0; i < qsizetype(colors().size()); ++i) {
        const std::optional<quint32> color = colors()[size_t(i)];
        auto *swatch = new SheetSwatch(color, m_look);
        connect(swatch, &QAbstractButton::clicked, this,
                [this, color] { m_session.setBackground(color); });
        grid->addWidget(swatch, int(i / 6), int(i % 6), Qt::AlignLeft);
        m_colors.append(swatch);
    }
    column->addLayout(grid);

    title(tr("Trama"));
    auto *patterns = new QHBoxLayout;
    patterns->setSpacing(6);
    for (const CanvaPattern pattern : CanvaCases::patterns) {
        auto *choice = new PatternChoice(pattern, m_look, m_look);
        connect(choice, &QAbstractButton::clicked, this,
                [this, pattern] { m_session.setPattern(pattern); });
        patterns->addWidget(choice);
        m_patterns.append(choice);
    }
    column->addLayout(patterns);
    // The arrows move within the colours and within the patterns.
    ArrowKeys::join(m_colors);
    ArrowKeys::join(m_patterns);
    refresh(false, false);
}

void CanvaSheetPanel::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // The keys start on the sheet's colour.
    for (QAbstractButton *swatch : std::as_const(m_colors)) {
        if (swatch->isChecked()) {
            swatch->setFocus(Qt::PopupFocusReason);
            return;
        }
    }
    if (!m_colors.isEmpty())
        m_colors.first()->setFocus(Qt::PopupFocusReason);
}

void CanvaSheetPanel::refresh(bool dark, bool)
{
    m_look->setDark(dark);
    for (QLabel *label : std::as_const(m_titles)) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, CanvaLook::secondary(dark));
        label->setPalette(colours);
    }
    const CanvaDoc &doc = m_session.doc();
    for (qsizetype i = 0; i < m_colors.size(); ++i)
        m_colors[i]->setChecked(colors()[size_t(i)] == doc.background);
    for (qsizetype i = 0; i < m_patterns.size(); ++i)
        m_patterns[i]->setChecked(CanvaCases::patterns[size_t(i)] == doc.shownPattern());
    m_look->invalidate();
}

// ----- CanvaBottomBar -----

CanvaBottomBar::CanvaBottomBar(CanvaSession &session, QWidget *board)
    : QObject(board)
    , m_session(session)
    , m_board(board)
    , m_zoom(new CanvaPanel(10, board))
    , m_history(new CanvaPanel(10, board))
    , m_sheet(new CanvaPanel(10, board))
    , m_menuCard(new CanvaPanel(10, board))
{
    const auto card = [](CanvaPanel *panel, const QList<QWidget *> &items) {
        auto *row = new QHBoxLayout(panel);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        for (QWidget *item : items)
            row->addWidget(item);
        panel->setFixedSize(panel->sizeHint());
    };
    m_zoom->setAccessibleName(tr("Zoom"));
    m_zoomOut =
            new CanvaSymbolButton(u"minus"_s, tr("Rimpicciolisci"), smallSize, smallSymbol, m_zoom);
    m_percent = new CanvaSymbolButton(QString(), tr("Torna al 100%"), QSize(52, 32), 12, m_zoom);
    m_zoomIn = new CanvaSymbolButton(u"plus"_s, tr("Ingrandisci"), smallSize, smallSymbol, m_zoom);
    card(m_zoom, {m_zoomOut, m_percent, m_zoomIn});
    // The bar's zoom writes the view back at once, even at a limit.
    const auto zoomed = [this](auto step) {
        return [this, step] {
            step(m_session);
            m_session.save(false);
        };
    };
    connect(m_zoomOut, &QAbstractButton::clicked, this,
            zoomed([](CanvaSession &session) { session.zoomOut(); }));
    connect(m_percent, &QAbstractButton::clicked, this,
            zoomed([](CanvaSession &session) { session.zoomReset(); }));
    connect(m_zoomIn, &QAbstractButton::clicked, this,
            zoomed([](CanvaSession &session) { session.zoomIn(); }));

    m_history->setAccessibleName(tr("Cronologia"));
    m_undo = new CanvaSymbolButton(u"arrow.uturn.backward"_s, tr("Annulla"), smallSize, smallSymbol,
                                   m_history);
    m_redo = new CanvaSymbolButton(u"arrow.uturn.forward"_s, tr("Ripeti"), smallSize, smallSymbol,
                                   m_history);
    card(m_history, {m_undo, m_redo});
    connect(m_undo, &QAbstractButton::clicked, this, [this] { m_session.undo(); });
    connect(m_redo, &QAbstractButton::clicked, this, [this] { m_session.redo(); });

    m_sheetButton = new SheetButton(m_sheet);
    AccessibleRoles::setPopover(m_sheetButton, nullptr);
    card(m_sheet, {m_sheetButton});
    connect(m_sheetButton, &QAbstractButton::clicked, this, &CanvaBottomBar::toggleSheetPanel);

    m_menuButton = new CanvaSymbolButton(u"ellipsis"_s, QString(), QSize(38, 32), 14, m_menuCard);
    m_menuButton->setToolTip(QString());
    m_menuButton->setAccessibleName(tr("Altro"));
    card(m_menuCard, {m_menuButton});
    // The menu opens above the button, its trailing edge on the button's.
    connect(m_menuButton, &QAbstractButton::clicked, this, [this] {
        QMenu *shown = menu();
        const QSize size = shown->sizeHint();
        shown->popup(m_menuButton->mapToGlobal(
                QPoint(m_menuButton->width() - size.width(), -size.height() - 6)));
    });
}

QString CanvaBottomBar::percent(double zoom)
{
    return QString::number(std::llround(zoom * 100)) + u'%';
}

void CanvaBottomBar::place(const QRect &area)
{
    const int y = area.bottom() + 1 - m_zoom->height();
    int x = area.left();
    for (CanvaPanel *panel : {m_zoom, m_history, m_sheet}) {
        panel->move(x, y);
        x += panel->width() + 8;
    }
    m_menuCard->move(std::max(x, area.right() + 1 - m_menuCard->width()), y);
}

void CanvaBottomBar::refresh(bool dark, bool theme)
{
    m_theme = theme;
    for (CanvaPanel *panel : panels())
        panel->setDark(dark);
    const CanvaDoc &doc = m_session.doc();
    m_percent->setLabel(percent(doc.zoom));
    m_undo->setEnabled(!m_session.undoStack().isEmpty());
    m_redo->setEnabled(!m_session.redoStack().isEmpty());
    static_cast<SheetButton *>(m_sheetButton)->showSheet(doc.boardColor(theme), doc.shownPattern());
    if (m_sheetPanel && m_sheetPanel->isVisible())
        m_sheetPanel->refresh(dark, theme);
}

bool CanvaBottomBar::isSheetPanelShown() const
{
    return m_sheetPanel && m_sheetPanel->isVisible();
}

void CanvaBottomBar::toggleSheetPanel()
{
    if (isSheetPanelShown()) {
        m_sheetPanel->hide();
        return;
    }
    if (!m_sheetPanel) {
        m_sheetPanel = new CanvaSheetPanel(m_session, m_board);
        AccessibleRoles::setPopover(m_sheetButton, m_sheetPanel);
    }
    m_sheetPanel->refresh(m_sheet->isDark(), m_theme);
    m_sheetPanel->adjustSize();
    // It opens above the button, which sits at the bottom of the board.
    const QPoint anchor = m_sheet->mapToGlobal(QPoint(0, 0));
    m_sheetPanel->move(anchor.x(), anchor.y() - m_sheetPanel->height() - 6);
    m_sheetPanel->show();
}

QMenu *CanvaBottomBar::menu()
{
    if (!m_menu)
        m_menu = new QMenu(m_board);
    m_menu->clear();
    const bool empty = m_session.elements().isEmpty();
    const QColor ink = m_menu->palette().color(QPalette::Text);
    const auto item = [this, &ink](const QString &symbol, const QString &title, auto run) {
        return m_menu->addAction(Icons::icon(symbol, ink), title, this, run);
    };
    item(u"arrow.up.left.and.arrow.down.right"_s, tr("Mostra tutto il disegno"),
         [this] { m_session.fitAll(); });
    item(u"photo"_s, tr("Esporta come immagine PNG"), [this] {
        exportAs(int(CanvaExport::Format::Png));
    })->setEnabled(!empty);
    item(u"doc.richtext"_s, tr("Esporta come PDF"), [this] {
        exportAs(int(CanvaExport::Format::Pdf));
    })->setEnabled(!empty);
    m_menu->addSeparator();
    item(u"trash"_s, tr("Svuota il foglio"), [this] { askToClear(); })->setEnabled(!empty);
    return m_menu;
}

void CanvaBottomBar::exportAs(int format)
{
    m_session.commitText();
    m_session.save(false);
    CanvaExport::saveWithPanel(m_session.doc(), PaletteEnvironment::of(m_board).isDark,
                               CanvaExport::Format(format), m_board);
}

QuestionSheet *CanvaBottomBar::clearDialog() const
{
    return m_clearDialog;
}

void CanvaBottomBar::askToClear()
{
    if (m_clearDialog)
        return;
    // Nothing is cleared, and so nothing written, before the answer.
    m_clearDialog = new QuestionSheet(m_board);
    m_clearDialog->setText(tr("Svuotare il foglio?"));
    m_clearDialog->setInformativeText(
            tr("Tutti gli elementi del disegno vengono tolti. Puoi riaverli con Annulla."));
    m_clearDialog->addButton(tr("Annulla"), QuestionSheet::Role::Cancel);
    QPushButton *clear = m_clearDialog->addButton(tr("Svuota"), QuestionSheet::Role::Destructive);
    connect(m_clearDialog, &QDialog::finished, this, [this, clear] {
        if (m_clearDialog && m_clearDialog->clickedButton() == clear)
            m_session.clearAll();
    });
    m_clearDialog->ask();
}
