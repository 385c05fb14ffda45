/*
 * Builds the top of the board: greeting, date and counts, the create buttons, and a control row
 * with search, filters, selection, the all-notes button and the density toggle, over a row of
 * filter chips. The state lives mostly elsewhere: search text in the store, the filter behind two
 * callbacks, selection and density in the context. Clicks write to those places, and refresh()
 * reads them back into the widgets. Held here are whether the filter row was opened by hand, the
 * arrangement of the title row and the last note total shown. Colours come from the palette,
 * through functions given to the buttons and paintInks() for the labels and search field.
 */
#include "board/BoardHeader.h"

#include "appearance/Contrast.h"
#include "appearance/Icons.h"
#include "appearance/SearchKey.h"
#include "appearance/Typography.h"
#include "board/BoardLooks.h"
#include "board/BoardRules.h"
#include "model/Counts.h"
#include "model/LongDate.h"
#include "notelist/FilterChips.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>

namespace {

// The neutral look of the header's buttons: panel fill with an outline. Stylers take it as a base
// and change single fields, as the filter button does with ink and border.
BoardButton::Look panelLook(const Palette &palette, qreal radius)
{
    BoardButton::Look look;
    look.fill = BoardLooks::panelFill(palette);
    look.border = BoardLooks::outline(palette);
    look.ink = palette.text;
    look.radius = radius;
    return look;
}

// The filled look for the main action and for an active selection. The ink is derived from the
// accent itself, so the text follows when the accent changes; the border keeps the default of
// Look.
BoardButton::Look accentLook(const Palette &palette, qreal radius)
{
    BoardButton::Look look;
    look.fill = palette.accent;
    look.ink = Contrast::inkOn(palette.accent);
    look.radius = radius;
    return look;
}

// The date as the reader's language writes it, without the year.
QLocale dateLocale()
{
    // A system locale of C names no reader's language, so the date falls back to Italian, the
    // language of the texts passed to tr() here.
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale(QLocale::Italian, QLocale::Italy) : system;
}

// The magnifying glass before the search field: a picture, not a control.
class SearchGlass : public QWidget
{
public:
    // Kept fractional for painting, 16.25, while the widget needs whole pixels: qCeil makes it 17
    // wide. Centring the symbol then leaves 0.375 on the left and right and 1.875 above and below
    // in the height of 20.
    static constexpr qreal side = 13 * 1.25;

    explicit SearchGlass(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(qCeil(side), 20);
        // Clicks on the picture go to the box beneath it instead of stopping here.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF symbol((width() - side) / 2, (height() - side) / 2, side, side);
        Icons::paint(painter, symbol, QStringLiteral("magnifyingglass"),
                     PaletteEnvironment::of(this).secondary);
    }
};

// The capsule under the search field and the density toggle.
class PanelBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        BoardLooks::paintPanel(painter, QRectF(rect()), 11, PaletteEnvironment::of(this));
    }
};

} // namespace

// The filter callback must be callable, and what it reads must be ready, before construction ends:
// the closing refresh() calls it, and an empty std::function would throw. The title widgets must
// exist before arrangeTitleRow(), the search field before paintInks() and the chips before
// refresh().
BoardHeader::BoardHeader(const BoardContext &context, std::function<NoteFilter()> filter,
                         std::function<void(const NoteFilter &)> setFilter, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_filter(std::move(filter))
    , m_setFilter(std::move(setFilter))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // Title block.
    m_titleBlock = new QWidget(this);
    auto *titleColumn = new QVBoxLayout(m_titleBlock);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(3);
    m_greeting = new QLabel(m_titleBlock);
    m_greeting->setFont(BoardLooks::font(15, QFont::Medium));
    m_date = new QLabel(m_titleBlock);
    m_date->setFont(Typography::cozy(34, QFont::DemiBold, FontStyle::Serif));
    // An explicit minimum replaces the label's own, which is the full width of its text. Without
    // it a long date in this large font would keep the header from getting narrower.
    m_date->setMinimumWidth(80);
    m_counts = new QLabel(m_titleBlock);
    m_counts->setFont(BoardLooks::font(12.5));
    titleColumn->addWidget(m_greeting);
    titleColumn->addWidget(m_date);
    titleColumn->addWidget(m_counts);

    // Create buttons.
    m_createRow = new QWidget(this);
    auto *createLayout = new QHBoxLayout(m_createRow);
    createLayout->setContentsMargins(0, 0, 0, 0);
    createLayout->setSpacing(8);
    m_newNote = new BoardButton(
            QStringLiteral("square.and.pencil"), tr("Nota"),
            [](const Palette &p) { return accentLook(p, 10); }, m_createRow);
    m_newFolder = new BoardButton(
            QStringLiteral("folder.badge.plus"), tr("Cartella"),
            [](const Palette &p) { return panelLook(p, 10); }, m_createRow);
    m_newSection = new BoardButton(
            QStringLiteral("rectangle.stack.badge.plus"), tr("Sezione"),
            [](const Palette &p) { return panelLook(p, 10); }, m_createRow);
    for (BoardButton *button : {m_newNote, m_newFolder, m_newSection}) {
        button->setMetrics(34, 13, 13, 13);
        createLayout->addWidget(button);
    }
    connect(m_newNote, &QAbstractButton::clicked, this, &BoardHeader::newNoteClicked);
    connect(m_newFolder, &QAbstractButton::clicked, this, &BoardHeader::newFolderClicked);
    connect(m_newSection, &QAbstractButton::clicked, this, &BoardHeader::newSectionClicked);

    // The direction set here is provisional: arrangeTitleRow() sets it again from m_wide. The row
    // joins the column first, so it keeps its place on top however often its contents are
    // rearranged.
    m_titleRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_titleRow->setSpacing(16);
    column->addLayout(m_titleRow);
    arrangeTitleRow();

    // Control row.
    m_controlRow = new QWidget(this);
    auto *controls = new QHBoxLayout(m_controlRow);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(10);
    m_searchBox = new PanelBox(m_controlRow);
    m_searchBox->setFixedHeight(36);
    auto *searchRow = new QHBoxLayout(m_searchBox);
    searchRow->setContentsMargins(12, 0, 8, 0);
    searchRow->setSpacing(8);
    auto *glass = new SearchGlass(m_searchBox);
    m_search = new QLineEdit(m_searchBox);
    SearchKey::mark(m_search);
    // Frame, background and macOS focus ring are all switched off on the field, so that the
    // rounded panel around it is the one visible edge.
    m_search->setFrame(false);
    m_search->setPlaceholderText(tr("Cerca note e cartelle"));
    m_search->setFont(BoardLooks::font(14));
    m_search->setAccessibleName(tr("Cerca note e cartelle"));
    m_search->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    m_clear = new BoardButton(
            QStringLiteral("xmark.circle.fill"), {},
            [](const Palette &p) {
                BoardButton::Look look;
                look.ink = p.secondary;
                return look;
            },
            m_searchBox);
    m_clear->setMetrics(24, 2, 14, 13);
    m_clear->setToolTip(tr("Azzera la ricerca"));
    m_clear->setAccessibleName(tr("Azzera la ricerca"));
    searchRow->addWidget(glass);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_clear);
    controls->addWidget(m_searchBox, 1);
    // textEdited reports the user's typing but not setText(), so when refresh() copies the store's
    // text into the field the change isn't sent back to the store.
    connect(m_search, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_context.store.setSearchText(text); });
    // Typing follows a click in the field: the search gets ready meanwhile.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now == m_search)
            m_context.store.prepareSearch();
    });
    // Clears both the text and the filter, matching refresh(), which shows the button when either
    // is set. The field isn't touched here; refresh() empties it from the store.
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        m_context.store.setSearchText(QString());
        m_setFilter(NoteFilter());
    });

    m_filterButton = new BoardButton(QStringLiteral("line.3.horizontal.decrease.circle"),
                                     tr("Filtri"), {}, m_controlRow);
    // The accent marks an open row or an active filter, the badge a filter count of at least one.
    // With the row opened by hand and no filter set, ink and border turn to the accent and there
    // is no badge; a count of 2 adds a badge reading 2.
    m_filterButton->setStyler([this](const Palette &p) {
        const NoteFilter filter = m_filter();
        const bool on = m_showFilters || filter.isActive();
        BoardButton::Look look = panelLook(p, 11);
        look.ink = on ? p.accent : p.text;
        if (on) {
            QColor border = p.accent;
            border.setAlphaF(0.6);
            look.border = border;
            look.borderWidth = 1;
        }
        if (filter.count() >= 1) {
            look.badge = Counts::number(filter.count());
            look.badgeFill = p.accent;
            look.badgeInk = Contrast::inkOn(p.accent);
        }
        return look;
    });
    m_filterButton->setToolTip(tr("Filtra: allegati, cose da fare, tabelle, tag, periodo…"));
    connect(m_filterButton, &QAbstractButton::clicked, this,
            [this] { setShowFilters(!m_showFilters); });

    m_selectButton =
            new BoardButton(QStringLiteral("checkmark.circle"), tr("Seleziona"), {}, m_controlRow);
    m_selectButton->setStyler([this](const Palette &p) {
        return m_context.selection.active() ? accentLook(p, 11) : panelLook(p, 11);
    });
    m_selectButton->setToolTip(tr("Seleziona più note per spostarle, fissarle o eliminarle"));
    connect(m_selectButton, &QAbstractButton::clicked, this, [this] {
        if (m_context.selection.active())
            m_context.selection.end();
        else
            m_context.selection.setActive(true);
    });
    // Symbol and title follow the selection's signal rather than the click, so the button is also
    // right when something else starts or ends the selection.
    connect(&m_context.selection, &BoardSelection::activeChanged, this, [this] {
        const bool on = m_context.selection.active();
        m_selectButton->setSymbol(on ? QStringLiteral("checkmark.circle.fill")
                                     : QStringLiteral("checkmark.circle"));
        m_selectButton->setTitle(on ? tr("Fatto") : tr("Seleziona"));
        m_selectButton->update();
    });

    m_allNotes =
            new BoardButton(QStringLiteral("doc.on.doc"), tr("Tutte le note"), {}, m_controlRow);
    m_allNotes->setStyler([this](const Palette &p) {
        BoardButton::Look look = panelLook(p, 11);
        // Read from the store whenever the look is asked for, so no copy of the number can go
        // stale; refresh() asks for the new geometry and repaint when the total changes.
        look.badge = Counts::number(m_context.store.notes().size());
        look.badgeFill = Qt::transparent;
        look.badgeInk = p.secondary;
        return look;
    });
    m_allNotes->setToolTip(tr("Tutte le note, in un elenco"));
    connect(m_allNotes, &QAbstractButton::clicked, this,
            [this] { m_context.routed.openList(SidebarItem::all()); });

    auto *density = new PanelBox(m_controlRow);
    auto *densityRow = new QHBoxLayout(density);
    densityRow->setContentsMargins(3, 3, 3, 3);
    densityRow->setSpacing(2);
    // Makes one half of the density toggle. The setting is the single state: a half is lit when
    // the stored value equals its own, and with nothing stored the default of true lights the
    // detailed half. A click just writes the setting.
    const auto segment = [this, density, densityRow](const QString &symbol, bool detailed,
                                                     const QString &help) {
        auto *button = new BoardButton(symbol, {}, {}, density);
        button->setStyler([this, detailed](const Palette &p) {
            const bool on = m_context.settings.boolValue(BoardKeys::detailed, true) == detailed;
            BoardButton::Look look;
            look.fill = on ? p.accent : QColor(Qt::transparent);
            look.ink = on ? Contrast::inkOn(p.accent) : p.secondary;
            look.radius = 8;
            return look;
        });
        button->setMetrics(28, 8, 12.5, 12);
        button->setFixedSize(32, 28);
        button->setToolTip(help);
        button->setAccessibleName(help);
        connect(button, &QAbstractButton::clicked, this,
                [this, detailed] { m_context.settings.setBool(BoardKeys::detailed, detailed); });
        densityRow->addWidget(button);
        return button;
    };
    m_compact = segment(QStringLiteral("square.grid.2x2"), false, tr("Compatta: solo cartelle"));
    m_detailed = segment(QStringLiteral("rectangle.grid.1x2"), true,
                         tr("Dettagliata: con le ultime note"));
    // Both halves repaint, since one change turns one on and the other off. Listening to the
    // setting also catches changes made outside this header.
    connect(&m_context.settings, &Settings::valueChanged, this, [this](const QString &key) {
        if (key == BoardKeys::detailed) {
            m_compact->update();
            m_detailed->update();
        }
    });

    for (QWidget *control :
         std::initializer_list<QWidget *>{m_filterButton, m_selectButton, m_allNotes, density})
        controls->addWidget(control);
    column->addWidget(m_controlRow);

    // Takes the member m_filter, since the constructor's parameter was moved from. Changes go
    // through m_setFilter, the same path the clear button uses.
    m_chips = new FilterChips(
            m_context.store, m_filter, [this](const NoteFilter &filter) { m_setFilter(filter); },
            this);
    m_chips->hide();
    column->addWidget(m_chips);
    paintInks();
    refresh();
}

QAbstractButton *BoardHeader::clearButton() const
{
    return m_clear;
}

QAbstractButton *BoardHeader::densityButton(bool detailed) const
{
    return detailed ? m_detailed : m_compact;
}

QString BoardHeader::greetingText() const
{
    // The hour, 0 to 23, is taken after converting to local time; a clock giving UTC would
    // otherwise greet by the wrong part of the day.
    return BoardRules::greeting(m_context.clock.now().toLocalTime().time().hour());
}

QString BoardHeader::countsText() const
{
    const Store &store = m_context.store;
    return Counts::notes(store.notes().size()) + QStringLiteral(" · ")
           + Counts::folders(store.folders().size()) + QStringLiteral(" · ")
           + Counts::sections(store.sections().size());
}

// Any one of three reasons shows the chips: opened by hand, an active filter, or a search that
// isn't empty once trimmed. So closing the row by hand leaves it visible while a filter is active,
// and its chips stay within reach.
bool BoardHeader::filterRowWanted() const
{
    return m_showFilters || m_filter().isActive()
           || !BoardRules::trimmedQuery(m_context.store.searchText()).isEmpty();
}

void BoardHeader::setShowFilters(bool show)
{
    // Set before refresh(), which reads it through filterRowWanted(). The signal comes last, when
    // the chips already have their new visibility, and is sent even if that stayed the same.
    m_showFilters = show;
    refresh();
    Q_EMIT filterRowChanged();
}

// Brings the widgets in line with the clock, the store and the filter. It can be called at any
// time and repeatedly, as it writes to none of those sources.
void BoardHeader::refresh()
{
    m_greeting->setText(greetingText());
    m_date->setText(LongDate::text(dateLocale(), m_context.clock.now().toLocalTime().date()));
    m_counts->setText(countsText());
    const QString text = m_context.store.searchText();
    // setText() moves the cursor to the end and drops the undo history, so it is skipped when the
    // texts agree. That is the case after typing, when the store already holds what the field
    // shows; editing mid-word would otherwise throw the cursor to the end.
    if (m_search->text() != text)
        m_search->setText(text);
    const NoteFilter filter = m_filter();
    // Tests the raw text, unlike filterRowWanted(): a search that trims to nothing doesn't open
    // the chips, but can still be cleared.
    m_clear->setVisible(!text.isEmpty() || filter.isActive());
    m_filterButton->setSymbol(filter.isActive()
                                      ? QStringLiteral("line.3.horizontal.decrease.circle.fill")
                                      : QStringLiteral("line.3.horizontal.decrease.circle"));
    // The badge of "Tutte le note" counts the notes: its width follows.
    const qsizetype total = m_context.store.notes().size();
    if (total != m_shownTotal) {
        m_shownTotal = total;
        m_allNotes->updateGeometry();
        m_allNotes->update();
    }
    // The chips are brought up to date before they are shown, and the work is skipped while they
    // stay hidden.
    const bool wanted = filterRowWanted();
    if (wanted)
        m_chips->refresh();
    m_chips->setVisible(wanted);
}

// Empties the row and fills it again for the current m_wide. takeAt() hands over the layout item,
// which must be deleted here; the widgets belong to their parent and survive, ready to be added
// again.
void BoardHeader::arrangeTitleRow()
{
    // Wide: the create buttons at the trailing edge, on the title's baseline;
    // narrow: under the title block.
    while (m_titleRow->count() > 0)
        delete m_titleRow->takeAt(0);
    if (m_wide) {
        m_titleRow->setDirection(QBoxLayout::LeftToRight);
        m_titleRow->setSpacing(16);
        m_titleRow->addWidget(m_titleBlock, 0, Qt::AlignBottom);
        m_titleRow->addStretch(1);
        m_titleRow->addWidget(m_createRow, 0, Qt::AlignBottom);
    } else {
        m_titleRow->setDirection(QBoxLayout::TopToBottom);
        m_titleRow->setSpacing(12);
        m_titleRow->addWidget(m_titleBlock, 0, Qt::AlignLeft);
        m_titleRow->addWidget(m_createRow, 0, Qt::AlignLeft);
    }
}

void BoardHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Both hints come from the inner widgets and don't depend on how the row runs, so the
    // arrangement can't flip back and forth at one width. With a title block of 300 and buttons of
    // 280, needed is 300 + 44 + 280 = 624: at 624 they sit side by side, at 623 stacked.
    const int needed =
            m_titleBlock->sizeHint().width() + 16 + 12 + 16 + m_createRow->sizeHint().width();
    const bool wide = needed <= width();
    // Rebuilds the row just when the threshold is crossed, not on each step of a window drag.
    if (wide != m_wide) {
        m_wide = wide;
        arrangeTitleRow();
    }
}

void BoardHeader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Label and field colours are stored in their palettes, so they must be set anew when the
    // theme changes. paintInks() alters the children's palettes and not the header's own, so it
    // doesn't trigger this event again.
    if (event->type() == QEvent::PaletteChange)
        paintInks();
}

void BoardHeader::paintInks()
{
    const Palette palette = PaletteEnvironment::of(this);
    // Starts from the label's current palette and replaces one role, leaving its other colours as
    // they are.
    const auto ink = [](QLabel *label, const QColor &color) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, color);
        label->setPalette(p);
    };
    ink(m_greeting, palette.secondary);
    ink(m_date, palette.text);
    ink(m_counts, palette.secondary);
    QPalette field = m_search->palette();
    field.setColor(QPalette::Text, palette.text);
    QColor placeholder = palette.secondary;
    // The placeholder has a role of its own; setting Text alone would not give it the secondary
    // colour.
    field.setColor(QPalette::PlaceholderText, placeholder);
    m_search->setPalette(field);
}
