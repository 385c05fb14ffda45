/*
 * Fills an empty pane with three blocks of things to open: recent notes, PDFs and drawings. The
 * blocks are thrown away and built anew on each rebuild, while the heading, the hint and the grid
 * stay. Signals from the store and libraries lead to scheduleRebuild, which gathers them into one
 * rebuild; that in turn calls arrange to place the blocks in one or two columns. A click on a row
 * places its item in this pane through the store.
 */
#include "panes/PanePicker.h"

#include "appearance/Icons.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "canvas/CanvaLibrary.h"
#include "model/RelativeDate.h"
#include "panes/PaneActions.h"
#include "pdf/PDFLibrary.h"
#include "platform/Clock.h"
#include "store/Store.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Pixel sizes are whole numbers, so 12.5 is rounded to 13. Measuring and painting must both use
// this function to agree.
QFont sized(const QWidget *widget, qreal pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = widget->font();
    font.setPixelSize(qRound(pixels));
    font.setWeight(weight);
    return font;
}

// One clickable row: a symbol, a title and an optional subtitle on a soft
// card; the whole rectangle takes the click.
class PickerRow : public QAbstractButton
{
public:
    PickerRow(const QString &title, const QString &subtitle, const QString &symbol, QWidget *parent)
        : QAbstractButton(parent)
        , m_subtitle(subtitle)
        , m_symbol(symbol)
    {
        setText(title);
        setAccessibleName(title);
        setAccessibleDescription(subtitle);
        setToolTip(title);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // Title 17, gap 1 and subtitle 14 between margins of 7: a row is 46 high with a subtitle
        // and 31 without. paintEvent places its lines by the same numbers.
        const int lines = m_subtitle.isEmpty() ? 17 : 17 + 1 + 14;
        return {220, 7 + lines + 7};
    }

    QString subtitle() const { return m_subtitle; }
    // Called with the global position of a right click. Left empty, the row has no context menu;
    // rebuild sets it for the PDF rows.
    std::function<void(const QPoint &)> menu;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette palette = PaletteEnvironment::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor card = palette.card;
        card.setAlphaF(isDown() ? 0.9f : 0.6f);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 9, 9);
        painter.fillPath(shape, card);
        // The symbol is 12 wide and centred in a column of 18 that starts at 10, hence the 3.
        // After a gap of 8 the text starts at 36.
        Icons::paint(painter, QRectF(10 + 3, (height() - 12) / 2.0, 12, 12), m_symbol,
                     palette.accent);
        const qreal x = 10 + 18 + 8;
        const qreal w = width() - x - 10;
        const QFont titleFont = sized(this, 13, QFont::Medium);
        painter.setFont(titleFont);
        painter.setPen(palette.text);
        // At the hinted width of 220 the title has 174 points; a longer one is cut with an
        // ellipsis, and the tooltip holds the full text.
        const QString title = QFontMetricsF(titleFont).elidedText(text(), Qt::ElideRight, w);
        if (m_subtitle.isEmpty()) {
            painter.drawText(QRectF(x, 0, w, height()), Qt::AlignVCenter, title);
            return;
        }
        painter.drawText(QRectF(x, 7, w, 17), Qt::AlignVCenter, title);
        painter.setFont(sized(this, 11));
        painter.setPen(palette.secondary);
        painter.drawText(QRectF(x, 7 + 17 + 1, w, 14), Qt::AlignVCenter, m_subtitle);
    }

    void contextMenuEvent(QContextMenuEvent *event) override
    {
        if (menu)
            menu(event->globalPos());
    }

private:
    QString m_subtitle;
    QString m_symbol;
};

// "Importa un PDF…" and "Nuovo disegno": the text with a plus, in the accent.
class PickerAction : public QAbstractButton
{
public:
    PickerAction(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override
    {
        // Symbol 12, gap 6, the text and 2 spare points; paintEvent starts the text at 18 for the
        // same reason. The height is 29.
        const QFont font = sized(this, 12.5, QFont::DemiBold);
        return {int(QFontMetricsF(font).horizontalAdvance(text()) + 12 + 6 + 2), 6 + 17 + 6};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette palette = PaletteEnvironment::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            painter.setOpacity(0.6);
        Icons::paint(painter, QRectF(0, (height() - 12) / 2.0, 12, 12), QStringLiteral("plus"),
                     palette.accent);
        painter.setFont(sized(this, 12.5, QFont::DemiBold));
        painter.setPen(palette.accent);
        painter.drawText(QRectF(18, 0, width() - 18, height()), Qt::AlignVCenter, text());
    }
};

} // namespace

// Builds the lasting frame once: heading, hint and an empty grid inside the scrolled widget.
// setWidget passes m_content to the scroll area, and the labels and layouts go with it. The first
// rebuild runs directly and comes last, as it needs all of these.
PanePicker::PanePicker(const PaneContext &context, int pane, QWidget *parent)
    : QScrollArea(parent)
    , m_context(context)
    , m_pane(pane)
    , m_content(new QWidget)
    , m_heading(new QLabel(tr("Cosa vuoi aprire qui?"), m_content))
    , m_hint(new QLabel(tr("Tocca una nota nell'elenco, trascinala qui, oppure scegli sotto."),
                        m_content))
    , m_grid(new QGridLayout)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The content must fit the viewport's width, since there is no sideways scrolling; arrange
    // falls back to one column when room is short.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAccessibleName(tr("Cosa vuoi aprire qui?"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(18);
    m_heading->setWordWrap(true);
    m_hint->setWordWrap(true);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(m_heading);
    heading->addWidget(m_hint);
    column->addLayout(heading);
    m_grid->setHorizontalSpacing(18);
    m_grid->setVerticalSpacing(18);
    column->addLayout(m_grid);
    column->addStretch(1);
    setWidget(m_content);

    Store &store = m_context.store;
    // The selected note is among these because rebuild passes it to recentNotes, so the list
    // depends on it.
    for (auto signal :
         {&Store::notesChanged, &Store::recentViewedChanged, &Store::selectedNoteIDChanged})
        connect(&store, signal, this, &PanePicker::scheduleRebuild);
    connect(&m_context.pdfs(), &PDFLibrary::itemsReset, this, &PanePicker::scheduleRebuild);
    connect(&m_context.pdfs(), &PDFLibrary::itemInserted, this, &PanePicker::scheduleRebuild);
    connect(&m_context.pdfs(), &PDFLibrary::itemRemoved, this, &PanePicker::scheduleRebuild);
    connect(&m_context.pdfs(), &PDFLibrary::itemChanged, this, &PanePicker::scheduleRebuild);
    connect(&m_context.canva(), &CanvaLibrary::docsChanged, this, &PanePicker::scheduleRebuild);
    rebuild();
}

// Collects the buttons block by block in the order the blocks were made. The pointers hold only
// until the next rebuild, which discards the buttons.
QList<QAbstractButton *> PanePicker::buttons() const
{
    QList<QAbstractButton *> all;
    for (QWidget *block : m_blocks)
        all.append(block->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly));
    return all;
}

// Returns the first button whose text matches exactly, or null. Titles may repeat across blocks;
// an earlier block then wins.
QAbstractButton *PanePicker::button(const QString &text) const
{
    for (QAbstractButton *candidate : buttons()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

void PanePicker::scheduleRebuild()
{
    // Edits in the other pane come one keystroke at a time: one rebuild for
    // all that arrive together.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // A delay of 0 runs the rebuild when control returns to the event loop, so a row whose click
    // caused the change isn't replaced in the middle of its own signal. With the picker as
    // context, the call is dropped if the picker is gone by then.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so that a change arriving during the rebuild queues another one
        // instead of being lost.
        m_rebuildPending = false;
        rebuild();
    });
}

// Makes a titled, empty block and appends it to m_blocks; arrange puts it in the grid later. Its
// layout must stay a QVBoxLayout, because actionButton and rebuild cast to that type. The order of
// the calls in rebuild is the order on screen.
QWidget *PanePicker::block(const QString &title, const QString &symbol)
{
    const Palette palette = PaletteEnvironment::of(this);
    auto *block = new QWidget(m_content);
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *header = new QWidget(block);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 4);
    headerRow->setSpacing(5);
    auto *icon = new QLabel(header);
    icon->setPixmap(Icons::pixmap(symbol, palette.secondary, 11, devicePixelRatioF()));
    auto *label = new QLabel(title, header);
    label->setFont(sized(this, 11, QFont::DemiBold));
    QPalette ink = label->palette();
    ink.setColor(QPalette::WindowText, palette.secondary);
    label->setPalette(ink);
    headerRow->addWidget(icon);
    headerRow->addWidget(label, 1);
    layout->addWidget(header);
    m_blocks.append(block);
    return block;
}

// The object returned is a PickerRow under its base type; rebuild relies on this when it casts the
// result to set a context menu.
QAbstractButton *PanePicker::row(QWidget *block, const QString &title, const QString &subtitle,
                                 const QString &symbol, std::function<void()> action)
{
    auto *button = new PickerRow(title, subtitle, symbol, block);
    block->layout()->addWidget(button);
    connect(button, &QAbstractButton::clicked, this, std::move(action));
    return button;
}

QAbstractButton *PanePicker::actionButton(QWidget *block, const QString &text,
                                          std::function<void()> action)
{
    auto *button = new PickerAction(text, block);
    // Left alignment keeps the button at its hinted width, where a row stretches across the block,
    // so only the text and the plus take clicks.
    static_cast<QVBoxLayout *>(block->layout())->addWidget(button, 0, Qt::AlignLeft);
    connect(button, &QAbstractButton::clicked, this, std::move(action));
    return button;
}

void PanePicker::rebuild()
{
    const Palette palette = PaletteEnvironment::of(this);
    QPalette background = this->palette();
    background.setColor(QPalette::Window, palette.background);
    // When this changes the picker's palette, changeEvent queues one more rebuild. The colour must
    // therefore come out the same on each pass for the same theme, or the rebuilds would never
    // end.
    setPalette(background);
    m_content->setPalette(background);
    m_content->setAutoFillBackground(true);
    viewport()->setAutoFillBackground(true);
    m_heading->setFont(Typography::cozy(18, QFont::DemiBold, FontStyle::Serif));
    QPalette headingInk = m_heading->palette();
    headingInk.setColor(QPalette::WindowText, palette.text);
    m_heading->setPalette(headingInk);
    m_hint->setFont(sized(this, 12.5));
    QPalette hintInk = m_hint->palette();
    hintInk.setColor(QPalette::WindowText, palette.secondary);
    m_hint->setPalette(hintInk);

    // Deletion waits for the event loop, so the old blocks are taken out of the grid and hidden
    // now; otherwise they could show beside the new ones. Clearing m_blocks keeps them out of
    // buttons() and arrange as well.
    for (QWidget *old : std::as_const(m_blocks)) {
        m_grid->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    m_blocks.clear();

    Store *store = &m_context.store;
    const int pane = m_pane;
    // Returns the click handler for an item. It copies the item, the store's address and the pane,
    // so it needs nothing of the lists walked below once they are gone.
    const auto place = [store, pane](const PaneItem &item) {
        return [store, pane, item] {
            store->place(item, pane);
        };
    };
    // Read once, so that all relative dates of a rebuild are measured from the same moment.
    const QDateTime now = m_context.clock.now();

    QWidget *notes = block(tr("Note recenti"), QStringLiteral("doc.text"));
    for (const Note &note : PaneActions::recentNotes(*store, recentLimit, store->selectedNoteID()))
        row(notes, note.shownTitle(), RelativeDate::text(note.updatedAt, now),
            QStringLiteral("doc.text"), place(PaneItem::note(note.id)));

    QWidget *pdfs = block(tr("PDF"), QStringLiteral("doc.richtext"));
    PDFLibrary *library = &m_context.pdfs();
    for (const PDFItem &pdf : library->sorted(PDFSort::Opened).mid(0, listedLimit)) {
        // The stored page counts from zero: page 0 of 10 reads as 1 of 10. Without a page count
        // the subtitle stays empty and the row takes its lower form.
        const QString subtitle =
                pdf.pageCount >= 1 ? tr("pagina %1 di %2").arg(pdf.page + 1).arg(pdf.pageCount)
                                   : QString();
        // The cast is valid because row() makes only PickerRow objects; the base type has no menu
        // field.
        auto *button = static_cast<PickerRow *>(row(pdfs, pdf.title, subtitle,
                                                    QStringLiteral("doc.richtext.fill"),
                                                    place(PaneItem::pdf(pdf.id))));
        const QUuid id = pdf.id;
        QPointer<PanePicker> self(this);
        // The menu belongs to the picker and is shown without waiting: the
        // rows it is opened from are rebuilt once the PDF is gone.
        button->menu = [self, library, id](const QPoint &at) {
            if (!self)
                return;
            // The picker is the parent, so the menu goes with it, and WA_DeleteOnClose frees it
            // sooner, when it closes. Otherwise each right click would leave a menu behind.
            auto *menu = new QMenu(self);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            // The library is the context of the action, and the handler holds just the library and
            // the id, so the deletion depends on neither the row nor the picker.
            menu->addAction(
                    Icons::icon(QStringLiteral("trash"), menu->palette().color(QPalette::Text)),
                    tr("Elimina il PDF"), library, [library, id] {
                        // deleteItem returns a message when it fails and nothing when it succeeds;
                        // a failure is only logged, and the row stays.
                        if (const std::optional<QString> problem = library->deleteItem(id))
                            qWarning().noquote() << QStringLiteral("Plumora: ") + *problem;
                    });
            menu->popup(at);
        };
    }
    // Without an import function the button is left out, so its handler never meets an empty one.
    // The inner callback captures the store and the pane but not the picker, so it can still place
    // the PDF if the picker is gone when the import ends.
    if (m_context.views.importPDF) {
        actionButton(pdfs, tr("Importa un PDF…"), [this, store, pane] {
            m_context.views.importPDF(
                    [store, pane](const QUuid &id) { store->place(PaneItem::pdf(id), pane); });
        });
    }

    QWidget *drawings = block(tr("Lavagna"), QStringLiteral("scribble.variable"));
    CanvaLibrary *canva = &m_context.canva();
    for (const CanvaDoc &doc : canva->sorted().mid(0, listedLimit))
        row(drawings, doc.title, RelativeDate::text(doc.updatedAt, now),
            QStringLiteral("scribble.variable"), place(PaneItem::canva(doc.id)));
    // The drawing is created on the click, and its new id is placed at once.
    actionButton(drawings, tr("Nuovo disegno"),
                 [store, pane, canva] { store->place(PaneItem::canva(canva->create()), pane); });

    // Added after the last row or button, so that spare height in a block collects below them
    // instead of spreading the rows apart.
    for (QWidget *each : std::as_const(m_blocks))
        static_cast<QVBoxLayout *>(each->layout())->addStretch(1);
    // The new blocks aren't in the grid yet. Zero matches no column count, so arrange can't return
    // early and has to place them.
    m_columns = 0;
    arrange();
}

// Picks the number of columns from the width left inside the padding, capped at maxContentWidth,
// and moves the blocks only when that number changes, so most steps of a resize cost little.
void PanePicker::arrange()
{
    const int contentWidth = qMin(viewport()->width(), maxContentWidth) - 2 * padding;
    const int columns = contentWidth >= twoColumnsFrom ? 2 : 1;
    m_content->setMaximumWidth(maxContentWidth);
    if (columns == m_columns)
        return;
    m_columns = columns;
    for (QWidget *each : std::as_const(m_blocks))
        m_grid->removeWidget(each);
    // Fills row by row: with two columns the three blocks go to (0, 0), (0, 1) and (1, 0), with
    // one column to rows 0, 1 and 2.
    for (int i = 0; i < m_blocks.size(); ++i)
        m_grid->addWidget(m_blocks.at(i), i / columns, i % columns, Qt::AlignTop);
    // The second column's stretch must return to 0 in the one-column layout, or the grid would
    // keep half the width for an empty column.
    for (int c = 0; c < 2; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
}

// In a scroll area this event tells the viewport's size, so it also comes when the vertical scroll
// bar takes or gives back width.
void PanePicker::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    arrange();
}

void PanePicker::changeEvent(QEvent *event)
{
    // The labels, pixmaps and fonts are set with the theme's colours during a rebuild, so a
    // repaint isn't enough; waiting for the event loop also avoids rebuilding from within
    // rebuild's own setPalette call.
    if (event->type() == QEvent::PaletteChange)
        scheduleRebuild();
    QScrollArea::changeEvent(event);
}
