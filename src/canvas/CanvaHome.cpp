/*
 * Builds the page of drawings and keeps it in step with the library and the settings. Clicks
 * mostly change the library or a setting, not the widgets; the change signals then lead back to
 * methods that read the state again and show it, so a change from elsewhere takes the same path.
 * The right side holds the empty state and at most one board, which showOpenDrawing() puts in and
 * discardEditor() takes out. A board writes back as it goes, which can call these methods again
 * midway, so they read m_editor afresh after each such step.
 */
#include "canvas/CanvaHome.h"

#include "appearance/Animations.h"
#include "appearance/ButtonStyles.h"
#include "appearance/ColumnRule.h"
#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/LetGo.h"
#include "appearance/SortMenu.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "canvas/CanvaDocCard.h"
#include "canvas/CanvaDocMenu.h"
#include "canvas/CanvaEditor.h"
#include "canvas/CanvaLibrary.h"
#include "model/Counts.h"
#include "platform/Settings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// A plain area filled with one colour of the palette.
class Backdrop : public QWidget
{
public:
    // The colour is kept as a pointer to a member of Palette and looked up at each paint, so a new
    // palette shows at the next repaint.
    Backdrop(QColor Palette::*colour, double opacity, QWidget *parent)
        : QWidget(parent)
        , m_colour(colour)
        , m_opacity(opacity)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.fillRect(rect(), PaletteEnvironment::of(this).*m_colour);
    }

private:
    QColor Palette::*m_colour;
    double m_opacity;
};

// A system symbol in one colour of the palette.
class SymbolView : public QWidget
{
public:
    SymbolView(const QString &symbol, int size, double opacity, QWidget *parent)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_opacity(opacity)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor colour = PaletteEnvironment::of(this).secondary;
        // This replaces whatever alpha the palette's colour had; it does not multiply it.
        colour.setAlphaF(float(m_opacity));
        Icons::paint(painter, QRectF(rect()), m_symbol, colour);
    }

private:
    QString m_symbol;
    double m_opacity;
};

// "Nuovo disegno" of the list: the accent on a light tint of itself.
class NewDrawingButton : public QPushButton
{
public:
    explicit NewDrawingButton(QWidget *parent)
        : QPushButton(CanvaHome::tr("Nuovo disegno"), parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(38);
        // The button takes the focus by Tab alone, so a click leaves the focus where it was.
        setFocusPolicy(Qt::TabFocus);
        KeyFocus::marksItself(this);
    }

protected:
    // The base class is not called: fill, edge, symbol, label and focus ring all come from here,
    // and a new state of the button needs its look added here.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = PaletteEnvironment::of(this).accent;
        // Half a pixel inwards, so the one-pixel edge lies wholly inside the widget instead of
        // being cut in half at its rim.
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(frame, 10, 10);
        QColor fill = accent;
        fill.setAlphaF(isDown() ? 0.18f : 0.1f);
        painter.fillPath(shape, fill);
        QColor edge = accent;
        edge.setAlphaF(0.35f);
        painter.setPen(QPen(edge, 1));
        painter.drawPath(shape);
        Icons::paint(painter, QRectF(12, (height() - 12) / 2.0, 12, 12), QStringLiteral("plus"),
                     accent);
        painter.setPen(accent);
        painter.setFont(Typography::system(13, QFont::DemiBold));
        // The text starts at 32, after the margin, the symbol and a gap of 8; the width less 44
        // leaves 12 free on the right.
        painter.drawText(QRectF(12 + 12 + 8, 0, width() - 44, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
        if (KeyFocus::shows(this))
            KeyFocus::paint(painter, frame, 10, PaletteEnvironment::of(this));
    }
};

// The list of drawings, inset from the panel's edges.
class DrawingListView : public QListView
{
public:
    explicit DrawingListView(QWidget *parent)
        : QListView(parent)
    {
        setViewportMargins(12, 0, 12, 16);
        setFrameShape(QFrame::NoFrame);
        // The card the keys are on wears the ring.
        KeyFocus::marksItself(this);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        // The view keeps no selection: which drawing is open is the library's openID, set by a
        // click.
        setSelectionMode(QAbstractItemView::NoSelection);
        // The view measures one card and takes that size for all, so the delegate must give every
        // row the same height.
        setUniformItemSizes(true);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setContextMenuPolicy(Qt::CustomContextMenu);
        setMouseTracking(true);
        setAccessibleName(CanvaHome::tr("Disegni"));
    }
};

// Only the label's own palette changes. The page receives no PaletteChange from it, so restyle()
// can call this without setting itself off again.
void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

// The settings are held by reference and must outlive the page, while the library sits in a
// guarded pointer that is tested before use.
CanvaHome::CanvaHome(CanvaLibrary &library, Settings &settings, Clock &clock,
                     IdCallback openBesideNote, QWidget *parent)
    : QWidget(parent)
    , m_library(&library)
    , m_settings(settings)
    , m_openBesideNote(std::move(openBesideNote))
    , m_model(new CanvaDocListModel(library, clock, this))
    , m_dialogs(new CanvaDialogs(library, this))
{
    setObjectName(QStringLiteral("CanvaHome"));
    // All parts are built before the signals are connected and the first state is shown, as the
    // methods that show it write straight into them.
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(buildBanner());
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    page->addLayout(row, 1);

    row->addWidget(buildListPanel());
    m_rule = new ColumnRule(this);
    row->addWidget(m_rule);
    m_pane = new QStackedWidget(this);
    m_pane->addWidget(buildEmptyState());
    row->addWidget(m_pane, 1);

    // A missing or unknown stored name falls back to Modified. The menu is then set from the
    // model, so that both agree even after a fallback.
    m_model->setOrder(
            CanvaCases::sort(m_settings.stringValue(sortKey)).value_or(CanvaSort::Modified));
    m_sort->setSelection(CanvaCases::raw(m_model->order()));

    connect(&library, &CanvaLibrary::openIDChanged, this, &CanvaHome::showOpenDrawing);
    // The open drawing may have arrived in the list or left it, so the board is checked along with
    // the count.
    connect(&library, &CanvaLibrary::docsChanged, this, [this] {
        updateCount();
        showOpenDrawing();
    });
    connect(&library, &CanvaLibrary::messageChanged, this, &CanvaHome::showMessage);
    connect(&library, &CanvaLibrary::readingChanged, this, &CanvaHome::updateCount);
    connect(&m_settings, &Settings::valueChanged, this, [this](const QString &key) {
        if (key == sortKey) {
            m_model->setOrder(CanvaCases::sort(m_settings.stringValue(sortKey))
                                      .value_or(CanvaSort::Modified));
            m_sort->setSelection(CanvaCases::raw(m_model->order()));
        } else if (key == hideListKey) {
            applyHideList(true);
        }
    });

    // The signals report only later changes, so the state at the start is read once by hand, the
    // list's visibility without a slide.
    updateCount();
    showOpenDrawing();
    showMessage();
    applyHideList(false);
    restyle();
}

QWidget *CanvaHome::buildListPanel()
{
    m_panel = new Backdrop(&Palette::list, 1, this);
    m_panel->setObjectName(QStringLiteral("CanvaList"));
    m_panel->setFixedWidth(listWidth);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 16, 20, 10);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = new QLabel(tr("Lavagna"), m_panel);
    m_title->setFont(Typography::cozy(20, QFont::DemiBold, FontStyle::Serif));
    m_count = new QLabel(m_panel);
    m_count->setFont(Typography::system(12));
    titles->addWidget(m_title);
    titles->addWidget(m_count);
    header->addLayout(titles);
    header->addStretch(1);
    QList<SortMenu::Option> options;
    // The raw name is both the option's id and the value stored in the settings, so changing it
    // would lose a saved order.
    for (CanvaSort sort : CanvaCases::sorts)
        options.append({CanvaCases::raw(sort), CanvaCases::label(sort)});
    m_sort = new SortMenu(options, m_panel);
    // Picking only stores the choice; the handler of valueChanged then sorts the model and marks
    // the menu.
    connect(m_sort, &SortMenu::picked, this,
            [this](const QString &id) { m_settings.setString(sortKey, id); });
    header->addWidget(m_sort);
    column->addLayout(header);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(12, 0, 12, 8);
    m_newDrawing = new NewDrawingButton(m_panel);
    connect(m_newDrawing, &QPushButton::clicked, this, [this] { createDrawing(); });
    buttonRow->addWidget(m_newDrawing);
    column->addLayout(buttonRow);

    m_list = new DrawingListView(m_panel);
    m_list->setModel(m_model);
    // A view does not own its delegate, so the list is given as its parent to have it deleted.
    m_list->setItemDelegate(new CanvaDocCard(*m_model, m_list));
    // The board is not touched here: a new openID comes back through openIDChanged to
    // showOpenDrawing().
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (m_library && index.isValid())
            m_library->setOpenID(index.data(CanvaDocListModel::IdRole).toUuid());
    });
    // The position is relative to the viewport, which lies inside the list's margins, so it is the
    // viewport that maps it to the screen.
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint &at) {
        const QModelIndex index = m_list->indexAt(at);
        if (!index.isValid())
            return;
        if (QMenu *menu = contextMenu(index.row()))
            menu->popup(m_list->viewport()->mapToGlobal(at));
    });
    column->addWidget(m_list, 1);
    return m_panel;
}

QWidget *CanvaHome::buildEmptyState()
{
    m_empty = new Backdrop(&Palette::background, 1, this);
    m_empty->setObjectName(QStringLiteral("CanvaEmptyState"));
    auto *column = new QVBoxLayout(m_empty);
    column->setSpacing(14);
    column->addStretch(1);
    auto *symbol = new SymbolView(QStringLiteral("scribble.variable"), 44, 0.5, m_empty);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    m_emptyTitle = new QLabel(tr("Una lavagna per schizzi, schemi e idee"), m_empty);
    m_emptyTitle->setFont(Typography::system(15, QFont::Medium));
    column->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
    m_emptySubtitle = new QLabel(tr("Si salva da sola, in un file su questo computer."), m_empty);
    m_emptySubtitle->setFont(Typography::system(12.5));
    column->addWidget(m_emptySubtitle, 0, Qt::AlignHCenter);
    m_emptyButton = new CozyButton(tr("Nuovo disegno"), m_empty);
    connect(m_emptyButton, &QPushButton::clicked, this, [this] { createDrawing(); });
    column->addWidget(m_emptyButton, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return m_empty;
}

QWidget *CanvaHome::buildBanner()
{
    m_banner = new Backdrop(&Palette::paper, 1, this);
    m_banner->setObjectName(QStringLiteral("CanvaMessage"));
    auto *row = new QHBoxLayout(m_banner);
    row->setContentsMargins(16, 8, 10, 8);
    auto *symbol = new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 16, 1, m_banner);
    row->addWidget(symbol);
    m_message = new QLabel(m_banner);
    m_message->setWordWrap(true);
    m_message->setFont(Typography::system(12.5));
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_message, 1);
    auto *close = new QPushButton(tr("Chiudi"), m_banner);
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    // Closing clears the message in the library instead of hiding the banner, so showMessage()
    // stays the one place that decides whether it shows.
    connect(close, &QPushButton::clicked, this, [this] {
        if (m_library)
            m_library->clearMessage();
    });
    row->addWidget(close);
    m_banner->hide();
    return m_banner;
}

// Gives null for a row without a drawing or once the library is gone, so callers must test the
// result.
QMenu *CanvaHome::contextMenu(int row)
{
    const CanvaDoc *doc = m_model->doc(row);
    if (!doc || !m_library)
        return nullptr;
    auto *menu = new QMenu(this);
    // The menu deletes itself once closed. One that is never shown stays until its caller or the
    // page deletes it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A copy, so that building the menu does not hang on a pointer into the model.
    const CanvaDoc shown = *doc;
    if (m_openBesideNote) {
        const QColor ink = PaletteEnvironment::of(this).text;
        // The callback and the id are captured by value, as the action fires after this method has
        // returned.
        menu->addAction(Icons::icon(QStringLiteral("rectangle.split.2x1"), ink),
                        tr("Apri accanto a una nota"), menu,
                        [callback = m_openBesideNote, id = shown.id] { callback(id); });
        menu->addSeparator();
    }
    CanvaDocMenu::populate(menu, *m_library, shown, *m_dialogs, this);
    return menu;
}

void CanvaHome::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Coming back from a minimised window is no new visit.
    if (!event->spontaneous())
        appeared();
}

void CanvaHome::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Minimising the window hides the page spontaneously, and the board then stays with its
    // history and selection.
    if (event->spontaneous() || !m_editor)
        return;
    // Each visit builds the page afresh: the board of the open drawing
    // starts over with its tool, history and selection. It has written
    // back on hiding; it goes later, as the page may be left from one of
    // its own menus.
    discardEditor();
}

void CanvaHome::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The labels carry colours of their own, which do not follow an inherited palette, so they are
    // set again.
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void CanvaHome::appeared()
{
    if (!m_library)
        return;
    // The reload comes first, so that the newest drawing is chosen from what the folder holds now.
    m_library->reload();
    if (!m_library->openID()) {
        const QList<qsizetype> newest = m_library->sortedIndexes(CanvaSort::Modified);
        if (!newest.isEmpty())
            m_library->setOpenID(m_library->docs()[newest.first()].id);
    }
    // Needed even when openID is unchanged: hideEvent() took the board away, and with no change no
    // signal would bring one back.
    showOpenDrawing();
}

void CanvaHome::createDrawing()
{
    if (!m_library)
        return;
    const QUuid id = m_library->create();
    const int row = m_model->row(id);
    // A drawing the model does not list gives a negative row, and then nothing scrolls.
    if (row >= 0)
        m_list->scrollTo(m_model->index(row));
}

CanvaHome::~CanvaHome()
{
    // The board's last write still reaches the page, which opens nothing
    // more.
    m_closing = true;
    // Deleted here and not left to QWidget's destructor, which runs when the members its last
    // write reaches are already gone.
    delete m_editor;
}

// An id alone is not enough: it can name a drawing the library does not hold, and the board then
// has to go as well.
bool CanvaHome::showsOpenDrawing(const CanvaEditor &editor) const
{
    const std::optional<QUuid> id = m_library ? m_library->openID() : std::nullopt;
    return id && *id == editor.docID() && m_library->doc(*id);
}

// May be called at any time and as often as wanted: a board that already shows the open drawing is
// left alone with its history.
void CanvaHome::showOpenDrawing()
{
    if (m_closing)
        return;
    if (m_editor && !showsOpenDrawing(*m_editor))
        discardEditor();
    // The board shown already, or one that a write of the board going
    // opened meanwhile.
    if (m_editor)
        return;
    const std::optional<QUuid> id = m_library ? m_library->openID() : std::nullopt;
    // An open id without a drawing shows the empty state for now; docsChanged calls this again
    // when the list changes.
    if (!id || !m_library->doc(*id)) {
        m_pane->setCurrentWidget(m_empty);
        return;
    }
    // Another drawing gets a board of its own, which starts afresh.
    m_editor = new CanvaEditor(*m_library, *id, m_pane);
    m_pane->addWidget(m_editor);
    m_pane->setCurrentWidget(m_editor);
}

void CanvaHome::discardEditor()
{
    // The board may be the one whose own change led here (its text being
    // committed, its last write): it goes once that is over. As it hides,
    // and as it goes, it writes what it holds back to the library.
    m_pane->setCurrentWidget(m_empty);
    // Hiding the board above makes it write, and the library's signals can come back here before
    // that call returns, so the pointer is tested only now.
    if (m_editor)
        m_pane->removeWidget(m_editor);
    letGo(m_editor);
}

void CanvaHome::showMessage()
{
    const std::optional<QString> message = m_library ? m_library->message() : std::nullopt;
    m_message->setText(message.value_or(QString()));
    m_banner->setVisible(message.has_value());
}

void CanvaHome::updateCount()
{
    QString text = Counts::drawings(m_library ? m_library->docs().size() : 0);
    // Large drawings still being read join the list as they arrive.
    if (const int reading = m_library ? m_library->readingCount() : 0; reading > 0)
        text += tr(" · apertura di %1 disegni grandi…").arg(Counts::number(reading));
    m_count->setText(text);
}

void CanvaHome::applyHideList(bool animated)
{
    const bool shown = !m_settings.boolValue(hideListKey);
    // isVisibleTo() answers as if the page itself were showing, which isVisible() would deny
    // during construction. Both tests are needed, as a panel sliding out is still visible while
    // m_listShown is already false.
    if (shown == m_listShown && m_panel->isVisibleTo(this) == shown)
        return;
    m_listShown = shown;
    m_rule->setVisible(shown);
    if (!animated) {
        m_panel->setVisible(shown);
        m_panel->setFixedWidth(listWidth);
        return;
    }
    // The list slides in from the leading edge and out again.
    if (!m_slide) {
        // One animation serves every slide, so the signals are connected once.
        m_slide = new QVariantAnimation(this);
        connect(m_slide, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { m_panel->setFixedWidth(qMax(0, value.toInt())); });
        // This reads m_listShown at the end of the slide, not a value captured at the first one.
        // The full width is restored even on a hidden panel, ready for a later showing.
        connect(m_slide, &QVariantAnimation::finished, this, [this] {
            m_panel->setVisible(m_listShown);
            m_panel->setFixedWidth(listWidth);
        });
    }
    // Stopping emits no finished, so a slide out that is interrupted does not hide the panel just
    // as it returns.
    m_slide->stop();
    Animation::apply(*m_slide, Animation::plumora(m_settings));
    // A slide out starts from the present width: interrupted at 120 on its way in, the panel goes
    // from 120 to 0.
    m_slide->setStartValue(shown ? 0 : m_panel->width());
    m_slide->setEndValue(shown ? listWidth : 0);
    // The panel must be visible in both directions; when it slides out, finished hides it.
    m_panel->setVisible(true);
    m_slide->start();
}

// The backdrops and symbols look their colours up as they paint, so only the labels need setting
// here.
void CanvaHome::restyle()
{
    const Palette palette = PaletteEnvironment::of(this);
    setTextColour(m_title, palette.text);
    setTextColour(m_count, palette.secondary);
    setTextColour(m_emptyTitle, palette.text);
    setTextColour(m_emptySubtitle, palette.secondary);
    setTextColour(m_message, palette.text);
}
