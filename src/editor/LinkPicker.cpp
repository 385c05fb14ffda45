/*
 * Offers folders, notes and a create row for a typed query, and writes the chosen one into the
 * text as a link. The controller's link request drives it: requestChanged opens or hides the
 * panel, search computes the rows, and rebuildList makes a widget for each. Every edit of the
 * field runs search again, while the arrow keys only move the highlight over the widgets already
 * there. Data, widgets and highlight share one index, so the order in rebuildList and in pick must
 * stay the same. Picking a row or pressing Escape goes through close, which ends the request on
 * the controller and so hides the panel.
 */
#include "editor/LinkPicker.h"

#include "appearance/AccessibleRoles.h"
#include "appearance/Icons.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "editor/LinkResolution.h"
#include "richtext/NoteTextCoordinator.h"
#include "richtext/RichEditor.h"
#include "store/Store.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>

namespace {

// Caps the notes asked of the store; find also drops a row before it adds one, so the list never
// grows past it.
constexpr int noteLimit = 8;

// Two folders, Casa and Cucina, give "Casa › Cucina". An empty path gives empty text, so
// rebuildList puts its own words there instead.
QString pathText(const QList<Folder> &path)
{
    QStringList names;
    for (const Folder &folder : path)
        names.append(folder.name);
    return names.join(QStringLiteral(" › "));
}

// One row: a symbol, the title over its detail, on a soft patch while
// highlighted.
class PickerRow : public QAbstractButton
{
public:
    PickerRow(const QString &symbol, const QString &title, const QString &detail, bool on,
              QWidget *parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
        , m_detail(detail)
        , m_on(on)
    {
        setText(title);
        setAccessibleName(title);
        setAccessibleDescription(detail);
        // A click leaves the keyboard focus in the search field; only Tab brings it to a row.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        // Readers meet the rows as a list whose highlighted row is selected,
        // and hear the highlight move with the arrows.
        AccessibleRoles::set(this, QAccessible::ListItem);
        // The checked state mirrors m_on. It changes only here and in setOn, because a click on
        // the row must not toggle it.
        setCheckable(true);
        setChecked(on);
    }

    QString detail() const { return m_detail; }
    // The arrow keys call this for every row, so an unchanged row returns early and is not painted
    // again.
    void setOn(bool on)
    {
        if (on == m_on)
            return;
        m_on = on;
        setChecked(on);
        update();
    }
    // 380 less the list's margins of 6 on both sides gives rows 368 wide.
    QSize sizeHint() const override { return {LinkPicker::panelWidth - 12, 44}; }

protected:
    // Only the picker's highlight marks a row.
    void nextCheckState() override { }
    void paintEvent(QPaintEvent *) override
    {
        const Palette palette = PaletteEnvironment::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_on) {
            QColor patch = palette.accent;
            patch.setAlphaF(0.12f);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 9, 9);
            painter.fillPath(shape, patch);
        }
        Icons::paint(painter, QRectF(10, (height() - 16) / 2.0, 18, 16), m_symbol, palette.accent);
        // The text starts 10 pixels after the symbol, which ends at 28, and stops 10 short of the
        // right edge: a row 368 wide leaves 320 for it.
        const QRectF text(38, 7, width() - 48, height() - 14);
        QFont title = Typography::system(13, QFont::Medium);
        QFont detail = Typography::system(11);
        painter.setFont(title);
        painter.setPen(palette.text);
        const QFontMetrics titleMetrics(title);
        // The local rectangle named text hides the button's text(), hence the explicit this.
        // Eliding uses the metrics of the font being painted, so the cut fits the width.
        painter.drawText(QRectF(text.left(), text.top(), text.width(), titleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(this->text(), Qt::ElideRight, int(text.width())));
        painter.setFont(detail);
        painter.setPen(palette.secondary);
        const QFontMetrics detailMetrics(detail);
        painter.drawText(QRectF(text.left(), text.top() + titleMetrics.height() + 1, text.width(),
                                detailMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         detailMetrics.elidedText(m_detail, Qt::ElideRight, int(text.width())));
    }

private:
    QString m_symbol;
    QString m_detail;
    bool m_on;
};

} // namespace

// ---------------------------------------------------------------------------
// Rows

LinkPickerRows LinkPickerRows::find(const Store &store, const QString &query, const QUuid &noteID)
{
    LinkPickerRows rows;
    rows.trimmed = LinkResolver::trimBlanks(query);
    // Lower case once here, for the prefix test in the sort and the comparison with the edited
    // note's title.
    const QString lower = rows.trimmed.toLower();
    rows.notes = store.notesMatching(query, noteID, noteLimit);

    // Without a query only top-level folders are offered; with one, a folder at any depth counts
    // when its name contains the query, whatever the case.
    QList<Folder> candidates;
    for (const Folder &folder : store.folders()) {
        if (rows.trimmed.isEmpty() ? !folder.parentID
                                   : folder.name.contains(rows.trimmed, Qt::CaseInsensitive))
            candidates.append(folder);
    }
    // Counted once per candidate, so the sort does not ask the store again at each comparison.
    QHash<QUuid, int> counts;
    for (const Folder &folder : candidates)
        counts.insert(folder.id, store.noteCount(folder.id));
    // Names that start with the query come first, then folders with more notes; the stable sort
    // keeps the store's order for ties. For "ri", Ricette with 2 notes comes before Diario with 9,
    // which only contains it. An empty query is a prefix of every name, so the counts alone
    // decide.
    std::stable_sort(candidates.begin(), candidates.end(), [&](const Folder &a, const Folder &b) {
        const bool aStarts = a.name.toLower().startsWith(lower);
        const bool bStarts = b.name.toLower().startsWith(lower);
        if (aStarts != bStarts)
            return aStarts;
        return counts.value(a.id) > counts.value(b.id);
    });
    rows.folders = candidates.mid(0, rows.trimmed.isEmpty() ? 3 : 5);

    // A note of exactly that title, listed or not, is linked rather than
    // made again: it heads the list and nothing is offered to create.
    rows.canCreate = !rows.trimmed.isEmpty();
    // The title of the note being edited is not offered for creation either. The block below is
    // then skipped, so that note is not put at the head of the list.
    if (const std::optional<Note> editing = store.note(noteID);
        editing && editing->displayTitle().toLower() == lower)
        rows.canCreate = false;
    if (rows.canCreate) {
        if (const std::optional<Note> titled = store.noteTitled(rows.trimmed)) {
            rows.canCreate = false;
            // Compared by id, since different notes may bear the same title.
            const bool listed =
                    std::any_of(rows.notes.begin(), rows.notes.end(),
                                [&](const Note &note) { return note.id == titled->id; });
            // With 8 notes listed the last one makes room, so the exact match goes to index 0 and
            // the list still has 8.
            if (!listed && titled->id != noteID) {
                if (rows.notes.size() >= noteLimit)
                    rows.notes.removeLast();
                rows.notes.prepend(*titled);
            }
        }
    }
    return rows;
}

// Stops at both ends instead of wrapping. With 2 folders and 3 notes the index runs from 0 to 4;
// with neither, the inner max turns -1 into 0, so the result is never negative.
int LinkPickerRows::moved(int highlighted, int step) const
{
    if (step > 0)
        return std::min(highlighted + 1, std::max(selectable() - 1, 0));
    return std::max(highlighted - 1, 0);
}

// ---------------------------------------------------------------------------
// Panel

LinkPicker::LinkPicker(Store &store, EditorController *controller, const QUuid &noteID,
                       QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_controller(controller)
    , m_noteID(noteID)
    , m_search(new QLineEdit(this))
    , m_esc(new QLabel(QStringLiteral("esc"), this))
    , m_list(new QWidget)
    , m_listColumn(new QVBoxLayout(m_list))
    , m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("LinkPicker"));
    setAccessibleName(tr("Collega a una nota o a una cartella…"));
    // 380 plus 16 on each side makes the widget 412 wide; the layout margins below keep the
    // contents inside the panel and leave the rest to the shadow.
    setFixedWidth(panelWidth + shadowReach.left() + shadowReach.right());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(shadowReach);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 12);
    header->setSpacing(8);
    auto *symbol = new QLabel(this);
    // restyle finds the label by this name to give it its pixmap.
    symbol->setObjectName(QStringLiteral("linkSymbol"));
    symbol->setFixedSize(16, 16);
    header->addWidget(symbol);
    header->addWidget(m_search, 1);
    header->addWidget(m_esc);
    column->addLayout(header);
    auto *rule = new QFrame(this);
    // The frame only holds the place of the line: paintEvent looks it up by this name and paints
    // the colour over its geometry.
    rule->setObjectName(QStringLiteral("rule"));
    rule->setFixedHeight(1);
    column->addWidget(rule);
    column->addWidget(m_scroll);

    m_search->setFrame(false);
    m_search->setFont(Typography::system(14));
    m_search->setPlaceholderText(tr("Collega a una nota o a una cartella…"));
    m_search->setAccessibleName(m_search->placeholderText());
    // Lets eventFilter take Up, Down and Escape before the field handles them.
    m_search->installEventFilter(this);
    m_esc->setFont(Typography::system(10, QFont::DemiBold));
    m_esc->setContentsMargins(5, 2, 5, 2);
    // Without this the card colour that restyle sets as the Window role would not be painted.
    m_esc->setAutoFillBackground(true);
    m_listColumn->setContentsMargins(6, 6, 6, 6);
    m_listColumn->setSpacing(2);
    // The scroll area takes ownership of m_list, which was made without a parent.
    m_scroll->setWidget(m_list);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Viewport and list stay unfilled, so the paper painted by paintEvent shows behind the rows.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false); // setWidget turned it on

    restyle();

    // A new query gives new rows, so the old highlight means nothing and goes back to the first.
    // It is reset before search because rebuildList reads it.
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        m_highlighted = 0;
        search();
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { pick(m_highlighted); });
    // Without a controller there is never a request, and the panel stays hidden.
    if (m_controller)
        connect(m_controller, &EditorController::linkRequestChanged, this,
                &LinkPicker::requestChanged);
    // An explicit hide keeps the parent's show from bringing the panel up with it. A request that
    // is already there when the picker is made then opens it at once.
    hide();
    requestChanged();
}

// Acts only when the presence of a request changes. A signal that finds the panel already open
// leaves the typed text and the highlight alone.
void LinkPicker::requestChanged()
{
    const bool wanted = m_controller && m_controller->linkRequest();
    if (wanted == m_open)
        return;
    m_open = wanted;
    if (!wanted) {
        hide();
        return;
    }
    // Coming into view: the request's text seeds the search.
    {
        // Unblocked, textChanged would search here and again below. The call below cannot be left
        // out, since setting the same text as before sends no signal at all.
        const QSignalBlocker quiet(m_search);
        m_search->setText(m_controller->linkRequest()->query);
    }
    m_highlighted = 0;
    search();
    // Draws the symbol again for the current pixel ratio, which may differ from that of the last
    // showing.
    restyle();
    show();
    raise();
    // The focus moves once control is back in the event loop. The request may have ended by then,
    // hence the test of m_open; with this as context, the call is dropped if the picker is
    // destroyed.
    QTimer::singleShot(0, this, [this] {
        if (m_open)
            m_search->setFocus(Qt::OtherFocusReason);
    });
}

// Rows and widgets are replaced together, so an index is valid for both. Set m_highlighted before
// calling.
void LinkPicker::search()
{
    m_rows = LinkPickerRows::find(m_store, m_search->text(), m_noteID);
    rebuildList();
}

void LinkPicker::rebuildList()
{
    // Deleting a widget also takes it out of the layout, so the new rows start from an empty
    // column.
    qDeleteAll(m_rowWidgets);
    m_rowWidgets.clear();
    int index = 0;
    const auto add = [&](const QString &symbol, const QString &title, const QString &detail) {
        auto *row = new PickerRow(symbol, title, detail, index == m_highlighted, m_list);
        // The row's number is captured by value: index goes on counting, and a reference would be
        // dangling by the time of the click.
        connect(row, &QAbstractButton::clicked, this, [this, index] { pick(index); });
        m_listColumn->addWidget(row);
        row->show(); // the list measures shown rows only
        m_rowWidgets.append(row);
        ++index;
    };
    for (const Folder &folder : m_rows.folders) {
        // The path is asked for the parent, because the folder's own name is already the row's
        // title.
        const QList<Folder> ancestors = m_store.folderPath(folder.parentID);
        add(QStringLiteral("folder.fill"), folder.name,
            ancestors.isEmpty() ? tr("Cartella") : tr("Cartella in ") + pathText(ancestors));
    }
    for (const Note &note : m_rows.notes) {
        const QList<Folder> path = m_store.folderPath(note.folderID);
        add(QStringLiteral("doc.text"), note.shownTitle(),
            path.isEmpty() ? tr("Inbox") : pathText(path));
    }
    // Shows the trimmed query, which is exactly the title pick gives the new note.
    if (m_rows.canCreate)
        add(QStringLiteral("plus.circle.fill"), tr("Crea “%1”").arg(m_rows.trimmed),
            tr("Nuova nota collegata"));
    // No row at all: a hint takes their place. It joins m_rowWidgets so that the next rebuild
    // deletes it, but it is not a button, so rowTitles, rowDetails and the arrow keys pass over
    // it.
    if (index == 0) {
        auto *hint =
                new QLabel(tr("Scrivi il titolo di una nota o il nome di una cartella"), m_list);
        hint->setWordWrap(true);
        hint->setContentsMargins(12, 12, 12, 12);
        hint->setFont(Typography::system(12));
        QPalette colours = hint->palette();
        colours.setColor(QPalette::WindowText, PaletteEnvironment::of(this).secondary);
        hint->setPalette(colours);
        m_listColumn->addWidget(hint);
        hint->show();
        m_rowWidgets.append(hint);
    }
    m_list->adjustSize();
    // Five rows need 5 × 44, 4 gaps of 2 and 12 of margins, 240 in all, and fit. Six need 286, so
    // the height stops at 280 and the list scrolls.
    const int wanted = std::min(listHeight, m_list->sizeHint().height());
    m_scroll->setFixedHeight(wanted);
    adjustSize();
}

// Read from the widgets, so the create row is included and the hint is not; the texts are whole,
// not elided as painted.
QStringList LinkPicker::rowTitles() const
{
    QStringList titles;
    for (QWidget *row : m_rowWidgets) {
        if (auto *button = qobject_cast<QAbstractButton *>(row))
            titles.append(button->text());
    }
    return titles;
}

// The row's constructor stores its detail as the accessible description, which can be read here
// without knowing the row's class.
QStringList LinkPicker::rowDetails() const
{
    QStringList details;
    for (QWidget *row : m_rowWidgets) {
        if (qobject_cast<QAbstractButton *>(row))
            details.append(row->accessibleDescription());
    }
    return details;
}

// Does nothing without a request, as there is no place in the text to link.
void LinkPicker::pick(int row)
{
    if (!m_controller || !m_controller->linkRequest())
        return;
    // A copy, because close clears the controller's request before its location and length are
    // used.
    const LinkRequest request = *m_controller->linkRequest();
    const int folders = int(m_rows.folders.size());
    QString title;
    // With 2 folders and 3 notes, row 1 is the second folder, row 3 is the second note (3 - 2 =
    // 1), and row 5 falls through to the create branch.
    if (row >= 0 && row < folders) {
        title = LinkResolver::folderLinkTitle(m_rows.folders.at(row).name);
    } else if (row >= folders && row < m_rows.selectable()) {
        title = m_rows.notes.at(row - folders).displayTitle();
    } else if (m_rows.canCreate) {
        // The note is created before the link is inserted, so the link already has something to
        // lead to.
        m_store.createLinkedNote(m_rows.trimmed, m_noteID);
        title = m_rows.trimmed;
    }
    // The editor may go with the request: keep what is needed first.
    QPointer<EditorController> controller = m_controller;
    close();
    // The title is empty when no branch applied, as with Enter on the hint: the request has ended
    // and the text stays as it was.
    if (!title.isEmpty() && controller)
        controller->insertLink(title, {request.location, request.length}, request.query);
}

// The search is closed while the old note is still set. The same id again changes nothing, so a
// search under way goes on.
void LinkPicker::setNoteID(const QUuid &noteID)
{
    if (noteID == m_noteID)
        return;
    close();
    m_noteID = noteID;
}

void LinkPicker::close()
{
    if (m_controller)
        m_controller->setLinkRequest(std::nullopt);
    // Clearing the field must not send textChanged: it would rebuild the list and delete the very
    // row whose click may still be running pick.
    const QSignalBlocker quiet(m_search);
    m_search->clear();
}

bool LinkPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            m_highlighted = m_rows.moved(m_highlighted, key == Qt::Key_Down ? 1 : -1);
            // The rows stay, so a reader follows the highlight from one to
            // the next.
            for (qsizetype index = 0; index < m_rowWidgets.size(); ++index) {
                // PickerRow has no Q_OBJECT macro, so qobject_cast cannot tell it apart;
                // dynamic_cast also gives null for the hint.
                if (auto *row = dynamic_cast<PickerRow *>(m_rowWidgets.at(index))) {
                    row->setOn(index == m_highlighted);
                    if (index == m_highlighted)
                        m_scroll->ensureWidgetVisible(row, 0, 0);
                }
            }
            return true;
        }
        if (key == Qt::Key_Escape) {
            // Guarded like in pick, since the controller may be gone after close. The focus then
            // goes back to the text, and returning true keeps the key from the field.
            QPointer<EditorController> controller = m_controller;
            close();
            if (controller && controller->engine)
                controller->engine.data()->focusView();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QSize LinkPicker::sizeHint() const
{
    return {panelWidth + shadowReach.left() + shadowReach.right(), QWidget::sizeHint().height()};
}

void LinkPicker::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    const QRect panel = panelRect();
    // The shadow covers the whole widget and goes first, so that the panel is painted over its
    // middle.
    painter.drawPixmap(rect().topLeft(), shadow(panel.size(), devicePixelRatioF()));
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a pixel inwards centres the one-pixel outline on whole pixels; on the edge itself it
    // would blur over two.
    const QRectF area = QRectF(panel).adjusted(0.5, 0.5, -0.5, -0.5);
    shape.addRoundedRect(area, 16, 16);
    painter.fillPath(shape, palette.paper);
    painter.setPen(QPen(palette.divider, 1));
    painter.drawPath(shape);
    if (auto *rule = findChild<QFrame *>(QStringLiteral("rule"))) {
        QColor line = palette.divider;
        line.setAlphaF(0.5f);
        painter.fillRect(rule->geometry(), line);
    }
}

void LinkPicker::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void LinkPicker::restyle()
{
    const Palette palette = PaletteEnvironment::of(this);
    if (auto *symbol = findChild<QLabel *>(QStringLiteral("linkSymbol")))
        symbol->setPixmap(
                Icons::pixmap(QStringLiteral("link"), palette.accent, 14, devicePixelRatioF()));
    QPalette colours = m_search->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, palette.text);
    colours.setColor(QPalette::PlaceholderText, palette.secondary);
    // Set only when different, which spares the field a needless palette change and repaint.
    if (colours != m_search->palette())
        m_search->setPalette(colours);
    QPalette esc = m_esc->palette();
    esc.setColor(QPalette::Window, palette.card);
    esc.setColor(QPalette::WindowText, palette.secondary);
    if (esc != m_esc->palette())
        m_esc->setPalette(esc);
}

const QPixmap &LinkPicker::shadow(QSize panel, qreal ratio)
{
    // One picture is kept, for the last size and ratio. m_shadowPanel starts as an invalid size,
    // so the first call draws. The reference returned is to the member, which the next new size
    // replaces.
    if (m_shadowPanel == panel && qFuzzyCompare(m_shadow.devicePixelRatio(), ratio))
        return m_shadow;
    // A blurred dark card, drawn once through the same effect a widget
    // would carry: carried by the panel itself it would blur the whole
    // panel again at every blink of the caret.
    const QSize whole = panel.grownBy(shadowReach);
    // Sized in device pixels: a panel of 380 × 100 grows to 412 × 134, and at ratio 2 the image is
    // 824 × 268.
    QImage image(whole * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QGraphicsScene scene;
    QPainterPath card;
    card.addRoundedRect(QRectF(QPointF(shadowReach.left(), shadowReach.top()), panel), 16, 16);
    // The scene owns the item and the item owns its effect, so both go when the scene does.
    auto *item = scene.addPath(card, Qt::NoPen, Qt::black);
    auto *blur = new QGraphicsDropShadowEffect;
    blur->setColor(QColor(0, 0, 0, 51));
    blur->setBlurRadius(24);
    // The shadow falls 10 downwards, which is why shadowReach is deeper below than above.
    blur->setOffset(0, 10);
    item->setGraphicsEffect(blur);
    // Left unset, the scene's rectangle would follow its items and the shadow would be shifted or
    // scaled in the image.
    scene.setSceneRect(QRectF(QPointF(), whole));
    {
        // The block ends the painter before the image is converted.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(QPointF(), whole), scene.sceneRect());
    }
    m_shadow = QPixmap::fromImage(image);
    m_shadowPanel = panel;
    return m_shadow;
}
