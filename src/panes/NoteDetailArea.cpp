/*
 * Shows one pane, or two with a divider between them, and keeps them in step with the store. Store
 * and library signals end in scheduleRefresh, which queues a single refresh; that works out a key
 * for each pane, and the pane's Frame reuses, revives or builds the view for it. Drags arrive by
 * three ways, the area itself, the catcher laid over it and the relay of the text editors, and
 * meet in dragMovedTo and dropItem. Dropping or clicking only changes the store, whose signals
 * then bring the panes up to date.
 */
#include "panes/NoteDetailArea.h"

#include "appearance/KeyRegions.h"
#include "appearance/Theme.h"
#include "canvas/CanvaLibrary.h"
#include "model/DragMime.h"
#include "panes/PaneActions.h"
#include "panes/PaneDivider.h"
#include "panes/PaneDropPreview.h"
#include "panes/PaneHeader.h"
#include "panes/PanePicker.h"
#include "pdf/PDFImportCommand.h"
#include "pdf/PDFLibrary.h"
#include "platform/Settings.h"
#include "richtext/PaneDragRelay.h"
#include "store/SplitSettings.h"
#include "store/Store.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

const QString pickerKey = QStringLiteral("picker");
const QString emptyKey = QStringLiteral("empty");

// The kind of view that shows a key, for the kinds a pane keeps while it
// shows something else: a note's editor and the welcome screen, which the
// pane goes back to often and which cost the most to build.
QString keptKind(const QString &key)
{
    if (key == emptyKey)
        return key;
    // An empty kind means that the view is deleted when it makes way, as happens to PDF readers,
    // canvas editors and the picker.
    const std::optional<PaneItem> item = PaneItem::parse(key);
    return item && item->kind == PaneItem::Kind::Note ? QStringLiteral("note") : QString();
}

// The 2-point bar along the top of the active pane.
class AccentBar : public QWidget
{
public:
    explicit AccentBar(QWidget *parent)
        : QWidget(parent)
    {
        // The bar lies over the top of the header, so clicks there have to pass through to it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), PaletteEnvironment::of(this).accent);
    }
};

// Takes every drag over the area while the note list drags a note, so an
// editor's fields underneath never take it as text.
class DragCatcher : public QWidget
{
public:
    // Starts hidden, and updateCatcher shows it for as long as the store has a dragged item. Other
    // drags, such as files from outside, don't meet it.
    explicit DragCatcher(NoteDetailArea *area)
        : QWidget(area)
        , m_area(area)
    {
        setAcceptDrops(true);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

protected:
    // A drag has to be accepted on entering, or Qt sends no moves and no drop; the same test and
    // preview serve for both.
    void dragEnterEvent(QDragEnterEvent *event) override { dragMoveEvent(event); }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (!m_area->acceptsDrag(event->mimeData()))
            return event->ignore();
        // The zones are measured over the whole area, so the point is turned into its coordinates
        // first.
        m_area->dragMovedTo(mapTo(m_area, event->position().toPoint()));
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
    void dragLeaveEvent(QDragLeaveEvent *) override { m_area->dragLeft(); }
    void dropEvent(QDropEvent *event) override
    {
        if (m_area->dropData(event->mimeData(), mapTo(m_area, event->position().toPoint()))) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        }
    }

private:
    NoteDetailArea *m_area;
};

} // namespace

// One pane: its header over its content, with the accent bar of the active
// pane along the top. In the single view only the content shows.
class NoteDetailArea::Frame : public QWidget
{
public:
    Frame(const PaneContext &context, int pane, QWidget *parent)
        : QWidget(parent)
        , m_header(new PaneHeader(context, pane, this))
        , m_bar(new AccentBar(this))
        , m_layout(new QVBoxLayout(this))
    {
        setAccessibleName(pane == 0 ? tr("Primo riquadro") : tr("Secondo riquadro"));
        // F6 comes to each pane, to its editor's body or to its picker.
        KeyRegions::mark(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
        m_layout->addWidget(m_header);
    }

    PaneHeader *header() const { return m_header; }
    QWidget *content() const { return m_content; }
    const QString &key() const { return m_key; }

    void setChrome(bool shown, bool active)
    {
        m_header->setVisible(shown);
        m_bar->setVisible(shown && active);
        // Views are built later than the bar and would otherwise cover it.
        m_bar->raise();
    }

    // Replaces the content when it shows something else, unless the content
    // can show the new item itself. An editor or a welcome screen put away
    // waits hidden and shows the next item of its kind.
    void
    showContent(const QString &key, const std::function<QWidget *(QWidget *)> &build,
                const std::function<bool(QWidget *, const QString &, const QString &)> &retarget)
    {
        // The cheapest way comes first: keep the view, let it switch to the new item, take back a
        // kept one, build a new one. From note A to a PDF the editor is hidden and kept; going on
        // to note B deletes the reader and switches the kept editor from A to B.
        if (key == m_key && m_content)
            return;
        if (m_content && retarget(m_content, m_key, key)) {
            m_key = key;
            m_content->setObjectName(key);
            return;
        }
        // Has to run before the key changes, because putAway files the view under the kind and the
        // key it has shown until now.
        if (m_content)
            putAway(); // the old view may be the one whose action led here
        m_key = key;
        // A kept view never left the layout, where a hidden widget takes no room, so only a newly
        // built one is added to it.
        m_content = takeKept(key, retarget);
        if (!m_content) {
            m_content = build(this);
            m_layout->addWidget(m_content, 1);
        }
        m_content->show();
        m_bar->raise();
    }

    // Lets go of the content while the pane is not shown.
    void clearContent()
    {
        // Deletion waits for the event loop, as the call may come from an action of the view
        // itself. The kept views go as well, and the empty key makes the next showContent start
        // afresh.
        if (m_content) {
            m_content->hide();
            m_content->deleteLater();
        }
        for (const Kept &kept : std::as_const(m_kept)) {
            if (kept.view)
                kept.view->deleteLater();
        }
        m_kept.clear();
        m_key.clear();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        m_bar->setGeometry(0, 0, width(), 2);
    }

private:
    struct Kept
    {
        // Empties by itself if the view is deleted elsewhere, so a kept entry may hold no view.
        QPointer<QWidget> view;
        QString key;
    };

    void putAway()
    {
        m_content->hide();
        const QString kind = keptKind(m_key);
        if (kind.isEmpty()) {
            m_content->deleteLater();
            return;
        }
        const Kept before = m_kept.value(kind);
        // One view is kept for each kind; an older one would otherwise stay hidden in the layout.
        if (before.view)
            before.view->deleteLater();
        m_kept.insert(kind, {m_content, m_key});
    }

    // The kept view of key's kind, made to show key; nothing when there is
    // none or it cannot.
    QWidget *
    takeKept(const QString &key,
             const std::function<bool(QWidget *, const QString &, const QString &)> &retarget)
    {
        // Taking the entry out leaves the view with one owner, either the content or the kept
        // ones. Nothing is ever stored under an empty kind, so the other kinds find no view here.
        const Kept kept = m_kept.take(keptKind(key));
        if (!kept.view)
            return nullptr;
        // The welcome screen comes back this way: retarget switches notes only and would refuse
        // it. An editor whose note is unchanged is spared the switch too.
        if (kept.key == key)
            return kept.view;
        if (!retarget(kept.view, kept.key, key)) {
            kept.view->deleteLater();
            return nullptr;
        }
        kept.view->setObjectName(key);
        return kept.view;
    }

    PaneHeader *m_header;
    AccentBar *m_bar;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_content;
    QString m_key;
    QHash<QString, Kept> m_kept; // by kind
};

NoteDetailArea::NoteDetailArea(const PaneContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_ratio(SplitSettings::dividerRatio(context.settings.value(SplitSettings::ratioKey)))
    , m_divider(new PaneDivider(this))
    , m_catcher(new DragCatcher(this))
    , m_preview(new PaneDropPreview(this))
    , m_ratioMotion(new QVariantAnimation(this))
{
    setAcceptDrops(true);
    setAccessibleName(tr("Dettaglio"));
    for (int pane = 0; pane < 2; ++pane)
        m_frames[pane] = new Frame(m_context, pane, this);
    m_divider->hide();
    // The preview goes above the catcher, so that the drop zone is seen while the catcher takes
    // the drag.
    m_catcher->raise();
    m_preview->raise();

    connect(m_divider, &PaneDivider::dragged, this, &NoteDetailArea::dividerDragged);
    connect(m_divider, &PaneDivider::dragEnded, this, &NoteDetailArea::dividerReleased);
    connect(m_divider, &PaneDivider::doubleClicked, this, &NoteDetailArea::dividerReset);
    // Only the reset of the divider runs this motion; each step moves the real ratio, so a drag
    // that interrupts it goes on from where the divider stands.
    connect(m_ratioMotion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_ratio = value.toDouble();
        relayout();
    });

    Store &store = m_context.store;
    for (auto signal :
         {&Store::splitOpenChanged, &Store::splitItemChanged, &Store::primaryItemChanged,
          &Store::splitStackedChanged, &Store::splitSwappedChanged, &Store::activePaneChanged,
          &Store::selectedNoteIDChanged})
        connect(&store, signal, this, &NoteDetailArea::scheduleRefresh);
    // A note edited in place keeps its editor; one that came or went may
    // change what a pane can show.
    connect(&store, &Store::notesUpdated, this, [this](const NotesChange &change) {
        if (change.kind != NotesChange::Kind::Updated)
            scheduleRefresh();
    });
    // The keys go with the highlight to the other pane.
    connect(&store, &Store::activePaneChanged, this, [this] {
        const int active = m_context.store.activePane();
        // Only noted here: the refresh queued by the same signal moves the focus once the panes
        // are up to date. Keys that are outside both panes, in the note list for instance, stay
        // where they are.
        if (active >= 0 && active < 2
            && m_frames[1 - active]->isAncestorOf(QApplication::focusWidget()))
            m_focusPane = active;
    });
    connect(&store, &Store::draggingItemChanged, this, &NoteDetailArea::updateCatcher);
    PDFLibrary &pdfs = m_context.pdfs();
    connect(&pdfs, &PDFLibrary::itemsReset, this, &NoteDetailArea::scheduleRefresh);
    connect(&pdfs, &PDFLibrary::itemInserted, this, &NoteDetailArea::scheduleRefresh);
    connect(&pdfs, &PDFLibrary::itemRemoved, this, &NoteDetailArea::scheduleRefresh);
    CanvaLibrary &canva = m_context.canva();
    connect(&canva, &CanvaLibrary::docsReset, this, &NoteDetailArea::scheduleRefresh);
    connect(&canva, &CanvaLibrary::docInserted, this, &NoteDetailArea::scheduleRefresh);
    connect(&canva, &CanvaLibrary::docRemoved, this, &NoteDetailArea::scheduleRefresh);
    // The relay is shared by all windows, so handleTextViewDrag has to sort out the drags of this
    // one.
    connect(&PaneDragRelay::instance(), &PaneDragRelay::paneDrag, this,
            &NoteDetailArea::handleTextViewDrag);
    // In a window already on screen this only leaves a mark, since the area itself isn't visible
    // yet, and showEvent fills the panes. Before the window is shown it fills them at once.
    refresh();
    updateCatcher();
}

NoteDetailArea::~NoteDetailArea()
{
    if (m_monitoring)
        qApp->removeEventFilter(this);
}

int NoteDetailArea::firstSlotLength(int total, double ratio)
{
    // The lower bound is applied last and so wins: in an area shorter than twice minSlot the first
    // slot still gets minSlot and the second what is left. With 1.5 times minSlot, the first takes
    // two thirds.
    return qMax(qMin(int(total * ratio), total - minSlot), minSlot);
}

QWidget *NoteDetailArea::paneFrame(int pane) const
{
    return m_frames.at(pane);
}

PaneHeader *NoteDetailArea::header(int pane) const
{
    return m_frames.at(pane)->header();
}

QWidget *NoteDetailArea::content(int pane) const
{
    return m_frames.at(pane)->content();
}

void NoteDetailArea::scheduleRefresh()
{
    // A change made inside an animated transaction shows with its motion.
    if (const std::optional<Motion> motion = Animation::Transaction::current())
        m_motion = motion;
    // Where the keys are as the change comes, before a view making way
    // hands them elsewhere.
    for (int pane = 0; pane < 2; ++pane) {
        // Noted at each call, even when a refresh is already queued, because by the time it runs
        // the focus may have moved. With no focus widget isAncestorOf is false and the last note
        // stands.
        if (m_frames[pane] && m_frames[pane]->isAncestorOf(QApplication::focusWidget()))
            m_keysIn = pane;
    }
    // An operation sets several values in a row: the panes follow once it
    // is done, and never delete the view whose action is still running.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(this, &NoteDetailArea::refresh, Qt::QueuedConnection);
}

void NoteDetailArea::refreshNow()
{
    // Runs at once for callers that can't wait for the event loop. A refresh already queued still
    // comes later and leaves alone the views whose keys are unchanged.
    refresh();
}

QString NoteDetailArea::shownKey(int pane) const
{
    const Store &store = m_context.store;
    const bool single = !store.splitOpen();
    // The second pane goes by the split item alone; one that is unset or no longer exists leaves
    // the picker.
    if (pane == 1) {
        const std::optional<PaneItem> item = store.splitItem();
        return item && m_context.exists(*item) ? item->raw() : pickerKey;
    }
    const std::optional<PaneItem> primary = store.primaryItem();
    // The primary item counts only in the split, and only when it isn't a note; notes in the first
    // pane follow the selection. With a PDF as primary item the split shows the PDF, while closing
    // the split brings back the selected note or, without one, the welcome screen.
    if (!single && primary && primary->kind != PaneItem::Kind::Note)
        return m_context.exists(*primary) ? primary->raw() : pickerKey;
    const std::optional<QUuid> selected = store.selectedNoteID();
    if (selected && store.note(*selected))
        return PaneItem::note(*selected).raw();
    return single ? emptyKey : pickerKey;
}

QWidget *NoteDetailArea::build(const QString &key, int pane, QWidget *parent) const
{
    const PaneViews &views = m_context.views;
    if (key == emptyKey && views.emptyDetail)
        return views.emptyDetail(parent);
    const std::optional<PaneItem> item = PaneItem::parse(key);
    // The picker has no case of its own: its key is no item, so it ends up here.
    if (!item)
        return new PanePicker(m_context, pane, parent);
    QWidget *view = nullptr;
    switch (item->kind) {
    case PaneItem::Kind::Note:
        if (views.editor) {
            // Left empty for the first pane, which tells the editor to follow links by itself.
            PaneViews::OpenNote followed;
            // A link followed in the second pane replaces that pane's note;
            // in the first it goes the editor's own way, to the selection.
            if (pane == 1) {
                Store *store = &m_context.store;
                followed = [store](const QUuid &id) {
                    store->setSplitItem(PaneItem::note(id));
                };
            }
            view = views.editor(item->id, followed, parent);
        }
        break;
    case PaneItem::Kind::Pdf:
        if (views.pdfReader)
            view = views.pdfReader(item->id, parent);
        break;
    case PaneItem::Kind::Canva:
        if (views.canvaEditor)
            view = views.canvaEditor(item->id, parent);
        break;
    }
    // Without a view for this kind the pane shows the item's title, so build never returns null.
    if (!view) {
        auto *label = new QLabel(m_context.title(item), parent);
        label->setAlignment(Qt::AlignCenter);
        view = label;
    }
    view->setObjectName(key);
    return view;
}

// A note's editor shows the next note itself rather than make way for a
// new editor.
bool NoteDetailArea::retarget(QWidget *content, const QString &from, const QString &to) const
{
    const std::optional<PaneItem> before = PaneItem::parse(from);
    const std::optional<PaneItem> after = PaneItem::parse(to);
    // False is no error: it sends showContent on to a kept view or a new one. Both keys have to be
    // notes, as a reader or a canvas can't be switched.
    if (!before || !after || before->kind != PaneItem::Kind::Note
        || after->kind != PaneItem::Kind::Note || !m_context.views.switchEditorNote)
        return false;
    return m_context.views.switchEditorNote(content, after->id);
}

void NoteDetailArea::refresh()
{
    // Cleared before anything else, so that a change made while the views are being built queues a
    // further refresh instead of being lost.
    m_refreshPending = false;
    // The motion and the place of the keys belong to the changes gathered so far. They are taken
    // out even if the refresh is put off below, so that a later one doesn't animate or move the
    // focus for old reasons.
    const std::optional<Motion> motion = std::exchange(m_motion, std::nullopt);
    const std::optional<int> keysIn = std::exchange(m_keysIn, std::nullopt);
    // On a page put away in a shown window the panes catch up once the page
    // is shown again: what they would show meanwhile nobody sees.
    m_refreshWhenShown = !isVisible() && window()->isVisible();
    if (m_refreshWhenShown)
        return;
    const Store &store = m_context.store;
    const bool open = store.splitOpen();
    // A closed second pane has an empty key, the same that clearContent leaves behind. Opening or
    // closing the split therefore counts as a change, while swapping or stacking the panes alone
    // doesn't and gets no cross-fade.
    const std::array<QString, 2> keys{shownKey(0), open ? shownKey(1) : QString()};
    const bool changes = m_frames[0]->key() != keys[0] || m_frames[1]->key() != keys[1];
    // Called while the old views are still in place, as showContent replaces them further down.
    if (motion && changes && isVisible())
        Animation::crossFade(this, *motion);

    // A closed pane keeps no views, not even hidden ones, so opening the split again builds them
    // anew.
    if (!open)
        m_frames[1]->clearContent();
    for (int pane = 0; pane < 2; ++pane) {
        if (pane == 1 && !open)
            continue;
        // A pane whose view makes way for another keeps the keys in it:
        // they wait on the pane meanwhile, rather than run on to the next
        // control of the window as the old view goes.
        if (keysIn == pane && m_frames[pane]->key() != keys[pane]) {
            m_focusPane = pane;
            if (m_frames[pane]->isAncestorOf(QApplication::focusWidget()))
                m_frames[pane]->setFocus(Qt::OtherFocusReason);
        }
        m_frames[pane]->showContent(
                keys[pane],
                [this, key = keys[pane], pane](QWidget *parent) {
                    return build(key, pane, parent);
                },
                [this](QWidget *content, const QString &from, const QString &to) {
                    return retarget(content, from, to);
                });
        m_frames[pane]->setChrome(open, store.activePane() == pane);
    }
    m_frames[1]->setVisible(open);
    m_divider->setVisible(open);
    m_divider->setStacked(store.splitStacked());
    relayout();
    // Comes last, when the views exist and have their places. The request is used up even if its
    // pane isn't visible, such as a second pane just closed.
    if (const std::optional<int> pane = std::exchange(m_focusPane, std::nullopt);
        pane && m_frames[*pane]->isVisible()) {
        QWidget *focus = QApplication::focusWidget();
        // Focus on the frame itself is only parked there and still has to go into the view; focus
        // already on a control inside the pane is left alone.
        if (focus == m_frames[*pane] || !m_frames[*pane]->isAncestorOf(focus))
            KeyRegions::enter(m_frames[*pane]);
    }
}

void NoteDetailArea::relayout()
{
    const Store &store = m_context.store;
    if (!store.splitOpen()) {
        m_frames[0]->setGeometry(rect());
    } else {
        const bool stacked = store.splitStacked();
        const int total = stacked ? height() : width();
        // A running drag goes before the stored ratio. The ratio belongs to the leading slot, not
        // to a pane, so swapping moves the panes and leaves the divider in place. At 0.5 of 1000
        // points, with minSlot below that, the divider starts at 500 and the second slot gets 500
        // less its thickness.
        const int first = firstSlotLength(total, m_liveRatio.value_or(m_ratio));
        const int rest = qMax(0, total - first - PaneDivider::thickness);
        Frame *leading = m_frames[store.splitSwapped() ? 1 : 0];
        Frame *trailing = m_frames[store.splitSwapped() ? 0 : 1];
        if (stacked) {
            leading->setGeometry(0, 0, width(), first);
            m_divider->setGeometry(0, first, width(), PaneDivider::thickness);
            trailing->setGeometry(0, first + PaneDivider::thickness, width(), rest);
        } else {
            leading->setGeometry(0, 0, first, height());
            m_divider->setGeometry(first, 0, PaneDivider::thickness, height());
            trailing->setGeometry(first + PaneDivider::thickness, 0, rest, height());
        }
    }
    // Both cover the whole area even while hidden, so they are in place as soon as a drag starts.
    m_catcher->setGeometry(rect());
    m_preview->setGeometry(rect());
}

void NoteDetailArea::dividerDragged(qreal translation)
{
    // A reset still running would go on changing the ratio under the drag.
    m_ratioMotion->stop();
    if (!m_dragStartRatio)
        m_dragStartRatio = m_ratio;
    const Store &store = m_context.store;
    const double total = store.splitStacked() ? height() : width();
    // The translation counts from the start of the drag, hence the remembered ratio: from 0.5, a
    // move of 120 in a width of 1000 gives 0.62, then held within the limits. The divisor is at
    // least 1, so an area without size doesn't divide by zero.
    const double value = *m_dragStartRatio + translation / (total <= 1 ? 1 : total);
    m_liveRatio = qBound(SplitSettings::minRatio, value, SplitSettings::maxRatio);
    relayout();
}

void NoteDetailArea::dividerReleased()
{
    // The ratio is saved once, at the end of the drag, not at each move; a release without a drag
    // saves nothing. It is taken over before the live value goes, so the divider doesn't jump
    // back.
    if (m_liveRatio) {
        m_ratio = *m_liveRatio;
        m_context.settings.setDouble(SplitSettings::ratioKey, m_ratio);
    }
    m_liveRatio.reset();
    m_dragStartRatio.reset();
    relayout();
}

void NoteDetailArea::dividerReset()
{
    // The default is saved at once, while the divider takes its time to get there: the setting is
    // right even if the program ends during the motion.
    m_context.settings.setDouble(SplitSettings::ratioKey, SplitSettings::defaultRatio);
    Animation::apply(*m_ratioMotion, Animation::plumora(m_context.settings));
    m_ratioMotion->setStartValue(m_ratio);
    m_ratioMotion->setEndValue(SplitSettings::defaultRatio);
    m_ratioMotion->start();
}

void NoteDetailArea::updateCatcher()
{
    const bool dragging = m_context.store.draggingItem().has_value();
    m_catcher->setVisible(dragging);
    if (dragging) {
        m_catcher->setGeometry(rect());
        // The order matters: the catcher over the panes, then the preview over the catcher.
        m_catcher->raise();
        m_preview->raise();
    }
}

std::optional<int> NoteDetailArea::paneAt(QPoint point) const
{
    // There is no pane to name in the single view, and none over the divider either; callers have
    // to expect both.
    if (!m_context.store.splitOpen())
        return std::nullopt;
    for (int pane = 0; pane < 2; ++pane) {
        if (m_frames[pane]->isVisibleTo(this) && m_frames[pane]->geometry().contains(point))
            return pane;
    }
    return std::nullopt;
}

QRectF NoteDetailArea::previewRect(PaneDropZone zone, QPoint point) const
{
    // The outer zones depend on the area alone. The centre means the pane under the pointer, or
    // the whole area where paneAt finds none.
    if (zone != PaneDropZone::Center)
        return PaneDropZones::previewRect(zone, size());
    if (const std::optional<int> pane = paneAt(point))
        return m_frames[*pane]->geometry();
    return rect();
}

void NoteDetailArea::dragMovedTo(QPoint point)
{
    const PaneDropZone zone = PaneDropZones::at(point, size());
    m_preview->showZone(zone, previewRect(zone, point));
}

void NoteDetailArea::dragLeft()
{
    m_preview->clearZone();
}

bool NoteDetailArea::acceptsDrag(const QMimeData *mime) const
{
    if (m_context.store.draggingItem())
        return true;
    // Deliberately wide: the content is looked at only on dropping, so text or a file that turns
    // out to be of no use is accepted here and let go by dropData.
    return mime && (DragMime::isOurs(mime) || mime->hasText() || mime->hasUrls());
}

bool NoteDetailArea::dropData(const QMimeData *mime, QPoint point)
{
    Store &store = m_context.store;
    const QSize size = this->size();
    // An item dragged within the program comes first, whatever the mime data says. Clearing it in
    // the store ends the drag and, through updateCatcher, hides the catcher. True means that the
    // drop is dealt with, even if nothing was opened; false is left for data with nothing to read.
    if (const std::optional<PaneItem> dragged = store.draggingItem()) {
        dropItem(*dragged, point, size);
        store.setDraggingItem(std::nullopt);
        m_preview->clearZone();
        return true;
    }
    if (!mime)
        return false;
    if (mime->hasUrls()) {
        m_preview->clearZone();
        // Only the first file counts; an empty list gives an empty URL and so an empty path.
        const QUrl url = mime->urls().value(0);
        const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
        // Only a PDF is taken in; anything else is let go.
        if (path.isEmpty() || QFileInfo(path).suffix().toLower() != QLatin1String("pdf"))
            return true;
        // The import may finish after the area is gone, hence the guarded pointer. Point and size
        // are copied, so the zone is the one aimed at even if the area has been resized meanwhile.
        QPointer<NoteDetailArea> self(this);
        PDFImportCommand::run(
                m_context.pdfs(), this,
                [self, point, size](const QUuid &id) {
                    if (self)
                        self->dropItem(PaneItem::pdf(id), point, size);
                },
                [path](QWidget *) { return QStringList{path}; });
        return true;
    }
    // The program's own payloads go before plain text, which is read only when there are none. The
    // first text alone is parsed, and only a note is opened from it.
    QStringList texts = DragMime::payloads(mime);
    if (texts.isEmpty() && mime->hasText())
        texts.append(mime->text());
    if (texts.isEmpty())
        return false;
    m_preview->clearZone();
    const std::optional<DragPayload> payload = DragPayload::parse(texts.first().trimmed());
    if (payload && payload->kind == DragPayload::Kind::Note)
        dropItem(PaneItem::note(payload->id), point, size);
    return true;
}

void NoteDetailArea::dropItem(const PaneItem &item, QPoint point, QSize size)
{
    const PaneDropZone zone = PaneDropZones::at(point, size);
    m_preview->clearZone();
    // Asked before the drop changes the split and with it the places of the panes. In the single
    // view paneAt gives nothing, so this is false.
    const bool inSecondPane = paneAt(point) == 1;
    PaneActions::drop(m_context.store, m_context.settings, item, zone, inSecondPane);
}

void NoteDetailArea::handleTextViewDrag(QWidget *window, const QString &phase, QPoint windowPoint,
                                        const QString &item)
{
    // Drags over the editors of other windows are theirs.
    if (window != this->window() || !isVisible())
        return;
    // From the window's coordinates to the area's: with the area at (300, 40), the point (500,
    // 140) becomes (200, 100).
    const QPoint point = windowPoint - mapTo(window, QPoint(0, 0));
    // The pointer can leave the area while still over the same editor's window, so the preview
    // goes out here too. An exit is let through, as its point doesn't matter.
    if (!rect().contains(point) && phase != QLatin1String("exit")) {
        m_preview->clearZone();
        return;
    }
    if (phase == QLatin1String("update")) {
        dragMovedTo(point);
    } else if (phase == QLatin1String("exit")) {
        dragLeft();
    } else if (phase == QLatin1String("drop")) {
        // An item that can't be read opens nothing, but the preview still has to go.
        if (const std::optional<PaneItem> dropped = PaneItem::parse(item))
            dropItem(*dropped, point, size());
        else
            dragLeft();
    }
}

void NoteDetailArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void NoteDetailArea::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The widget already counts as visible here, so this refresh isn't put off again.
    if (m_refreshWhenShown)
        refresh();
    // A show event can come again without a hide between, as when a minimised window returns; the
    // flag keeps installing and removing in pairs.
    if (!m_monitoring) {
        qApp->installEventFilter(this);
        m_monitoring = true;
    }
}

void NoteDetailArea::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The filter sees the events of the whole program, so it is there only while the area is
    // shown.
    if (m_monitoring) {
        qApp->removeEventFilter(this);
        m_monitoring = false;
    }
}

bool NoteDetailArea::eventFilter(QObject *watched, QEvent *event)
{
    // A left click anywhere in a pane makes it the active one; the click
    // goes on to whatever it was meant for.
    if (event->type() == QEvent::MouseButtonPress && m_context.store.splitOpen()) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The filter also meets presses sent to objects that aren't widgets and to other windows;
        // those are passed over. A press that travels up through parent widgets comes by several
        // times, and the comparison with the active pane makes the repeats do nothing.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (mouse->button() == Qt::LeftButton && widget && widget->window() == window()) {
            const std::optional<int> pane =
                    paneAt(mapFromGlobal(mouse->globalPosition()).toPoint());
            if (pane && *pane != m_context.store.activePane())
                m_context.store.setActivePane(*pane);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NoteDetailArea::dragEnterEvent(QDragEnterEvent *event)
{
    // Serves drags that find the catcher hidden, such as files from outside. Entering needs the
    // same answer as moving, or no further events follow.
    dragMoveEvent(event);
}

void NoteDetailArea::dragMoveEvent(QDragMoveEvent *event)
{
    if (!acceptsDrag(event->mimeData()))
        return event->ignore();
    dragMovedTo(event->position().toPoint());
    // Opening an item leaves it where it was: a move could make the source remove its own data.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void NoteDetailArea::dragLeaveEvent(QDragLeaveEvent *)
{
    dragLeft();
}

void NoteDetailArea::dropEvent(QDropEvent *event)
{
    if (dropData(event->mimeData(), event->position().toPoint())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        // A refused drop brings no leave event, so the preview has to be cleared here.
        dragLeft();
        event->ignore();
    }
}
