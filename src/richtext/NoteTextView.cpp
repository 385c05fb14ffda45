/*
 * Receives the user's keys, composed text, clipboard, drags, clicks and paint requests for the
 * text, and either passes them to the coordinator, the typing behaviours and the fragments or
 * leaves them to QTextEdit. Where QTextEdit handles a key or composed text itself, the call sits
 * between beginUserEdit and endUserEdit, so that the coordinator can tell the user's edit from its
 * own. Painting lets QTextEdit work out the paint context first, then draws ground, background,
 * text and spelling marks in that order. Repaints of the caret alone come from kept pictures,
 * which are dropped whenever text, caret, selection, layout or ground changes.
 */
#include "richtext/NoteTextView.h"

#include "richtext/BlockGeometry.h"
#include "richtext/ForeignText.h"
#include "richtext/PaneDragRelay.h"
#include "richtext/ParagraphFlowLayout.h"
#include "richtext/RichClipboard.h"
#include "richtext/RichCommands.h"
#include "richtext/RichEditor.h"
#include "richtext/RichFragments.h"
#include "richtext/RichKeys.h"
#include "richtext/SpellChecker.h"
#include "richtext/SpellingMarks.h"
#include "richtext/TypingBehaviours.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <memory>

NoteTextView::NoteTextView(QWidget *parent)
    : QTextEdit(parent)
{
    // QTextEdit on its own then takes plain text only; the richer formats are admitted by
    // canInsertFromMimeData and read by paste.
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // What lies behind the text is the parent's until setGround gives the view a ground of its
    // own, which paintText draws first.
    viewport()->setAutoFillBackground(false);
    m_coordinator = new NoteTextCoordinator(this);
    m_typing = std::make_unique<TypingBehaviours>(*m_coordinator);
    connect(m_coordinator, &NoteTextCoordinator::docEdited, this, &NoteTextView::docEdited);
    // Every text view's note drags reach the panes over the one relay.
    connect(this, &NoteTextView::paneDrag, this,
            [this](const QString &phase, QPoint windowPoint, const QString &item) {
                PaneDragRelay::instance().relay(window(), phase, windowPoint, item);
            });
    connect(this, &QTextEdit::cursorPositionChanged, m_coordinator,
            &NoteTextCoordinator::selectionChanged);
    // What lies under the caret changes with the text, its looks and the
    // selection.
    const auto forgetCaretPictures = [this] {
        // A dropped picture is simply painted again at the next blink, while a stale one would put
        // old text around the caret, so these signals drop them all without asking what changed.
        m_caretPictures.clear();
    };
    connect(this, &QTextEdit::cursorPositionChanged, this, forgetCaretPictures);
    connect(this, &QTextEdit::selectionChanged, this, forgetCaretPictures);
    connect(document(), &QTextDocument::contentsChange, this, forgetCaretPictures);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::update, this,
            forgetCaretPictures);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::updateBlock, this,
            forgetCaretPictures);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        // Without an inset the range that QTextEdit has just set is already right.
        if (m_bottomInset > 0)
            extendScrollRange();
    });
}

NoteTextView::~NoteTextView() = default;

void NoteTextView::setBottomInset(int inset)
{
    // A negative inset counts as none. The range is recomputed for 0 as well, because the
    // rangeChanged handler skips that case and the former inset would stay in the maximum.
    m_bottomInset = std::max(inset, 0);
    extendScrollRange();
}

void NoteTextView::extendScrollRange()
{
    // The text edit sets the range from the document height on every layout
    // change; the inset is added on top of it each time.
    QScrollBar *bar = verticalScrollBar();
    // setMaximum emits rangeChanged, whose handler calls this method again; the flag makes that
    // inner call return at once.
    if (m_extendingRange)
        return;
    m_extendingRange = true;
    // A document 1000.4 high in a viewport of 600 gives 1001 - 600 = 401, and an inset of 80 makes
    // the maximum 481. A document shorter than the viewport gives 0, so just the inset can be
    // scrolled.
    const int documentMaximum =
            std::max(0, int(std::ceil(document()->size().height())) - viewport()->height());
    bar->setMaximum(documentMaximum + m_bottomInset);
    m_extendingRange = false;
}

void NoteTextView::updateView(const RichDoc &bound, const NoteTextInputs &inputs)
{
    takeCaretColour(inputs.style);
    m_coordinator->update(bound, inputs);
}

void NoteTextView::replaceView(const RichDoc &doc, const NoteTextInputs &inputs)
{
    takeCaretColour(inputs.style);
    m_coordinator->replace(doc, inputs);
}

void NoteTextView::takeCaretColour(const EditorStyle &style)
{
    // Every run has its colour from the styling, so the palette's text colour
    // only paints the insertion point.
    if (palette().color(QPalette::Text) != style.accent) {
        // Setting a palette sends a change event through the widget, so it is done only when the
        // accent differs.
        QPalette colours = palette();
        colours.setColor(QPalette::Text, style.accent);
        setPalette(colours);
    }
}

QPointF NoteTextView::toDocument(QPoint viewportPoint) const
{
    // Scroll values are offsets into the document: a point 20 below the top of a viewport scrolled
    // to 300 lies at 320. The layout's lookups need such points, while cursorForPosition takes
    // viewport ones.
    return QPointF(viewportPoint)
           + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

bool NoteTextView::event(QEvent *event)
{
    // The editor's keys win over the menus while the text has the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (RichKeys::equivalent(*key, *m_coordinator) || key->matches(QKeySequence::Paste)
            || (key->key() == Qt::Key_V
                && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier))) {
            // Accepting the override runs nothing yet: Qt then delivers the same key as an
            // ordinary key press, and keyPressEvent acts on it. Left unaccepted, a menu shortcut
            // with the same keys would take it.
            event->accept();
            return true;
        }
    }
    // Tab and Shift+Tab in a list item indent it instead of moving the focus.
    if (event->type() == QEvent::KeyPress && !isReadOnly()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool plainTab =
                key->key() == Qt::Key_Tab && !(key->modifiers() & ~Qt::KeypadModifier);
        // Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift, and both outdent by a step
        // of -1.
        const bool backTab =
                key->key() == Qt::Key_Backtab
                || (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ShiftModifier);
        // Outside a list item indentList answers false, and the key goes on to the base class like
        // any other.
        if ((plainTab || backTab) && m_coordinator->indentList(backTab ? -1 : 1)) {
            event->accept();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void NoteTextView::pastePlain()
{
    // Takes the plain text alone, even when the clipboard also offers a fragment, files, RTF or
    // HTML, which paste would prefer. It does not look at isReadOnly; keyPressEvent has done so
    // before calling.
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (mime && mime->hasText())
        m_coordinator->fragments().pastePlain(mime->text());
}

void NoteTextView::keyPressEvent(QKeyEvent *event)
{
    // Every key may reach past what is written of a long note: it waits for
    // the rest.
    m_coordinator->finishLoading();
    // The coordinator decides how far one key press goes back, since some steps on the document's
    // stack only lay paragraphs out again and are not steps the user sees.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        if (isReadOnly())
            QTextEdit::keyPressEvent(event);
        else if (event->matches(QKeySequence::Undo))
            m_coordinator->undo();
        else
            m_coordinator->redo();
        event->accept();
        return;
    }
    if (!isReadOnly()) {
        if (const auto action = RichKeys::equivalent(*event, *m_coordinator)) {
            action();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_V
            && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
            pastePlain();
            event->accept();
            return;
        }
        // A false answer means there was nothing to take away, and Backspace goes on to the text
        // edit below. With Control, Shift or Alt held the key skips this and keeps its usual
        // meaning.
        if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::KeypadModifier)
            && m_coordinator->backspaceAtStart()) {
            event->accept();
            return;
        }
    }
    const auto mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Every line break goes through the engine: the text view never inserts
    // one of its own (nor a line separator for Shift-Return).
    if (!isReadOnly() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // The range is passed as start and length: a selection from 5 to 9 gives (5, 4), a bare
        // caret at 5 gives (5, 0).
        const QTextCursor cursor = textCursor();
        m_typing->handleNewline(cursor.selectionStart(),
                                cursor.selectionEnd() - cursor.selectionStart());
        event->accept();
        return;
    }
    // Only a single printable character can complete a Markdown shortcut. Control and Meta rule it
    // out, but Alt does not, as some keyboard layouts type characters with it. When
    // markdownShortcuts answers true it has dealt with the character, which must not be inserted a
    // second time.
    const QString typed = event->text();
    if (typed.size() == 1 && typed.front().isPrint()
        && !(mods & (Qt::ControlModifier | Qt::MetaModifier))
        && m_typing->markdownShortcuts(typed.front())) {
        event->accept();
        return;
    }
    // Keys that change no text, such as the arrows, pass through here too. The two calls have to
    // stay paired, so no return may be placed between them.
    m_coordinator->beginUserEdit();
    if (typed == QLatin1String("\t")) {
        // A tab is a step of its own, as an indent is: the text view would
        // join a run of them, and the typing on either side, into one.
        QTextCursor step(document());
        // This cursor changes nothing itself. Edit blocks nest within a document, so the text
        // edit's own insertion falls inside this one. The document reports its changes when the
        // outermost block ends, which is why it closes before endUserEdit.
        step.beginEditBlock();
        QTextEdit::keyPressEvent(event);
        step.endEditBlock();
    } else {
        QTextEdit::keyPressEvent(event);
    }
    m_coordinator->endUserEdit(typed);
}

void NoteTextView::inputMethodEvent(QInputMethodEvent *event)
{
    m_coordinator->finishLoading();
    // Composed text reaches the pipeline but never a shortcut.
    m_coordinator->beginUserEdit();
    QTextEdit::inputMethodEvent(event);
    // While text is still being composed the commit string is empty, so such an event ends a user
    // edit in which nothing was typed.
    m_coordinator->endUserEdit(event->commitString());
}

QMimeData *NoteTextView::createMimeDataFromSelection() const
{
    // The text edit's own data offers a fixed list of types; ours come first
    // and its HTML serves other programs.
    const std::unique_ptr<QMimeData> own(QTextEdit::createMimeDataFromSelection());
    // The caller takes ownership of the new data; the text edit's own is freed on return, once its
    // HTML has been copied.
    auto *mime = new QMimeData;
    if (own)
        mime->setHtml(own->html());
    const QTextCursor cursor = textCursor();
    const int from = cursor.selectionStart(), length = cursor.selectionEnd() - from;
    mime->setData(RichFragments::mimeType, m_coordinator->fragments().fragmentData(from, length));
    QString plain = m_coordinator->text().mid(from, length);
    // The object placeholder U+FFFC goes only after the range is cut out: up to then each object
    // has to count as one character, or the string's indexes would no longer match the cursor's
    // positions.
    plain.remove(QChar(0xFFFC));
    plain.replace(QChar::LineSeparator, u'\n');
    mime->setText(plain);
    return mime;
}

bool NoteTextView::canInsertFromMimeData(const QMimeData *source) const
{
    // QTextEdit asks this to enable Paste and to accept a drag. With rich text switched off it
    // would refuse the first three kinds, and they would never reach insertFromMimeData.
    return source->hasFormat(RichFragments::mimeType) || RichClipboard::carriesFiles(source)
           || !RichClipboard::rtf(source).isEmpty() || QTextEdit::canInsertFromMimeData(source);
}

void NoteTextView::insertFromMimeData(const QMimeData *source)
{
    if (!source || isReadOnly())
        return;
    paste(source);
}

bool NoteTextView::paste(const QMimeData *source)
{
    // Formats are tried from the richest to the plainest, because programs usually offer several
    // at once: own fragment, files, RTF, HTML, plain text. A fragment or RTF that cannot be read
    // falls through to the next format; false means that nothing usable was offered.
    RichFragments &fragments = m_coordinator->fragments();
    if (source->hasFormat(RichFragments::mimeType)) {
        if (const auto doc = RichDoc::fromJson(source->data(RichFragments::mimeType))) {
            fragments.insertFragment(*doc, false);
            return true;
        }
    }
    if (const auto files = RichClipboard::attachments(source); files && !files->isEmpty()) {
        attach(*files);
        return true;
    }
    if (const auto doc = ForeignText::fromRtf(RichClipboard::rtf(source))) {
        fragments.insertFragment(*doc, false);
        return true;
    }
    if (source->hasHtml()) {
        fragments.insertFragment(ForeignText::fromHtml(source->html()), false);
        return true;
    }
    if (source->hasText()) {
        fragments.pastePlain(source->text());
        return true;
    }
    return false;
}

void NoteTextView::attach(const QList<AttachmentSource> &files)
{
    if (!m_host)
        return;
    const QString markdown = m_host->attach(files);
    // Line breaks are stripped at the two ends only, so the ones between the lines of several
    // files stay. An answer that is empty or holds nothing but line breaks ends up empty and
    // inserts nothing.
    QString trimmed = QStringLiteral("\n") + markdown + QStringLiteral("\n");
    while (trimmed.startsWith(u'\n'))
        trimmed.remove(0, 1);
    while (trimmed.endsWith(u'\n'))
        trimmed.chop(1);
    if (trimmed.isEmpty())
        return;
    m_coordinator->fragments().insertFragment(RichDoc::fromMarkdown(trimmed), true);
}

void NoteTextView::dragEnterEvent(QDragEnterEvent *event)
{
    // A QDragEnterEvent is also a QDragMoveEvent, so entering is accepted or refused by the same
    // rules as moving.
    dragMoveEvent(event);
}

void NoteTextView::dragMoveEvent(QDragMoveEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (RichClipboard::paneItem(mime)) {
        // A leave event carries no data, so this flag is how dragLeaveEvent knows that the drag
        // was a pane item.
        m_paneDrag = true;
        Q_EMIT paneDrag(QStringLiteral("update"),
                        viewport()->mapTo(window(), event->position().toPoint()), QString());
        event->acceptProposedAction();
        return;
    }
    if (RichClipboard::carriesFiles(mime) && !isReadOnly()) {
        // The caret shows where the files would land. Drag moves come in quick succession, so it
        // is set only when it is elsewhere or a selection is still shown, which spares the caret's
        // handlers needless runs.
        const int at = cursorForPosition(event->position().toPoint()).position();
        if (textCursor().hasSelection() || textCursor().position() != at)
            m_coordinator->setSelection(at);
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    QTextEdit::dragMoveEvent(event);
}

void NoteTextView::dragLeaveEvent(QDragLeaveEvent *event)
{
    if (m_paneDrag) {
        m_paneDrag = false;
        // The leave event has no position either, so the pointer's place is asked from the system
        // and mapped to the window, the same coordinates the other phases send.
        Q_EMIT paneDrag(QStringLiteral("exit"), window()->mapFromGlobal(QCursor::pos()), QString());
        return;
    }
    QTextEdit::dragLeaveEvent(event);
}

void NoteTextView::dropEvent(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (const auto item = RichClipboard::paneItem(mime)) {
        m_paneDrag = false;
        Q_EMIT paneDrag(QStringLiteral("drop"),
                        viewport()->mapTo(window(), event->position().toPoint()), *item);
        event->acceptProposedAction();
        return;
    }
    if (const auto files = RichClipboard::attachments(mime);
        files && !files->isEmpty() && !isReadOnly()) {
        // attach takes no position, so the caret is put at the drop point before the host is asked
        // for the Markdown.
        m_coordinator->setSelection(cursorForPosition(event->position().toPoint()).position());
        attach(*files);
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    QTextEdit::dropEvent(event);
}

void NoteTextView::contextMenuEvent(QContextMenuEvent *event)
{
    m_coordinator->finishLoading();
    // Shown without waiting, and the entries that leave the text act once
    // the menu has returned: a new note may replace the editor this view is
    // part of. The menu deletes itself when it closes.
    QMenu *menu = createStandardContextMenu(toDocument(event->pos()).toPoint());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A selection of nothing but white space trims to empty and gets neither of the two entries.
    const QString selected = textCursor().selectedText().trimmed();
    EditorController *controller = m_coordinator->inputs().controller;
    if (!selected.isEmpty() && !isReadOnly()) {
        // An empty menu gives null here, and insertAction then appends. Inserting one after the
        // other before the same action keeps their order: link, create, separator, then the
        // standard entries.
        QAction *first = menu->actions().value(0);
        auto *link = new QAction(tr("Collega a una nota…"), menu);
        connect(link, &QAction::triggered, this, [this, controller] {
            QTimer::singleShot(0, this, [controller] {
                if (!controller)
                    return;
                const auto [location, length] = controller->selectedRange();
                controller->setLinkRequest(
                        LinkRequest{location, length, controller->selectedText()});
            });
        });
        auto *create = new QAction(tr("Crea una nota con “%1”").arg(selected.left(30)), menu);
        connect(create, &QAction::triggered, this, [this] {
            // Text and range are taken when the entry is chosen, before the timer lets anything
            // else run. The coordinator's text has line feeds between paragraphs, where
            // selectedText would have U+2029. Only the text is trimmed; the range stays that of
            // the whole selection.
            const QTextCursor cursor = textCursor();
            const QString text = m_coordinator->text().mid(
                    cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
            const std::pair<int, int> range{cursor.selectionStart(),
                                            cursor.selectionEnd() - cursor.selectionStart()};
            // With the view as its context the call is dropped if the view is destroyed before the
            // timer fires.
            QTimer::singleShot(0, this, [this, text, range] {
                if (m_host)
                    m_host->createNoteFromSelection(text.trimmed(), range);
            });
        });
        menu->insertAction(first, link);
        menu->insertAction(first, create);
        menu->insertSeparator(first);
    }
    // Added last but also before the first entry, the suggestions stand at the very top of the
    // menu.
    addSpellingSuggestions(*menu, cursorForPosition(event->pos()).position());
    menu->popup(event->globalPos());
}

void NoteTextView::setGround(Ground ground)
{
    // The ground has to cover every pixel of the rectangle it is asked to paint: once the viewport
    // is marked opaque, Qt no longer draws anything beneath it. Kept pictures contain the former
    // ground and are dropped.
    m_ground = std::move(ground);
    m_caretPictures.clear();
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, bool(m_ground));
    viewport()->update();
}

void NoteTextView::paintEvent(QPaintEvent *event)
{
    // The text edit's own paint tells what it would draw (where the caret
    // shows, the selections, the palette), and the text is drawn here.
    ParagraphFlowLayout &flow = m_coordinator->flow();
    // While this is set, the draw call made by QTextEdit just leaves its context in the flow. It
    // has to be switched off again before paintText, which draws through the same flow. The
    // painter is opened only afterwards, as a widget takes one active painter at a time.
    flow.setTakingContextOnly(true);
    QTextEdit::paintEvent(event);
    flow.setTakingContextOnly(false);
    const QAbstractTextDocumentLayout::PaintContext context = flow.lastContext();

    QPainter painter(viewport());
    if (const auto place = blinkPlace(*event, painter)) {
        QImage picture = m_caretPictures.picture(*place, context);
        if (picture.isNull()) {
            picture = paintPicture(*place, context);
            m_caretPictures.keep(*place, context, picture);
        }
        // The picture already contains the ground, so its pixels replace those of the viewport;
        // blending would mix them with what the last blink left.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(place->area.topLeft(), picture);
        return;
    }
    // Anything else painted may have changed what lies under the caret.
    m_caretPictures.clear();
    paintText(painter, event->rect(), context);
}

void NoteTextView::paintText(QPainter &painter, const QRect &exposed,
                             const QAbstractTextDocumentLayout::PaintContext &context)
{
    if (m_ground) {
        painter.save();
        m_ground(painter, exposed);
        painter.restore();
    }
    // The ground is painted in viewport coordinates, everything after it in document coordinates.
    // With the view scrolled to 300, an exposed strip from 0 to 50 becomes the area 300 to 350,
    // and the painter is moved by -300 to match.
    const QPointF offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRectF area = QRectF(exposed).translated(offset);
    painter.save();
    painter.translate(-offset);
    m_coordinator->layout().drawBackground(painter, area);
    painter.restore();
    painter.save();
    painter.translate(-offset);
    if (context.clip.isValid())
        painter.setClipRect(context.clip, Qt::IntersectClip);
    m_coordinator->flow().draw(&painter, context);
    painter.restore();
    // Misspelt words are underlined over the text, never written into it.
    painter.save();
    painter.translate(-offset);
    m_coordinator->spelling().paint(painter, area);
    painter.restore();
}

// Answers the place of a caret picture when this paint is no more than a blink, and nothing when
// the text has to be drawn. Without a ground the view does not know the pixels behind its text, so
// no picture could be complete.
std::optional<CaretPictures::Place> NoteTextView::blinkPlace(const QPaintEvent &event,
                                                             const QPainter &painter) const
{
    // The blink repaints the caret's rectangle, a few pixels wider, alone.
    if (!m_ground || event.region().rectCount() != 1)
        return std::nullopt;
    const QRect area = event.rect();
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The caret's place is measured once: the pictures are forgotten as
    // the caret moves.
    const std::optional<CaretPictures::Place> kept = m_caretPictures.place();
    // If area and scroll match the kept place, the caret is not measured again. Otherwise the size
    // decides: a caret of 2 by 20 admits an area of up to 14 by 22, and anything larger is an
    // ordinary repaint.
    if (!kept || kept->area != area || kept->scroll != scroll) {
        const QRect caret = cursorRect();
        if (!area.intersects(caret) || area.width() > caret.width() + 12
            || area.height() > caret.height() + 2)
            return std::nullopt;
    }
    // A picture shows as painted only on a device of whole pixels per
    // point, in the device's own format.
    const QPaintDevice *device =
            painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const qreal ratio = viewport()->devicePixelRatio();
    // A ratio of 1.5 is turned away, 1 and 2 pass. The check for an image device is also what
    // makes the cast in the return valid.
    if (!device || device->devType() != QInternal::Image || ratio != std::floor(ratio))
        return std::nullopt;
    return CaretPictures::Place{area, scroll, ratio, static_cast<const QImage *>(device)->format()};
}

QImage NoteTextView::paintPicture(const CaretPictures::Place &place,
                                  const QAbstractTextDocumentLayout::PaintContext &context)
{
    // At a ratio of 2 an area of 14 by 22 needs 28 by 44 pixels, and the device pixel ratio lets
    // the painter go on counting in points. A new QImage holds undefined pixels; the ground, which
    // blinkPlace insists on, fills them.
    QImage picture(place.area.size() * place.ratio, place.format);
    picture.setDevicePixelRatio(place.ratio);
    QPainter painter(&picture);
    // Begun as a painter on the viewport begins.
    const QPalette &colours = viewport()->palette();
    painter.setPen(QPen(colours.brush(viewport()->foregroundRole()), 1));
    painter.setBackground(colours.brush(viewport()->backgroundRole()));
    painter.setFont(viewport()->font());
    // paintText works in viewport coordinates, so the area's corner is moved to the picture's
    // origin.
    painter.translate(-place.area.topLeft());
    paintText(painter, place.area, context);
    return picture;
}

std::optional<NoteTextView::ReadingPlace> NoteTextView::readingPlace() const
{
    const int top = verticalScrollBar()->value();
    // A view at its very top has no place to keep: it stays at the top whatever the new width
    // does.
    if (top <= 0)
        return std::nullopt;
    const QAbstractTextDocumentLayout *layout = document()->documentLayout();
    QTextBlock block = BlockGeometry::firstReaching(*document(), top);
    if (!block.isValid())
        return std::nullopt;
    QRectF bounds = layout->blockBoundingRect(block);
    // Blocks that end at or above the top edge are passed over, so the place belongs to a
    // paragraph that can be seen, unless the text ends first.
    while (block.next().isValid() && bounds.bottom() <= top) {
        block = block.next();
        bounds = layout->blockBoundingRect(block);
    }
    if (!block.isValid() || bounds.height() <= 0)
        return std::nullopt;
    // With the view's top at 250, a paragraph from 200 to 300 gives the fraction (250 - 200) / 100
    // = 0.5.
    return ReadingPlace{block.blockNumber(),
                        std::clamp((top - bounds.top()) / bounds.height(), 0.0, 1.0)};
}

void NoteTextView::showReadingPlace(const ReadingPlace &place)
{
    const QTextBlock block = document()->findBlockByNumber(place.paragraph);
    if (!block.isValid())
        return;
    // The text is laid out lazily below the view: asking for the paragraph's
    // place lays it out that far, and the scroll range follows.
    const QRectF bounds = document()->documentLayout()->blockBoundingRect(block);
    // If the paragraph now starts at 260 and is 160 high, a fraction of 0.5 scrolls to 260 + 80 =
    // 340, so the same part of it is at the top again.
    verticalScrollBar()->setValue(
            int(std::lround(bounds.top() + place.fraction * bounds.height())));
}

void NoteTextView::resizeEvent(QResizeEvent *event)
{
    // A new width wraps the lines anew: the paragraph at the top of the view
    // stays there, not the pixel offset.
    const std::optional<ReadingPlace> place = readingPlace();
    QTextEdit::resizeEvent(event);
    // The width is read after the base class has resized the viewport, so it leaves out a scroll
    // bar that takes up room.
    m_coordinator->setWidth(viewport()->width());
    if (place)
        showReadingPlace(*place);
}

void NoteTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPointF point = toDocument(event->position().toPoint());
        // Folding is open to a read-only view too, whereas ticking a checkbox changes the text and
        // is asked for only when edits are allowed.
        if (const auto head = m_coordinator->layout().foldToggle(point)) {
            m_coordinator->toggleFold(*head);
            event->accept();
            return;
        }
        if (!isReadOnly()) {
            if (const auto check = m_coordinator->layout().checkboxParagraph(point)) {
                m_typing->toggleCheck(*check);
                event->accept();
                return;
            }
        }
        // Alt+click places the caret on a link instead of opening it.
        if (!(event->modifiers() & Qt::AltModifier)) {
            if (const auto target = hit(event->position().toPoint())) {
                // A click on a link counts as handled even without a host, so it never moves the
                // caret.
                event->accept();
                if (m_host)
                    m_host->openLink(*target);
                return;
            }
        }
    }
    // The position is compared across the base call, so a click where the caret already stands
    // does not split the typing into two undo steps.
    const int caret = textCursor().position();
    QTextEdit::mousePressEvent(event);
    // A click that moves the caret ends the typing before it.
    if (textCursor().position() != caret)
        m_coordinator->endUndoStep();
}

void NoteTextView::mouseMoveEvent(QMouseEvent *event)
{
    // While a button is held the pointer keeps its shape, so dragging a selection across a link
    // does not change it.
    if (event->buttons() == Qt::NoButton) {
        const QPointF point = toDocument(event->position().toPoint());
        const bool pointing = m_coordinator->layout().checkboxParagraph(point)
                              || m_coordinator->layout().foldToggle(point)
                              || hit(event->position().toPoint());
        viewport()->setCursor(pointing ? Qt::PointingHandCursor : Qt::IBeamCursor);
    }
    QTextEdit::mouseMoveEvent(event);
}

void NoteTextView::addSpellingSuggestions(QMenu &menu, int index)
{
    if (isReadOnly())
        return;
    SpellingMarks &spelling = m_coordinator->spelling();
    const auto word = spelling.wordAt(index);
    if (!word)
        return;
    const QString misspelt = m_coordinator->text().mid(word->first, word->second);
    const QStringList suggestions = spelling.checker()->suggestions(misspelt);
    QAction *first = menu.actions().value(0);
    if (suggestions.isEmpty()) {
        auto *none = new QAction(tr("Nessun suggerimento"), &menu);
        none->setEnabled(false);
        menu.insertAction(first, none);
    }
    for (const QString &suggestion : suggestions) {
        auto *replace = new QAction(suggestion, &menu);
        const auto [start, length] = *word;
        connect(replace, &QAction::triggered, this, [this, start, length, suggestion] {
            m_coordinator->edit(
                    [&](QTextCursor &cursor) {
                        // The format is read before the word is replaced. Its first character
                        // decides, so a word that is only partly bold takes the look of its start
                        // throughout.
                        const QTextCharFormat run =
                                RichText::semanticRun(RichText::formatAt(*document(), start));
                        cursor.setPosition(start);
                        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
                        cursor.insertText(suggestion, run);
                        // This is the range that holds the change: a word at 10 replaced by one of
                        // six letters gives (10, 6), and the caret goes to 16, just behind it.
                        return std::pair{start, int(suggestion.size())};
                    },
                    start + int(suggestion.size()));
        });
        menu.insertAction(first, replace);
    }
    menu.insertSeparator(first);
}

std::optional<QString> NoteTextView::hit(QPoint viewportPoint) const
{
    const QPointF point = toDocument(viewportPoint);
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    // A fuzzy hit answers the nearest position even for a point in the empty space beside a line,
    // so the character's box is checked before anything counts as hit.
    const int at = layout->hitTest(point, Qt::FuzzyHit);
    // characterCount includes the final paragraph separator: the text "abc" counts 4 and has
    // indexes 0 to 2.
    const int length = document()->characterCount() - 1;
    if (at < 0 || length == 0)
        return std::nullopt;
    // The character on either side of the hit position whose box holds the
    // point, grown by one point.
    for (const int index : {at, at - 1}) {
        if (index < 0 || index >= length)
            continue;
        const QTextBlock block = document()->findBlock(index);
        const QTextLayout *lines = block.layout();
        if (!lines)
            continue;
        const int offset = index - block.position();
        const QTextLine line = lines->lineForTextPosition(offset);
        if (!line.isValid())
            continue;
        // In right-to-left text the position after a character lies to its left, hence the minimum
        // and maximum below.
        const qreal left = line.cursorToX(offset), right = line.cursorToX(offset + 1);
        const QRectF box = QRectF(QPointF(std::min(left, right), line.y()),
                                  QPointF(std::max(left, right), line.y() + line.height()))
                                   .translated(lines->position())
                                   .adjusted(-1, -1, 1, 1);
        if (!box.contains(point))
            continue;
        const QTextCharFormat format = RichText::formatAt(*document(), index);
        // An attachment goes before a link on the same character and is answered with its own
        // prefix, so that openLink can tell the two apart.
        if (const auto attachment = RichText::stringValue(format, RichText::rAttach))
            return QStringLiteral("allegato:") + *attachment;
        if (const auto link = RichText::stringValue(format, RichText::rLink))
            return ForeignText::openTarget(*link);
        // The first box that holds the point decides. The boxes overlap by their grown edges, and
        // a neighbouring link must not answer for a plain character that was hit.
        return std::nullopt;
    }
    return std::nullopt;
}
