/*
 * Builds the column's widgets once and keeps its rows, counts and colours in step with the store.
 * Changes of folders, sections and blank selections go through a zero-length timer, so that a
 * burst of them ends in one refresh(), while typed text and a new filter call refresh() at once.
 * refresh() has the BoardPeek functions choose the rows, hands them to the model and lets
 * showRows() set the texts and the empty state. A small change of notes takes a shorter way:
 * notesUpdated() patches the model's rows and goes straight to showRows(). Both ways read m_search
 * and m_filter, so these must be set first.
 */
#include "board/PeekListColumn.h"

#include "appearance/AccessibleRoles.h"
#include "appearance/BandedFill.h"
#include "appearance/ClearButton.h"
#include "appearance/Contrast.h"
#include "appearance/FittedLabel.h"
#include "appearance/FlowLayout.h"
#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/LetGo.h"
#include "appearance/SearchKey.h"
#include "appearance/StillText.h"
#include "appearance/SymbolAction.h"
#include "appearance/Typography.h"
#include "board/BoardFolderCard.h"
#include "board/BoardLooks.h"
#include "board/BoardNoteRow.h"
#include "board/BoardRules.h"
#include "board/PeekModel.h"
#include "folders/FolderDrop.h"
#include "model/Counts.h"
#include "model/RelativeDate.h"
#include "notelist/FilterChips.h"
#include "notelist/ListButtons.h"
#include "platform/Clock.h"
#include "store/NoteSearch.h"
#include "store/Store.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

// The context and the actions are kept as references and must outlive the column; the source is
// copied. The closing refresh() uses the widgets, the model, the timer and the search turns, so
// all of them have to exist before it runs.
PeekListColumn::PeekListColumn(const BoardContext &context, const PeekSource &source,
                               const BoardActions &actions,
                               std::function<void(const QUuid &)> onSelect, QWidget *parent,
                               BoardPeek::UnfilteredRows *unfiltered,
                               PeekPreviewLines *previewLines)
    : QWidget(parent)
    , m_context(context)
    , m_source(source)
    , m_actions(actions)
    , m_onSelect(std::move(onSelect))
    , m_unfiltered(unfiltered)
{
    setFixedWidth(listWidth);
    setAccessibleName(tr("Elenco"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QVBoxLayout;
    header->setContentsMargins(16, 14, 16, 10);
    header->setSpacing(10);
    column->addLayout(header);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    // A long name ends in an ellipsis before the "Nota" button.
    // A long name takes a smaller size, then a second line, before it is cut.
    m_title = new FittedLabel(this);
    m_title->setFont(Typography::cozy(23, QFont::DemiBold, FontStyle::Serif));
    m_title->setLeastPointSize(
            Typography::cozy(17, QFont::DemiBold, FontStyle::Serif).pointSizeF());
    m_title->setMostLines(2);
    titles->addWidget(m_title);
    m_count = new QLabel(this);
    m_count->setFont(BoardLooks::font(12));
    titles->addWidget(m_count);
    titleRow->addLayout(titles, 1);
    m_newNote = new BoardButton(
            QStringLiteral("square.and.pencil"), tr("Nota"),
            [](const Palette &palette) {
                BoardButton::Look look;
                look.fill = palette.accent;
                look.ink = Contrast::inkOn(palette.accent);
                look.radius = 14;
                return look;
            },
            this);
    m_newNote->setMetrics(28, 11, 12, 12.5);
    m_newNote->setToolTip(tr("Nuova nota qui"));
    // The note is made where the source would list it, then its id is handed on. An empty
    // std::function throws when called, hence the test before it.
    connect(m_newNote, &QAbstractButton::clicked, this, [this] {
        const QUuid id = BoardPeek::newNote(m_context.store, m_source);
        if (m_onSelect)
            m_onSelect(id);
    });
    titleRow->addWidget(m_newNote, 0, Qt::AlignTop);
    header->addLayout(titleRow);

    m_chipBox = new QWidget(this);
    m_chipFlow = new FlowLayout(5, m_chipBox);
    m_chipFlow->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_chipBox);

    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(6);
    m_search = new QLineEdit(this);
    SearchKey::mark(m_search);
    m_search->setPlaceholderText(tr("Cerca in queste note"));
    m_search->setFont(BoardLooks::font(12.5));
    m_search->setFixedHeight(30);
    m_search->setAccessibleName(tr("Cerca in queste note"));
    // This ink is only the first one: showColors() sets it again at the end of the constructor and
    // at each palette change.
    m_clear = new ClearButton(m_search, PaletteEnvironment::of(this).secondary);
    m_clear->setToolTip(m_clear->text());
    // The field emptied, the store's search goes too.
    connect(m_clear, &QAction::triggered, this,
            [this] { m_context.store.setSearchText(QString()); });
    m_glass = new SymbolAction(QStringLiteral("magnifyingglass"), tr("Cerca"), m_search);
    // Disabled, the glass is a mark in the field and cannot be clicked.
    m_glass->setEnabled(false);
    m_search->addAction(m_glass, QLineEdit::LeadingPosition);
    AccessibleRoles::nameFieldButtons(m_search);
    // textChanged also comes from setText(), so a text carried over from the board's search takes
    // the same path as a typed one.
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        refresh();
        // Other notes are found: they are shown from the first.
        m_list->scrollToTop();
    });
    // Typing follows a click in the field: the search gets ready meanwhile.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now == m_search)
            m_context.store.prepareSearch();
    });
    searchRow->addWidget(m_search, 1);
    m_filterButton = new BoardButton(
            QStringLiteral("line.3.horizontal.decrease.circle"), {},
            [this](const Palette &palette) {
                // The look depends on the column's state as well as the palette, which is why
                // showFilters() has to ask the button for a repaint.
                const bool active = m_showFilters || m_filter.isActive();
                BoardButton::Look look;
                look.ink = active ? palette.accent : palette.secondary;
                look.fill = palette.isDark ? palette.card : palette.paper;
                if (palette.isDark)
                    look.fill.setAlphaF(0.6);
                look.border = active ? palette.accent : palette.divider;
                look.border.setAlphaF(0.6);
                look.borderWidth = active ? 1 : 0.5;
                look.radius = 9;
                return look;
            },
            this);
    m_filterButton->setMetrics(30, 0, 14, 12);
    m_filterButton->setFixedSize(30, 30);
    m_filterButton->setToolTip(tr("Filtra: allegati, cose da fare, tabelle, tag, periodo…"));
    m_filterButton->setAccessibleName(tr("Filtra"));
    // With the chips open and no criteria, !true || false closes them. With a criterion set, !true
    // || true leaves them open.
    connect(m_filterButton, &QAbstractButton::clicked, this, [this] {
        // Open criteria keep the chips on screen.
        showFilters(!m_showFilters || m_filter.isActive());
    });
    searchRow->addWidget(m_filterButton);
    header->addLayout(searchRow);
    // The chips hold no filter of their own here: they read m_filter through the first function
    // and change it through setFilter(), which also redoes the rows.
    m_filterChips = new FilterChips(
            m_context.store, [this] { return m_filter; },
            [this](const NoteFilter &filter) { setFilter(filter); }, this);
    m_filterChips->hide();
    header->addWidget(m_filterChips);

    m_model = new PeekNotesModel(m_context.store, this);
    m_delegate = new PeekNoteRow(m_context, this, previewLines);
    // Only a folder's own list leaves the folder off its rows, since all of them share it. Every
    // other source may mix notes of several folders.
    m_delegate->setShowFolder(!(source.kind == PeekSource::Kind::List
                                && source.item.kind == SidebarItem::Kind::Folder));
    m_list = new PeekNoteList(m_context, m_actions, this);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    connect(m_list, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && m_onSelect)
            m_onSelect(m_model->note(index.row()).id);
    });
    column->addWidget(m_list, 1);

    // The empty state and the list have the same stretch in the column. showRows() shows exactly
    // one of them, which then takes the whole space.
    m_empty = new QWidget(this);
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(16, 40, 16, 16);
    empty->setSpacing(8);
    m_emptyIcon = new QLabel(m_empty);
    m_emptyIcon->setAlignment(Qt::AlignHCenter);
    empty->addWidget(m_emptyIcon);
    m_emptyText = new QLabel(m_empty);
    m_emptyText->setFont(BoardLooks::font(12.5));
    m_emptyText->setAlignment(Qt::AlignHCenter);
    empty->addWidget(m_emptyText);
    empty->addStretch(1);
    column->addWidget(m_empty, 1);

    // A source that cannot take a drop, such as a section or all the notes, gets no drop target at
    // all.
    if (const std::optional<SidebarItem> target = BoardPeek::dropTarget(source))
        new MoveDropTarget(
                this,
                [this](bool on) {
                    // paintEvent() draws the tint from this flag, so a change of it needs a
                    // repaint.
                    m_targeted = on;
                    update();
                },
                [this](const QStringList &payloads) { return drop(payloads); });

    m_coalesce = new QTimer(this);
    // Single shot with no delay: it fires once when control is back in the event loop, after all
    // the changes made in the same turn.
    m_coalesce->setSingleShot(true);
    m_coalesce->setInterval(0);
    connect(m_coalesce, &QTimer::timeout, this, &PeekListColumn::refresh);
    // A search that ran out of its time calls refresh() again from here, until the rows are
    // complete.
    m_searchTurns = new SearchTurns([this] { refresh(); }, this);
    Store &store = m_context.store;
    connect(&store, &Store::notesUpdated, this, &PeekListColumn::notesUpdated);
    // A section lists the notes of its folders: its count follows them.
    for (const auto changed : {&Store::foldersChanged, &Store::sectionsChanged})
        connect(&store, changed, this, [this] {
            // A change of folders can alter a section's count while the notes' stamp and the
            // selection stay the same, so the kept count is thrown away by hand.
            m_total = {};
            scheduleRefresh();
        });
    // Only a blank note is listed just while selected: choosing between
    // notes with content leaves the rows as they are.
    connect(&store, &Store::selectedNoteIDChanged, this, [this] {
        // The note left and the note chosen both matter: leaving a blank note takes its row away,
        // choosing one adds it. m_rowsSelected still holds the former selection here and may be
        // replaced only after the test.
        const std::optional<QUuid> now = m_context.store.selectedNoteID();
        if (isBlankNote(m_rowsSelected) || isBlankNote(now))
            scheduleRefresh();
        m_rowsSelected = now;
    });
    // The board's search text carries over into the column when it changes.
    connect(&store, &Store::searchTextChanged, this, [this] {
        // Setting the text emits textChanged and so refreshes the rows. An equal text is left
        // alone, which also keeps the cursor where it is.
        if (m_followsBoardSearch && m_search->text() != m_context.store.searchText())
            m_search->setText(m_context.store.searchText());
    });
    refresh();
}

bool PeekListColumn::isBlankNote(const std::optional<QUuid> &id) const
{
    // No id, or the id of a note no longer in the store, counts as not blank.
    const Note *note = id ? m_context.store.findNote(*id) : nullptr;
    return note && note->isBlank();
}

void PeekListColumn::scheduleRefresh()
{
    // A timer already running will cover this change too.
    if (!m_coalesce->isActive())
        m_coalesce->start();
}

void PeekListColumn::setSelected(std::optional<QUuid> id)
{
    // The selection changes how rows are painted, not which rows there are, so the delegate is
    // told and the viewport repainted without a refresh. Store selection is followed separately,
    // in m_rowsSelected.
    if (id == m_selected)
        return;
    m_selected = id;
    m_delegate->setSelected(id);
    m_list->viewport()->update();
}

void PeekListColumn::setFilter(const NoteFilter &filter)
{
    // Set before anything else, because showFilters(), the chips and refresh() all read it.
    m_filter = filter;
    if (filter.isActive())
        showFilters(true);
    m_filterChips->refresh();
    refresh();
    m_list->scrollToTop();
}

void PeekListColumn::showFilters(bool show)
{
    m_showFilters = show;
    m_filterButton->setSymbol(m_filter.isActive()
                                      ? QStringLiteral("line.3.horizontal.decrease.circle.fill")
                                      : QStringLiteral("line.3.horizontal.decrease.circle"));
    if (show)
        m_filterChips->refresh();
    // An active filter keeps its chips on screen even when show is false, so that criteria
    // narrowing the list can be seen.
    m_filterChips->setVisible(show || m_filter.isActive());
    m_filterButton->update();
}

bool PeekListColumn::isFiltering() const
{
    // The text is trimmed by the same function PeekListing uses, so the count label and the rows
    // agree on whether there is a query.
    return !NoteSearch::trimmedQuery(m_search->text()).isEmpty() || m_filter.isActive();
}

std::optional<QUuid> PeekListColumn::firstListed() const
{
    if (m_model->rowCount() == 0)
        return std::nullopt;
    return m_model->note(0).id;
}

QList<Note> PeekListColumn::shownNotes() const
{
    return m_model->notes();
}

QString PeekListColumn::titleText() const
{
    return m_title->text();
}

QString PeekListColumn::countText() const
{
    return m_count->text();
}

QString PeekListColumn::emptyText() const
{
    // isHidden() tells whether the empty state itself was hidden. isVisible() would also be false
    // while the column is not on screen yet, and the text would be missed.
    return m_empty->isHidden() ? QString() : m_emptyText->text();
}

bool PeekListColumn::drop(const QStringList &payloads)
{
    // Without a target the result is false and the store is not touched.
    const std::optional<SidebarItem> target = BoardPeek::dropTarget(m_source);
    return target && m_context.store.handleDrop(payloads, *target);
}

void PeekListColumn::refreshChips()
{
    // Stays empty for every source but a folder, so the chips go and their box is hidden.
    QList<Folder> children;
    if (m_source.kind == PeekSource::Kind::List && m_source.item.kind == SidebarItem::Kind::Folder)
        children = m_context.store.subfolders(m_source.item.id);
    // Chips are reused by position and only the difference is made or dropped: 3 chips for 5
    // sub-folders gain 2, 5 chips for 3 lose the last 2.
    while (m_chips.size() < children.size()) {
        auto *chip = new BoardSubChip(m_context, m_actions, m_chipBox);
        m_chipFlow->addWidget(chip);
        m_chips.append(chip);
    }
    // A chip may go while a drop or a menu of its own is still running.
    while (m_chips.size() > children.size()) {
        BoardSubChip *chip = m_chips.takeLast();
        // Taken out of the layout at once, so that the flow closes up even if the chip itself
        // lives a little longer.
        m_chipFlow->removeWidget(chip);
        letGo(chip);
    }
    // Every chip is set again, as a reused one may have stood for another folder. The count
    // includes the notes of deeper folders.
    for (int i = 0; i < children.size(); ++i)
        m_chips[i]->setFolder(children[i], m_context.store.noteCountDeep(children[i].id));
    m_chipBox->setVisible(!children.isEmpty());
}

int PeekListColumn::unfilteredCount()
{
    // Counted once per change of the notes, not at every typed key.
    const Store &store = m_context.store;
    // The selection is part of the key because a blank note counts only while it is selected: the
    // same notes can give 40 with it selected and 39 without.
    if (m_total.notesStamp != store.notesStamp() || m_total.selected != store.selectedNoteID()) {
        m_total.count = m_unfiltered ? m_unfiltered->count(store, m_source)
                                     : BoardPeek::count(store, m_source);
        m_total.notesStamp = store.notesStamp();
        m_total.selected = store.selectedNoteID();
    }
    return m_total.count;
}

void PeekListColumn::refresh()
{
    // This pass covers whatever the timer was waiting for.
    m_coalesce->stop();
    const Store &store = m_context.store;
    const bool filtering = isFiltering();
    // Noted even if the search below does not finish, so that the next change of selection is
    // compared with the one this pass used.
    m_rowsSelected = store.selectedNoteID();
    std::optional<BoardPeek::PeekRows> rows;
    // With nothing to narrow, the kept rows are the answer. Otherwise they are still passed to
    // rowsWithin(), which can pick a query's hits from them.
    if (!filtering && m_unfiltered)
        rows = m_unfiltered->of(store, m_source);
    else
        rows = BoardPeek::rowsWithin(store, m_source, m_search->text(), m_filter,
                                     m_context.clock.now(), m_searchTurns->step(),
                                     m_model->roomForRows(), m_unfiltered);
    // A search through many notes takes a few turns: the rows shown stay
    // until it is done, and the window answers meanwhile.
    if (!m_searchTurns->answered(rows.has_value()))
        return;
    // Counts finished passes only: a turn of an unfinished search has returned above, and a patch
    // by notesUpdated() does not come here.
    ++m_rowPasses;
    m_model->setRows(std::move(*rows));
    refreshChips();
    showRows();
}

void PeekListColumn::drawRowsAhead()
{
    // The list is hidden when it has no rows, and then there is nothing to draw.
    if (m_list->isHidden())
        return;
    // A list not shown yet may not have laid out its items, and visualRect() below needs their
    // places.
    m_list->doItemsLayout();
    const QRect shown = m_list->viewport()->rect();
    if (shown.isEmpty())
        return;
    const qreal ratio = m_list->devicePixelRatioF();
    // Drawn at the screen's pixel ratio, since glyphs are prepared for the size they are drawn at:
    // a viewport of 300 by 600 at ratio 2 needs 600 by 1200 pixels.
    QImage scratch(shown.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(ratio);
    scratch.fill(Qt::transparent);
    QPainter painter(&scratch);
    // paint() is called here without the view, so the option the view would fill in is filled by
    // hand.
    QStyleOptionViewItem option;
    option.widget = m_list;
    option.state = QStyle::State_Enabled;
    option.font = m_list->font();
    option.palette = m_list->palette();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row);
        // Rows run from top to bottom, so the first one starting below the viewport ends the loop,
        // and rows scrolled off above are passed over.
        option.rect = m_list->visualRect(index);
        if (option.rect.top() > shown.bottom())
            break;
        if (option.rect.intersects(shown))
            m_delegate->paint(&painter, option, index);
    }
}

void PeekListColumn::notesUpdated(const NotesChange &change)
{
    // A few notes changed in place or added: only their rows are redone.
    // Anything else, or a change while a full refresh waits, is made anew.
    const bool few =
            (change.kind == NotesChange::Kind::Updated || change.kind == NotesChange::Kind::Added)
            && change.ids.size() <= 64;
    // updateRows() comes last because it changes the model: it is not tried when a full refresh is
    // due anyway. Chips force the full way, as only refreshChips() counts their notes again, and
    // so does a waiting search, whose rows on screen still answer an earlier text.
    if (!few || m_coalesce->isActive() || m_searchTurns->waiting() || !m_chips.isEmpty()
        || !m_model->updateRows(m_source, change.ids, m_search->text(), m_filter,
                                m_context.clock.now())) {
        scheduleRefresh();
        return;
    }
    // A patch can change the count, or empty or fill the list, so the texts and the empty state
    // follow.
    showRows();
}

void PeekListColumn::showRows()
{
    const Store &store = m_context.store;
    const bool filtering = isFiltering();
    const int shownCount = int(m_model->total());
    // The count without query and filter is asked for only when it is shown: 12 notes found among
    // 40 read "12 di 40 note", an unfiltered list just its own count.
    const int total = filtering ? unfilteredCount() : shownCount;
    m_title->setText(BoardPeek::title(store, m_source));
    m_title->setToolTip(m_title->text());
    m_count->setText(
            filtering ? tr("%1 di %2 note").arg(Counts::number(shownCount), Counts::number(total))
                      : Counts::notes(total));
    m_emptyText->setText(filtering ? tr("Nessuna nota trovata.") : tr("Ancora nessuna nota qui."));
    m_empty->setVisible(shownCount == 0);
    m_list->setVisible(shownCount > 0);
    // The empty state's icon depends on whether the list is filtered, so the colours are set after
    // each change of rows too.
    showColors();
}

void PeekListColumn::showColors()
{
    const Palette palette = PaletteEnvironment::of(this);
    const bool filtering = isFiltering();
    for (QLabel *label : {m_count, m_emptyText}) {
        // The label's own palette is copied and one role changed, which leaves its other colours
        // as they were.
        QPalette ink = label->palette();
        ink.setColor(QPalette::WindowText, palette.secondary);
        label->setPalette(ink);
    }
    QPalette ink = m_title->palette();
    ink.setColor(QPalette::WindowText, palette.text);
    m_title->setPalette(ink);
    QColor faded = palette.secondary;
    faded.setAlphaF(0.7);
    m_emptyIcon->setPixmap(
            Icons::icon(filtering ? QStringLiteral("magnifyingglass") : QStringLiteral("doc.text"),
                        faded, 22)
                    .pixmap(22, 22, QIcon::Normal));
    m_clear->setInk(palette.secondary);
    m_glass->setInk(palette.secondary);
    QColor line = palette.divider;
    line.setAlphaF(0.6);
    QColor field = palette.isDark ? palette.card : palette.paper;
    if (palette.isDark)
        field.setAlphaF(0.6);
    // HexArgb keeps the alpha, which the plain colour name would drop: at 0.6 the border is
    // written as #99 followed by its red, green and blue.
    const QString look =
            QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 9px; background: %2;"
                           " color: %3; padding: 0 4px; }")
                    .arg(line.name(QColor::HexArgb), field.name(QColor::HexArgb),
                         palette.text.name(QColor::HexArgb));
    // Setting a style sheet polishes the field again: only when it changed.
    if (m_search->styleSheet() != look)
        m_search->setStyleSheet(look);
}

void PeekListColumn::changeEvent(QEvent *event)
{
    // showColors() sets palettes on child widgets only, never on the column, so it does not lead
    // back here.
    QWidget::changeEvent(event);
    // The theme changed: the texts and the field set in their colours follow.
    if (event->type() == QEvent::PaletteChange)
        showColors();
}

void PeekListColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Palette palette = PaletteEnvironment::of(this);
    // The base is translucent and lets what lies behind the column show through. The drop tint
    // goes over it, not in its place.
    QColor base = palette.list;
    base.setAlphaF(palette.isDark ? 0.7 : 0.85);
    BandedFill::fillRect(painter, QRectF(rect()), base);
    if (m_targeted) {
        QColor tint = palette.accent;
        tint.setAlphaF(0.08);
        BandedFill::fillRect(painter, QRectF(rect()), tint);
    }
}
