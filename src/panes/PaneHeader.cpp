/*
 * Shows one pane's item and turns clicks into changes of the store. The item isn't kept here: it
 * is worked out from the store when asked for, and signals from the store and the two libraries
 * call refresh, which rewrites the child widgets. The swap, turn and close buttons act through
 * PaneActions, while the open button fills its menu anew on each click. Pane 0 reads the primary
 * item, any other number the split item.
 */
#include "panes/PaneHeader.h"

#include "appearance/Icons.h"
#include "appearance/Theme.h"
#include "canvas/CanvaLibrary.h"
#include "editor/SymbolButton.h"
#include "notelist/ListButtons.h"
#include "panes/PaneActions.h"
#include "panes/PaneOpenMenu.h"
#include "pdf/PDFLibrary.h"
#include "store/Store.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The "Apri" capsule: a symbol, the word and a chevron, in the accent while
// the pane is active.
class OpenButton : public QAbstractButton
{
public:
    explicit OpenButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(QCoreApplication::translate("PaneHeader", "Apri"));
        setToolTip(QCoreApplication::translate("PaneHeader",
                                               "Crea o apri qui una nota, un PDF o una lavagna"));
        setAccessibleName(text());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

    void setActive(bool active)
    {
        m_active = active;
        update();
    }

    // Adds up what paintEvent lays out: margin 8, symbol 12, gap 4, the text, gap 4, chevron 9,
    // margin 8. A text 24 wide gives 69. The font size and weight must stay the same in both, or
    // the word and the chevron no longer fit.
    QSize sizeHint() const override
    {
        QFont font = this->font();
        font.setPixelSize(12);
        font.setWeight(QFont::DemiBold);
        return {int(8 + 12 + 4 + QFontMetricsF(font).horizontalAdvance(text()) + 4 + 9 + 8), 22};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette palette = PaletteEnvironment::of(this);
        const QColor ink = m_active ? palette.accent : palette.secondary;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = ink;
        fill.setAlphaF(isDown() ? 0.2f : 0.12f);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(capsule, fill);
        qreal x = 8;
        Icons::paint(painter, QRectF(x, 5, 12, 12), QStringLiteral("plus.rectangle.on.rectangle"),
                     ink);
        x += 12 + 4;
        QFont font = this->font();
        font.setPixelSize(12);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(ink);
        const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text());
        // The rectangle is a point wider than the measured text, so that rounding doesn't clip the
        // last letter; the chevron is still placed from the measured width.
        painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter, text());
        x += textWidth + 4;
        Icons::paint(painter, QRectF(x, 7, 9, 9), QStringLiteral("chevron.down"), ink);
    }

private:
    bool m_active = false;
};

// Gives the swap, orientation and close buttons one frame and symbol size; the height of 22 is
// that of the open button.
SymbolButton *headerButton(const QString &symbol, const QString &help, QWidget *parent)
{
    SymbolButton::Look look;
    look.frame = QSize(24, 22);
    look.symbolSize = 11;
    return new SymbolButton(symbol, help, look, parent);
}

} // namespace

PaneHeader::PaneHeader(const PaneContext &context, int pane, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_pane(pane)
    , m_icon(new QLabel(this))
    , m_title(new ElidedLabel(this))
    , m_open(new OpenButton(this))
    , m_menu(new QMenu(this))
{
    setFixedHeight(barHeight);
    setAccessibleName(tr("Riquadro %1").arg(pane + 1));
    auto *row = new QHBoxLayout(this);
    // The bottom margin of 1 leaves free the pixel row where paintEvent draws the line.
    row->setContentsMargins(10, 0, 10, 1);
    row->setSpacing(6);
    m_icon->setFixedSize(14, 14);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setMinimumWidth(20);
    // Ignored drops the width the title would ask for, so a long one can't push the buttons out.
    // With its stretch of 1 the label takes the room left over, down to its minimum of 20.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_icon);
    row->addWidget(m_title, 1);
    row->addSpacing(6);
    row->addWidget(m_open);

    Store &store = m_context.store;
    const Settings &settings = m_context.settings;
    connect(m_open, &QAbstractButton::clicked, this, [this] {
        // The menu object is reused, so the old entries must go before filling or they would pile
        // up. popup returns at once; a choice is handled later by the entry's own connection.
        m_menu->clear();
        PaneOpenMenu::fill(*m_menu, m_context, m_pane);
        m_menu->popup(m_open->mapToGlobal(QPoint(0, m_open->height())));
    });

    // These two start without a symbol, as it depends on how the split stands; the refresh at the
    // end of the constructor sets it.
    m_swap = headerButton(QString(), tr("Scambia i riquadri"), this);
    m_orientation = headerButton(QString(), QString(), this);
    m_close = headerButton(
            QStringLiteral("xmark"),
            pane == 0 ? tr("Chiudi questo riquadro") : tr("Chiudi il secondo riquadro"), this);
    for (SymbolButton *button : {m_swap, m_orientation, m_close})
        row->addWidget(button);
    connect(m_swap, &QAbstractButton::clicked, this,
            [&store, &settings] { PaneActions::swap(store, settings); });
    connect(m_orientation, &QAbstractButton::clicked, this,
            [&store, &settings] { PaneActions::toggleStacked(store, settings); });
    connect(m_close, &QAbstractButton::clicked, this,
            [this, &store, &settings] { PaneActions::closePane(store, settings, m_pane); });

    // The active pane and the direction of the split belong here too: they change the colours, the
    // title's weight and the button symbols even when the item stays the same.
    for (auto signal :
         {&Store::primaryItemChanged, &Store::selectedNoteIDChanged, &Store::splitItemChanged,
          &Store::activePaneChanged, &Store::splitStackedChanged})
        connect(&store, signal, this, &PaneHeader::refresh);
    // Note edits can come with every keystroke, so they skip the full refresh: a change to a note
    // this pane doesn't show is ignored, and one that concerns it touches only the title.
    connect(&store, &Store::notesUpdated, this, [this](const NotesChange &change) {
        const std::optional<PaneItem> shown = item();
        if (shown && shown->kind == PaneItem::Kind::Note && change.concerns(shown->id))
            refreshTitle();
    });
    connect(&m_context.pdfs(), &PDFLibrary::itemChanged, this, &PaneHeader::refresh);
    connect(&m_context.pdfs(), &PDFLibrary::itemsReset, this, &PaneHeader::refresh);
    connect(&m_context.canva(), &CanvaLibrary::docsChanged, this, &PaneHeader::refresh);
    // Must stay last, since refresh uses all the child widgets made above.
    refresh();
}

bool PaneHeader::isActive() const
{
    return m_context.store.activePane() == m_pane;
}

// Pane 0 falls back from the primary item to the selected note and is empty only when neither is
// set. The other pane takes the split item as it is, with no fallback.
std::optional<PaneItem> PaneHeader::item() const
{
    const Store &store = m_context.store;
    if (m_pane != 0)
        return store.splitItem();
    if (store.primaryItem())
        return store.primaryItem();
    if (const std::optional<QUuid> selected = store.selectedNoteID())
        return PaneItem::note(*selected);
    return std::nullopt;
}

QString PaneHeader::title() const
{
    return m_context.title(item());
}

// Asks the store directly instead of item(): the fallback there could only add a selected note,
// and a note gets the same symbol as an empty pane.
QString PaneHeader::symbol() const
{
    const Store &store = m_context.store;
    const std::optional<PaneItem> own = m_pane == 0 ? store.primaryItem() : store.splitItem();
    if (own && own->kind == PaneItem::Kind::Pdf)
        return QStringLiteral("doc.richtext.fill");
    if (own && own->kind == PaneItem::Kind::Canva)
        return QStringLiteral("scribble.variable");
    return QStringLiteral("doc.text");
}

// Sets everything that depends on the item, the active pane, the split's direction or the theme.
// It can run at any time after construction and gives the same result when nothing has changed.
void PaneHeader::refresh()
{
    const Palette palette = PaletteEnvironment::of(this);
    const bool active = isActive();
    const bool stacked = m_context.store.splitStacked();
    m_icon->setPixmap(Icons::pixmap(symbol(), active ? palette.accent : palette.secondary, 12,
                                    devicePixelRatioF()));
    QFont font = this->font();
    font.setPixelSize(12);
    font.setWeight(active ? QFont::DemiBold : QFont::Normal);
    m_title->setFont(font);
    QPalette ink = m_title->palette();
    ink.setColor(QPalette::WindowText, active ? palette.text : palette.secondary);
    m_title->setPalette(ink);
    m_title->setText(title());
    m_title->setToolTip(m_title->text());
    // The cast holds because the constructor makes m_open an OpenButton; the header knows it only
    // as a QAbstractButton.
    static_cast<OpenButton *>(m_open)->setActive(active);
    m_swap->setSymbol(stacked ? QStringLiteral("arrow.up.arrow.down")
                              : QStringLiteral("arrow.left.arrow.right"));
    // Symbol and help tell what a click will do, not how the panes stand now: a stacked split
    // offers side by side.
    m_orientation->setSymbol(stacked ? QStringLiteral("rectangle.split.2x1")
                                     : QStringLiteral("rectangle.split.1x2"));
    m_orientation->setHelp(stacked ? tr("Affianca") : tr("Uno sopra l'altro"));
    update();
}

// Leaves the label alone when the title is the same, so typing in a note's body causes no needless
// layout or repaint.
void PaneHeader::refreshTitle()
{
    const QString now = title();
    if (m_title->text() == now)
        return;
    m_title->setText(now);
    m_title->setToolTip(now);
}

void PaneHeader::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.fillRect(rect(), isActive() ? palette.list : palette.background);
    QColor line = palette.divider;
    // Scales the divider's own transparency instead of replacing it: an alpha of 0.5 becomes 0.3.
    line.setAlphaF(line.alphaF() * 0.6f);
    painter.fillRect(QRect(0, height() - 1, width(), 1), line);
}

// Activates the pane only if it isn't active yet, which spares the store a needless call, then
// hands the press to the base class. The open button takes its own left presses, so opening the
// menu doesn't by itself activate the pane.
void PaneHeader::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !isActive())
        m_context.store.setActivePane(m_pane);
    QWidget::mousePressEvent(event);
}

// A width of exactly fullWidth still shows both buttons; one point less hides them, and the layout
// gives their room to the title.
void PaneHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool roomy = width() >= fullWidth;
    m_swap->setVisible(roomy);
    m_orientation->setVisible(roomy);
}

// The icon's pixmap and the title's ink hold colours from the theme, so a repaint alone would keep
// the old ones.
void PaneHeader::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        refresh();
    QWidget::changeEvent(event);
}
