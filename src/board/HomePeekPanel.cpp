#include "board/HomePeekPanel.h"
#include "appearance/KeyFocus.h"
#include "appearance/ReadingOrder.h"

#include "appearance/HiddenLayout.h"
#include "appearance/Icons.h"
#include "appearance/PaperViews.h"
#include "board/BoardFolderCard.h"
#include "board/BoardLooks.h"
#include "board/PeekCard.h"
#include "board/PeekListColumn.h"
#include "board/PeekModel.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

BoardButton::Look quietLook(const Palette &palette, qreal radius, bool filled)
{
    BoardButton::Look look;
    look.ink = palette.secondary;
    if (filled) {
        look.fill = palette.card;
        look.fill.setAlphaF(palette.isDark ? 0.6 : 0.5);
    }
    look.radius = radius;
    return look;
}

// Draws the first screen of each text shown in widget once, off screen:
// the fonts and glyphs its first paint needs are then loaded.
void drawPeekTextsAhead(QWidget *widget)
{
    const QList<QTextEdit *> texts = widget->findChildren<QTextEdit *>();
    for (QTextEdit *text : texts) {
        const QWidget *viewport = text->viewport();
        if (!text->isVisibleTo(widget) || viewport->size().isEmpty())
            continue;
        QImage scratch(viewport->size() * viewport->devicePixelRatioF(),
                       QImage::Format_ARGB32_Premultiplied);
        scratch.setDevicePixelRatio(viewport->devicePixelRatioF());
        scratch.fill(Qt::transparent);
        QPainter painter(&scratch);
        const QPoint scrolled(text->horizontalScrollBar()->value(),
                              text->verticalScrollBar()->value());
        painter.translate(-scrolled);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(viewport->rect().translated(scrolled));
        context.palette = text->palette();
        text->document()->documentLayout()->draw(&painter, context);
    }
}

QString capitalisedWords(const QString &text)
{
    QStringList words = text.split(QLatin1Char(' '));
    for (QString &word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

} // namespace

HomePeekPanel::HomePeekPanel(const BoardContext &context, const BoardServices &services,
                             Change change, QWidget *parent, BoardPeek::UnfilteredRows *unfiltered)
    : QWidget(parent)
    , m_context(context)
    , m_buildEditor(services.editor)
    , m_switchEditor(services.switchEditor)
    , m_change(std::move(change))
    , m_unfilteredRows(unfiltered)
{
    setAccessibleName(tr("Anteprima"));
    // Inside the panel, opening a note or a list stays in the panel.
    m_inner = context.actions;
    m_inner.openNote = [this](const QUuid &id) {
        select(id);
    };
    m_inner.openList = [this](const SidebarItem &item) {
        go(PeekSource::list(item));
    };
    m_inner.openTodos = [this] {
        go(PeekSource::todos());
    };

    m_card = new PeekCard(this);
    auto *card = new QVBoxLayout(m_card);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);
    auto *topBar = new QWidget(m_card);
    topBar->setFixedHeight(50);
    auto *top = new QHBoxLayout(topBar);
    top->setContentsMargins(12, 0, 12, 0);
    top->setSpacing(8);
    m_toggle = new BoardButton(
            QStringLiteral("sidebar.left"), {},
            [](const Palette &palette) { return quietLook(palette, 8, false); }, topBar);
    m_toggle->setMetrics(28, 0, 13, 13, QFont::Medium);
    m_toggle->setFixedSize(30, 28);
    connect(m_toggle, &QAbstractButton::clicked, this, [this] { setShowList(!showsList()); });
    top->addWidget(m_toggle);
    m_crumbRow = new QHBoxLayout;
    m_crumbRow->setSpacing(5);
    top->addLayout(m_crumbRow);
    top->addStretch(1);
    top->addSpacing(8);
    m_open = new BoardButton(
            QStringLiteral("arrow.up.left.and.arrow.down.right"), tr("Apri in Note"),
            [](const Palette &palette) { return quietLook(palette, 14, true); }, topBar);
    m_open->setMetrics(28, 10, 12, 12, QFont::Medium);
    m_open->setToolTip(tr("Apri nella pagina Note, con la barra laterale"));
    connect(m_open, &QAbstractButton::clicked, this, &HomePeekPanel::openInNotes);
    top->addWidget(m_open);
    m_close = new BoardButton(
            QStringLiteral("xmark"), {},
            [](const Palette &palette) { return quietLook(palette, 14, true); }, topBar);
    m_close->setMetrics(28, 0, 11.5, 12, QFont::Bold);
    m_close->setFixedSize(28, 28);
    m_close->setToolTip(tr("Chiudi (esc)"));
    m_close->setAccessibleName(tr("Chiudi"));
    connect(m_close, &QAbstractButton::clicked, this, &HomePeekPanel::close);
    top->addWidget(m_close);
    card->addWidget(topBar);
    card->addWidget(new PeekRule(Qt::Horizontal, m_card));

    m_body = new QHBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    m_columnRule = new PeekRule(Qt::Vertical, m_card);
    m_body->addWidget(m_columnRule);
    m_editorArea = new QWidget(m_card);
    m_editorLayout = new QVBoxLayout(m_editorArea);
    m_editorLayout->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(m_editorArea, 1);
    card->addLayout(m_body, 1);

    m_empty = new QWidget(m_editorArea);
    auto *empty = new QVBoxLayout(m_empty);
    empty->setSpacing(12);
    empty->addStretch(1);
    auto *icon = new QLabel(m_empty);
    icon->setObjectName(QStringLiteral("emptyIcon"));
    icon->setAlignment(Qt::AlignHCenter);
    empty->addWidget(icon);
    auto *text = new QLabel(tr("Scegli una nota dall'elenco"), m_empty);
    text->setObjectName(QStringLiteral("emptyText"));
    text->setFont(BoardLooks::font(14, QFont::Medium));
    text->setAlignment(Qt::AlignHCenter);
    empty->addWidget(text);
    auto *create = new QPushButton(tr("Nuova nota"), m_empty);
    create->setFont(BoardLooks::font(13, QFont::DemiBold));
    connect(create, &QPushButton::clicked, this,
            [this] { select(BoardPeek::newNote(m_context.store, m_peek.source)); });
    empty->addWidget(create, 0, Qt::AlignHCenter);
    empty->addStretch(1);
    m_editorLayout->addWidget(m_empty);

    // Escape reaches the panel from whatever inside it has the focus. The
    // panel is no stop of Tab itself, and its controls show the focus.
    setFocusPolicy(Qt::ClickFocus);
    KeyFocus::marksItself(this);
    // Beside the board, the panel covers just its card, which paints every
    // pixel of it; the backdrop is a layer below.
    if (parent) {
        m_backdrop = new PeekBackdrop(this, parent);
        m_backdrop->hide();
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // A panel kept for the next peek follows nothing: one standing ready
    // for a list is undone by whatever could change what it shows.
    Store &store = m_context.store;
    connect(&store, &Store::notesUpdated, this, [this] {
        if (m_shown && m_editorNote && !m_context.store.hasNote(*m_editorNote))
            rebuildEditor();
        // Beside a board in view, the list follows the notes by itself and
        // the editor is brought to its first note once the board is idle;
        // behind another page, where notes are written, nothing follows.
        if (m_prepared && !m_shown && parentWidget() && parentWidget()->isVisible()) {
            if (!std::exchange(m_preparedNoteStale, true))
                Q_EMIT preparationWanted();
            return;
        }
        dropPreparation();
    });
    for (const auto changed : {&Store::foldersChanged, &Store::sectionsChanged})
        connect(&store, changed, this, [this] {
            if (m_shown)
                rebuildCrumbs();
            dropPreparation();
        });
    connect(&store, &Store::selectedNoteIDChanged, this, &HomePeekPanel::dropPreparation);
}

bool HomePeekPanel::showsList() const
{
    return m_context.settings.boolValue(showListKey, true);
}

void HomePeekPanel::setShowList(bool show)
{
    m_context.settings.setBool(showListKey, show);
    if (m_column)
        m_column->setVisible(show);
    m_columnRule->setVisible(show);
    m_toggle->setSymbol(show ? QStringLiteral("sidebar.left")
                             : QStringLiteral("sidebar.squares.left"));
    m_toggle->setToolTip(show ? tr("Nascondi l'elenco") : tr("Mostra l'elenco"));
    m_toggle->setAccessibleName(m_toggle->toolTip());
}

void HomePeekPanel::setPeek(const HomePeek &peek)
{
    const bool first = !m_shown;
    const bool sourceChanged = first || peek.source != m_peek.source;
    // A panel standing ready for this list has its column and breadcrumbs,
    // and its editor shows the note chosen below.
    const bool ready = first && !peek.noteID && m_prepared == peek.source;
    const bool notesChanged = std::exchange(m_preparedNoteStale, false);
    m_preparedEditorWaits = false;
    m_prepared.reset();
    m_shown = true;
    m_peek = peek;
    if (sourceChanged && !ready) {
        rebuildColumn();
        rebuildCrumbs();
    } else if (ready && notesChanged) {
        // The list may still wait to follow the last change.
        m_column->refresh();
    }
    if (first)
        setShowList(showsList());
    if (m_column) {
        m_column->setFollowsBoardSearch(true);
        m_column->setSelected(peek.noteID);
    }
    // A new list with no note chosen selects its first one: the editor
    // shows that note straight away, not the empty state before it.
    if (sourceChanged && !peek.noteID) {
        if (const std::optional<QUuid> chosen = firstToSelect()) {
            select(*chosen);
            return;
        }
    }
    if (first || peek.noteID != m_editorNote
        || (m_editorNote && !m_editor && m_context.store.note(*m_editorNote)))
        rebuildEditor();
}

void HomePeekPanel::park()
{
    if (!m_shown)
        return;
    m_shown = false;
    m_peek = HomePeek{};
    if (m_column) {
        m_column->hide();
        m_column->deleteLater(); // it may be the sender of the close
        m_column = nullptr;
    }
    rebuildEditor();
}

bool HomePeekPanel::prepareOpening(const PeekSource &source)
{
    if (m_shown)
        return false;
    if (m_prepared != source) {
        m_peek = HomePeek{source, std::nullopt};
        rebuildColumn();
        rebuildCrumbs();
        setShowList(showsList());
        m_prepared = source;
        m_preparedNoteStale = false;
        // Building the list and showing a note in the editor are each a
        // large share of a step: the editor follows on the next call.
        m_preparedEditorWaits = true;
        m_drawnAhead = AheadPart::Done;
        return true;
    }
    const bool editorWaits = std::exchange(m_preparedEditorWaits, false);
    if (!std::exchange(m_preparedNoteStale, false) && !editorWaits)
        return false;
    // The editor takes the note opening would choose, which the store is
    // told of only when the panel opens; once ready, it follows the list's
    // first note as the list follows the notes.
    const std::optional<QUuid> first = firstToSelect();
    if (editorWaits || first != m_editorNote) {
        m_peek.noteID = first;
        rebuildEditor();
        m_peek.noteID.reset();
    }
    m_drawnAhead = AheadPart::Layout;
    return false;
}

bool HomePeekPanel::drawAheadPart()
{
    // Shown at the size it has now, it finds its layout done, its rows'
    // texts laid out and the glyphs of its rows and its note loaded.
    if (m_shown || !m_prepared)
        m_drawnAhead = AheadPart::Done;
    switch (m_drawnAhead) {
    case AheadPart::Layout:
        HiddenLayout::settle(this);
        m_drawnAhead = AheadPart::Rows;
        return true;
    case AheadPart::Rows:
        if (m_column && m_column->isVisibleTo(this))
            m_column->drawRowsAhead();
        m_drawnAhead = AheadPart::Texts;
        return true;
    case AheadPart::Texts:
        if (m_editorShowsNote)
            drawPeekTextsAhead(m_editor);
        m_drawnAhead = AheadPart::Done;
        return false;
    case AheadPart::Done:
        return false;
    }
    return false;
}

void HomePeekPanel::dropPreparation()
{
    if (m_shown || !m_prepared)
        return;
    m_prepared.reset();
    m_preparedNoteStale = false;
    m_preparedEditorWaits = false;
    m_peek = HomePeek{};
    if (m_column) {
        // It may be hearing the same notice: it goes once the event loop
        // turns, and hears no other meanwhile (a search typed in one go
        // would have it search every note on each key).
        QObject::disconnect(&m_context.store, nullptr, m_column, nullptr);
        m_column->hide();
        m_column->deleteLater();
        m_column = nullptr;
    }
    rebuildEditor();
    Q_EMIT preparationWanted();
}

void HomePeekPanel::prepareEditor()
{
    if (m_editor || !m_buildEditor)
        return;
    m_editor = m_buildEditor(
            QUuid(), [this](const QUuid &id) { select(id); }, m_editorArea);
    if (!m_editor)
        return;
    m_editor->hide();
    m_editorLayout->addWidget(m_editor);
}

void HomePeekPanel::prepareBackdrop(int width)
{
    if (m_backdrop)
        static_cast<PeekBackdrop *>(m_backdrop.data())->prepare(width);
}

void HomePeekPanel::prepareRows(const PeekSource &source)
{
    if (!m_unfilteredRows)
        return;
    const Store &store = m_context.store;
    const PeekNoteRow measures(m_context, nullptr, &m_previewLines);
    for (const QUuid &id : m_unfilteredRows->firstIDs(store, source, BoardPeek::pageRows)) {
        if (const Note *note = store.findNote(id))
            measures.prepare(*note);
    }
}

void HomePeekPanel::apply(const HomePeek &next)
{
    setPeek(next);
    // Showing it may have moved on (a new list selects its first note): the
    // board hears where the panel ended up.
    if (m_change)
        m_change(m_peek);
}

void HomePeekPanel::select(const QUuid &id)
{
    HomePeek next = m_peek;
    next.noteID = id;
    m_context.store.setSelectedNoteID(id);
    if (!BoardPeek::lists(m_context.store, next.source, id))
        next.source = BoardPeek::sourceFor(m_context.store, id);
    apply(next);
}

void HomePeekPanel::autoSelect()
{
    if (m_peek.noteID)
        return;
    if (const std::optional<QUuid> first = firstToSelect())
        select(*first);
}

std::optional<QUuid> HomePeekPanel::firstToSelect() const
{
    // The list shown already knows its first note.
    return m_column && m_column->source() == m_peek.source && !m_column->isFiltering()
                   ? m_column->firstListed()
                   : BoardPeek::first(m_context.store, m_peek.source);
}

void HomePeekPanel::go(const PeekSource &source)
{
    apply(HomePeek{source, std::nullopt});
}

void HomePeekPanel::close()
{
    if (m_peek.noteID) {
        const std::optional<Note> note = m_context.store.note(*m_peek.noteID);
        if (note && note->isBlank())
            m_context.store.setSelectedNoteID(std::nullopt);
    }
    if (m_change)
        m_change(std::nullopt);
}

void HomePeekPanel::openInNotes()
{
    const HomePeek kept = m_peek;
    const BoardActions outer = m_context.actions;
    close();
    if (kept.noteID) {
        if (outer.openNote)
            outer.openNote(*kept.noteID);
    } else if (kept.source.kind == PeekSource::Kind::Todos) {
        if (outer.openTodos)
            outer.openTodos();
    } else if (outer.openList) {
        outer.openList(kept.source.item);
    }
}

void HomePeekPanel::rebuildColumn()
{
    // The old column may be the sender of the change (a chip, a row), so it
    // goes once the event is over.
    if (m_column) {
        m_column->hide();
        m_column->deleteLater();
    }
    m_column = new PeekListColumn(
            m_context, m_peek.source, m_inner, [this](const QUuid &id) { select(id); }, m_card,
            m_unfilteredRows, &m_previewLines);
    // Made ahead, it keeps the empty field a list made at opening starts
    // with, whatever is typed into the board's search meanwhile.
    m_column->setFollowsBoardSearch(m_shown);
    m_body->insertWidget(0, m_column);
    m_column->setVisible(showsList());
}

void HomePeekPanel::rebuildEditor()
{
    m_editorNote = m_peek.noteID;
    const bool found = m_peek.noteID && m_context.store.hasNote(*m_peek.noteID);
    // The editor there is shows the note, or no note while none is found;
    // one that cannot is replaced.
    if (!switchEditor(found ? *m_peek.noteID : QUuid())) {
        dropEditor();
        if (found && m_buildEditor) {
            m_editor = m_buildEditor(
                    *m_peek.noteID, [this](const QUuid &id) { select(id); }, m_editorArea);
            if (m_editor)
                m_editorLayout->addWidget(m_editor);
        }
    }
    m_editorShowsNote = found && m_editor;
    if (m_editor)
        m_editor->setVisible(m_editorShowsNote);
    m_empty->setVisible(!m_editorShowsNote);
    if (!m_editorShowsNote)
        showEmptyColors();
}

void HomePeekPanel::showEmptyColors()
{
    // The empty state takes the current colours when it shows.
    const Palette palette = PaletteEnvironment::of(this);
    if (auto *icon = m_empty->findChild<QLabel *>(QStringLiteral("emptyIcon"))) {
        QColor faded = palette.secondary;
        faded.setAlphaF(0.7);
        icon->setPixmap(Icons::icon(QStringLiteral("doc.text"), faded, 34).pixmap(40, 40));
    }
    if (auto *text = m_empty->findChild<QLabel *>(QStringLiteral("emptyText"))) {
        QPalette ink = text->palette();
        ink.setColor(QPalette::WindowText, palette.secondary);
        text->setPalette(ink);
    }
}

bool HomePeekPanel::switchEditor(const QUuid &noteID)
{
    return m_editor && m_switchEditor && m_switchEditor(m_editor, noteID);
}

void HomePeekPanel::dropEditor()
{
    if (m_editor) {
        m_editor->hide();
        m_editor->deleteLater(); // a followed link comes from inside it
    }
    m_editor = nullptr;
}

QColor HomePeekPanel::crumbColor() const
{
    const Palette palette = PaletteEnvironment::of(this);
    const PeekSource &source = m_peek.source;
    if (source.kind == PeekSource::Kind::Todos)
        return QColor(78, 154, 142);
    switch (source.item.kind) {
    case SidebarItem::Kind::Folder:
        if (const std::optional<Folder> folder = m_context.store.folder(source.item.id))
            return BoardFolders::color(palette, *folder);
        break;
    case SidebarItem::Kind::Pinned:
        return QColor(217, 154, 62);
    case SidebarItem::Kind::Unfiled:
        return QColor(91, 141, 184);
    default:
        break;
    }
    return palette.accent;
}

QStringList HomePeekPanel::crumbTitles() const
{
    return m_crumbTitles;
}

void HomePeekPanel::rebuildCrumbs()
{
    while (QLayoutItem *item = m_crumbRow->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater(); // a crumb may be the sender
        }
        delete item;
    }
    m_crumbButtons.clear();
    m_crumbTitles.clear();
    const Palette palette = PaletteEnvironment::of(this);
    const Store &store = m_context.store;
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("crumbIcon"));
    icon->setPixmap(Icons::icon(BoardPeek::symbol(m_peek.source), crumbColor(), 15).pixmap(15, 15));
    m_crumbRow->addWidget(icon);
    const auto chevron = [&] {
        auto *mark = new QLabel(this);
        QColor faded = palette.secondary;
        faded.setAlphaF(0.6);
        mark->setPixmap(Icons::icon(QStringLiteral("chevron.right"), faded, 9).pixmap(9, 9));
        m_crumbRow->addWidget(mark);
    };
    const auto crumb = [&](const QString &title, bool last, std::function<void()> action) {
        auto *button = new BoardButton(
                {}, title,
                [last](const Palette &p) {
                    BoardButton::Look look;
                    look.ink = last ? p.text : p.secondary;
                    return look;
                },
                this);
        button->setMetrics(24, 4, 0, 13, last ? QFont::DemiBold : QFont::Normal);
        if (!last)
            connect(button, &QAbstractButton::clicked, this, std::move(action));
        else
            button->setCursor(Qt::ArrowCursor);
        m_crumbRow->addWidget(button);
        m_crumbButtons.append(button);
        m_crumbTitles.append(title);
    };
    const PeekSource &source = m_peek.source;
    if (source.kind == PeekSource::Kind::List && source.item.kind == SidebarItem::Kind::Folder) {
        const QList<Folder> path = store.folderPath(source.item.id);
        const QUuid top = path.isEmpty() ? source.item.id : path.first().id;
        if (const std::optional<QUuid> sectionID = store.sectionID(top))
            if (const std::optional<Notebook> section = store.section(*sectionID)) {
                crumb(capitalisedWords(section->name), false,
                      [this, id = section->id] { go(PeekSource::list(SidebarItem::section(id))); });
                chevron();
            }
        for (int i = 0; i < path.size(); ++i) {
            const bool last = i == path.size() - 1;
            crumb(path[i].name, last,
                  [this, id = path[i].id] { go(PeekSource::list(SidebarItem::folder(id))); });
            if (!last)
                chevron();
        }
    } else {
        crumb(BoardPeek::title(store, source), true, {});
    }
}

QRect HomePeekPanel::cardGeometry() const
{
    return cardIn(size(), minimumCardHeight);
}

QRect HomePeekPanel::cardIn(QSize area, int minimumHeight)
{
    const int w = std::max(std::min(area.width() - 56, 1360), 560);
    const int h = std::max(area.height() - 40, minimumHeight);
    return QRect((area.width() - w) / 2, (area.height() - h) / 2, w, h);
}

void HomePeekPanel::placeCard()
{
    const QRect card = cardGeometry();
    m_card->setGeometry(card);
    if (m_backdrop) {
        setMask(PeekCard::shape(card.size()).translated(card.topLeft()));
        m_backdrop->setGeometry(geometry());
    }
}

HomePeekPanel::~HomePeekPanel()
{
    delete m_backdrop;
}

QWidget *HomePeekPanel::backdrop() const
{
    return m_backdrop;
}

bool HomePeekPanel::event(QEvent *event)
{
    if (event->type() == QEvent::ShowToParent) {
        QWidget *focus = QApplication::focusWidget();
        m_returnFocus = focus && !isAncestorOf(focus) ? focus : nullptr;
    } else if (event->type() == QEvent::HideToParent && m_returnFocus) {
        // Once the hiding is over, which moves the focus along on its own.
        QTimer::singleShot(0, m_returnFocus, [back = m_returnFocus] {
            if (back && back->isVisible() && back->isEnabled())
                back->setFocus(Qt::OtherFocusReason);
        });
        m_returnFocus = nullptr;
    }
    if (m_backdrop) {
        switch (event->type()) {
        case QEvent::ShowToParent:
            m_backdrop->setGeometry(geometry());
            m_backdrop->show();
            m_backdrop->stackUnder(this);
            break;
        case QEvent::HideToParent:
            m_backdrop->hide();
            break;
        case QEvent::Move:
            m_backdrop->setGeometry(geometry());
            break;
        case QEvent::ZOrderChange:
            m_backdrop->stackUnder(this);
            break;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void HomePeekPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Standing ready, the panel keeps what it made: the list follows the
    // palette by itself, the breadcrumbs and the empty state take their
    // colours as they are made.
    if (event->type() == QEvent::PaletteChange && !m_shown && m_prepared) {
        rebuildCrumbs();
        if (!m_editorShowsNote)
            showEmptyColors();
    }
}

void HomePeekPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void HomePeekPanel::paintEvent(QPaintEvent *)
{
    // With a backdrop layer, the card covers all the panel shows.
    if (m_backdrop)
        return;
    QPainter painter(this);
    paintBackdrop(painter, QRectF(rect()), PaletteEnvironment::of(this).isDark);
}

void HomePeekPanel::paintBackdrop(QPainter &painter, const QRectF &area, bool dark,
                                  int minimumHeight)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, QColor(0, 0, 0, qRound(255 * (dark ? 0.42 : 0.2))));
    // The card's deep soft shadow, in widening layers.
    const QRectF card =
            QRectF(cardIn(area.size().toSize(), minimumHeight)).translated(area.topLeft());
    const QRectF under = card.translated(0, 18);
    const qreal total = dark ? 0.55 : 0.22;
    constexpr int layers = 8;
    painter.setPen(Qt::NoPen);
    for (int i = layers; i >= 1; --i) {
        const qreal spread = 40.0 * i / layers - 20;
        painter.setBrush(QColor(0, 0, 0, qRound(255 * total / layers)));
        painter.drawRoundedRect(under.adjusted(-spread, -spread, spread, spread),
                                std::max<qreal>(22 + spread, 4), std::max<qreal>(22 + spread, 4));
    }
    painter.restore();
}

void HomePeekPanel::mousePressEvent(QMouseEvent *event)
{
    // A click on the backdrop closes the panel.
    if (!cardGeometry().contains(event->position().toPoint()))
        close();
}

bool HomePeekPanel::focusNextPrevChild(bool next)
{
    return ReadingOrder::moveWithin(this, next) || QWidget::focusNextPrevChild(next);
}

void HomePeekPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
