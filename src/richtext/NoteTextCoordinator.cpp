#include "richtext/NoteTextCoordinator.h"

#include "platform/Settings.h"
#include "richtext/CaretAcrossChange.h"
#include "richtext/HeadingFolds.h"
#include "richtext/NoteTextView.h"
#include "richtext/ParagraphFlowLayout.h"
#include "richtext/ParagraphLayouts.h"
#include "richtext/PostEditRepairs.h"
#include "richtext/RichCommands.h"
#include "richtext/RichEditor.h"
#include "richtext/RichFragments.h"
#include "richtext/RichRenderer.h"
#include "richtext/SpellChecker.h"
#include "richtext/SpellingMarks.h"
#include "richtext/TableOverlays.h"

#include <QAbstractTextDocumentLayout>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

NoteTextCoordinator::NoteTextCoordinator(NoteTextView *view)
    : QObject(view)
    , m_tv(view)
    , m_document(new QTextDocument(this))
    , m_reader(*m_document)
    , m_direction(*m_document)
    , m_commands(std::make_unique<RichCommands>(*this))
    , m_fragments(std::make_unique<RichFragments>(*this))
{
    // Laid out by a layout that lays out and styles only the paragraphs in
    // view and those an edit touched: a keystroke in a long note lays out
    // one paragraph, and opening it lays out its first screen.
    auto *flow = new ParagraphFlowLayout(m_document);
    m_flow = flow;
    m_document->setDocumentLayout(flow);
    m_document->setUndoRedoEnabled(true);
    view->setDocument(m_document);
    m_renderer = new RichRenderer(m_document, flow);
    m_loadTimer = new QTimer(this);
    m_loadTimer->setSingleShot(true);
    m_loadTimer->setInterval(0);
    connect(m_loadTimer, &QTimer::timeout, this,
            [this] { loadSome(std::chrono::milliseconds(4)); });
    m_undoPause = new QTimer(this);
    m_undoPause->setSingleShot(true);
    m_undoPause->setInterval(undoPause);
    connect(m_undoPause, &QTimer::timeout, this, &NoteTextCoordinator::endUndoStep);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, flow,
            [flow](int top) { flow->keepInPlace(top); });
    m_layout.setDocument(m_document);
    m_folds = std::make_unique<HeadingFolds>(*m_document, m_layout);
    m_tables = new TableOverlays(*this, *view);
    m_spelling = new SpellingMarks(*m_document, *view);
    connect(m_document, &QTextDocument::contentsChange, this, &NoteTextCoordinator::contentsChange);
    connect(m_document, &QTextDocument::contentsChanged, this,
            &NoteTextCoordinator::contentsChanged);
    // A file chip hangs below its line, past the line's own rectangle: what
    // the layout repaints grows by that reach, so repainting a neighbouring
    // line never cuts a chip off.
    connect(m_document->documentLayout(), &QAbstractTextDocumentLayout::update, this,
            &NoteTextCoordinator::repaintWithOverhang);
    // A new step made below a relayout step drops it with the redo history.
    connect(m_document, &QTextDocument::undoCommandAdded, this, [this] {
        const int steps = m_document->availableUndoSteps();
        m_relayoutSteps.removeIf([steps](int step) { return step > steps; });
    });
}

NoteTextCoordinator::~NoteTextCoordinator() = default;

QString NoteTextCoordinator::text() const
{
    finishLoading();
    QString raw = m_document->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw;
}

RichContext NoteTextCoordinator::ctx() const
{
    RichContext context;
    context.note = m_parent.note;
    context.width = m_width;
    // A table view lies over each table and draws it.
    context.inlineTables = true;
    const int length = m_document->characterCount() - 1;
    if (m_parent.controller && m_parent.controller->dimOthers && length > 0 && m_tv) {
        const int at = std::min(m_tv->textCursor().selectionStart(), length - 1);
        const QTextBlock block = m_document->findBlock(at);
        context.focusParagraph = std::pair{block.position(), block.length()};
    }
    return context;
}

void NoteTextCoordinator::followFocusOptions()
{
    if (!m_tv)
        return;
    m_lastParagraph.reset();
    restyleAll();
    focusFollow();
}

void NoteTextCoordinator::update(const RichDoc &bound, const NoteTextInputs &inputs)
{
    m_parent = inputs;
    if (EditorController *controller = m_parent.controller) {
        controller->textView = m_tv.data();
        controller->engine = this;
    }
    m_renderer->setContext(ctx());
    m_spelling->setChecker(inputs.spellCheck ? SpellChecker::shared() : nullptr);
    m_bound = bound;
    if (m_lastDoc && m_lastDoc->paras == bound.paras) {
        if (!m_lastStyle || *m_lastStyle != inputs.style)
            restyleAll();
    } else {
        const auto caret = CaretAcrossChange::at(m_tv ? m_tv->textCursor() : QTextCursor());
        const std::optional<RichDoc> shown = m_lastDoc;
        // The same note changed elsewhere: only its changed paragraphs are
        // written again.
        if (m_lastDoc && m_lastStyle && *m_lastStyle == inputs.style)
            replaceChanged(bound);
        else
            load(bound);
        setSelection(CaretAcrossChange::position(*m_document,
                                                 shown ? shown->paras : QList<RichPara>(),
                                                 bound.paras, caret),
                     0);
    }
    m_lastStyle = inputs.style;
}

RichDoc NoteTextCoordinator::currentDoc() const
{
    finishLoading();
    return m_reader.doc();
}

void NoteTextCoordinator::publish()
{
    RichDoc doc = currentDoc();
    m_lastDoc = doc;
    // A reading that found nothing changed since the bound document was
    // read gives that document; one that did gives another, so a long
    // note is not compared paragraph by paragraph on every key.
    const quint64 version = m_reader.version();
    const bool changed =
            m_boundVersion ? *m_boundVersion != version : (!m_bound || *m_bound != doc);
    m_boundVersion = version;
    if (changed) {
        m_bound = doc;
        Q_EMIT docEdited(doc);
    }
    m_spare.ready();
    if (m_parent.controller)
        m_parent.controller->noteEdit();
}

void NoteTextCoordinator::syncTyping()
{
    if (!m_tv)
        return;
    const QTextCursor cursor = m_tv->textCursor();
    const int caret = cursor.selectionStart();
    const int length = m_document->characterCount() - 1;
    const QTextBlock block = m_document->findBlock(caret);
    const RichPara para = RichText::para(block.blockFormat());
    QTextCharFormat run;
    if (cursor.hasSelection() && caret < length)
        run = RichText::formatAt(*m_document, caret);
    else if (caret > block.position())
        run = RichText::formatAt(*m_document, caret - 1);
    else if (block.length() > 1)
        run = RichText::formatAt(*m_document, caret);
    else
        run = m_typing;
    run = RichText::semanticRun(run);
    run.clearProperty(RichText::rLink);
    run.clearProperty(RichText::rAttach);
    setTyping(para, run);

    RichState state;
    state.bold = RichText::flag(run, RichText::rBold);
    state.italic = RichText::flag(run, RichText::rItalic);
    state.underline = RichText::flag(run, RichText::rUnder);
    state.strike = RichText::flag(run, RichText::rStrike);
    state.block = para.block;
    state.list = para.list;
    state.align = para.align();
    state.indent = para.indent();
    state.color = RichText::intValue(run, RichText::rColor);
    state.highlight = RichText::intValue(run, RichText::rHigh);
    state.font = RichText::stringValue(run, RichText::rFont);
    state.size = RichText::sizeFactor(run).value_or(1.0);
    if (m_parent.controller)
        m_parent.controller->setState(state);
}

void NoteTextCoordinator::setTyping(const RichPara &, const QTextCharFormat &run)
{
    // The paragraph's keys live on its block and the looks are derived, so
    // the typing attributes are the run keys alone.
    QTextCharFormat typing = run;
    typing.clearProperty(RichText::rAttach);
    typing.clearProperty(RichText::rTable);
    typing.clearProperty(RichText::rTableW);
    m_typing = typing;
    if (!m_tv || m_tv->textCursor().hasSelection())
        return;
    const bool wasBusy = m_busy;
    m_busy = true;
    m_tv->setCurrentCharFormat(typing);
    m_busy = wasBusy;
}

void NoteTextCoordinator::syncState(const QTextFormat &run)
{
    if (!m_parent.controller)
        return;
    RichState state = m_parent.controller->state();
    state.color = RichText::intValue(run, RichText::rColor);
    state.highlight = RichText::intValue(run, RichText::rHigh);
    m_parent.controller->setState(state);
}

void NoteTextCoordinator::restyleAll()
{
    finishLoading();
    m_busy = true;
    const EditorStyle &style = m_parent.style;
    const bool layoutChanged = !m_lastStyle || m_lastStyle->size != style.size
                               || m_lastStyle->lineSpacing != style.lineSpacing;
    if (layoutChanged)
        relayoutParagraphs();
    else if (m_document->defaultFont() != style.font())
        m_document->setDefaultFont(style.font()); // a change of design
    m_lastStyle = style;
    m_layout.style = style;
    m_renderer->setStyle(style);
    m_renderer->setContext(ctx());
    m_renderer->renderAll();
    m_busy = false;
    syncTyping();
    if (m_tv)
        m_tv->viewport()->update();
}

void NoteTextCoordinator::restyleLinks()
{
    // The paragraphs in view take their new looks now, the others as they
    // come into view.
    m_busy = true;
    m_renderer->renderAll();
    m_busy = false;
}

void NoteTextCoordinator::relayoutParagraphs()
{
    // The paragraph layout lives in the block formats. Rewriting it is no
    // user action, so it must not become an undo step.
    if (m_document->availableUndoSteps() == 0) {
        m_document->setUndoRedoEnabled(false); // no history to lose
        ParagraphLayouts::apply(*m_document, m_parent.style);
        m_document->setUndoRedoEnabled(true);
        return;
    }
    // With a history, the rewrite rides on the last step: that step is
    // undone and redone, and the layout is written as it is redone.
    const QTextCursor before = m_tv ? m_tv->textCursor() : QTextCursor();
    const int anchor = before.anchor(), caret = before.position();
    const int commandsBefore = m_document->availableUndoSteps();
    {
        QTextCursor cursor(m_document);
        cursor.joinPreviousEditBlock();
        // A later redo of the step lays out for the style of that moment.
        m_document->appendUndoItem(new ParagraphLayouts::OnRedo(currentLayout()));
        cursor.endEditBlock();
    }
    // Joined to a step of edits, the relayout is part of that step. After a
    // single typed edit it stands as a step of its own, and a later relayout
    // joins that one; undo passes over such a step. (The document counts
    // undo commands, not steps: a step is known by the command it ends at.)
    const int top = m_document->availableUndoSteps();
    m_document->undo();
    const bool relayoutOnly = m_document->availableUndoSteps() == commandsBefore
                              || m_relayoutSteps.contains(commandsBefore);
    m_document->redo();
    if (relayoutOnly) {
        m_relayoutSteps.removeAll(commandsBefore);
        m_relayoutSteps.append(top);
    }
    if (m_tv) {
        QTextCursor cursor(m_document);
        const int last = m_document->characterCount() - 1;
        cursor.setPosition(std::clamp(anchor, 0, last));
        cursor.setPosition(std::clamp(caret, 0, last), QTextCursor::KeepAnchor);
        m_tv->setTextCursor(cursor);
    }
}

std::function<void()> NoteTextCoordinator::currentLayout()
{
    return [self = QPointer(this)] {
        if (self)
            ParagraphLayouts::apply(*self->m_document, self->m_parent.style);
    };
}

// A relayout that stands as an undo step of its own changes nothing the
// user sees: undo and redo pass over it together with the step before it.
void NoteTextCoordinator::undo()
{
    if (!m_tv)
        return;
    const int before = m_document->availableUndoSteps();
    m_tv->undo();
    if (m_relayoutSteps.contains(before) && m_document->isUndoAvailable())
        m_tv->undo();
}

void NoteTextCoordinator::redo()
{
    if (!m_tv)
        return;
    m_tv->redo();
    if (m_relayoutSteps.contains(m_document->availableUndoSteps() + 1)
        && m_document->isRedoAvailable())
        m_tv->redo();
}

void NoteTextCoordinator::setSelection(int location, int length)
{
    if (!m_tv)
        return;
    // A place at or past the end of what is written may lie in what is not.
    if (m_loading && location + std::max(length, 0) >= m_document->characterCount() - 1)
        finishLoading();
    const int textLength = m_document->characterCount() - 1;
    const int from = std::clamp(location, 0, textLength);
    const int count = std::clamp(length, 0, textLength - from);
    QTextCursor cursor(m_document);
    cursor.setPosition(from);
    cursor.setPosition(from + count, QTextCursor::KeepAnchor);
    m_tv->setTextCursor(cursor);
}

void NoteTextCoordinator::reveal(int location)
{
    if (!m_tv)
        return;
    if (m_tv->window())
        m_tv->setFocus(Qt::OtherFocusReason);
    // Not a busy change: the usual selection handling runs, which also opens
    // a folded section that hides the caret.
    setSelection(location);
    m_tv->ensureCursorVisible();
}

void NoteTextCoordinator::setWidth(qreal width)
{
    width = std::max(width, 100.0);
    if (std::abs(width - m_width) <= 0.5)
        return;
    m_width = width;
    m_renderer->setContext(ctx());
    // Attachments and table placeholders are sized from the width: their
    // paragraphs are laid out again, the others already fit the new width.
    const QString raw = m_document->toRawText();
    int last = -1;
    for (qsizetype at = raw.indexOf(QChar::ObjectReplacementCharacter); at >= 0;
         at = raw.indexOf(QChar::ObjectReplacementCharacter, at + 1)) {
        const QTextBlock block = m_document->findBlock(int(at));
        if (block.blockNumber() == last)
            continue;
        last = block.blockNumber();
        m_document->markContentsDirty(block.position(), block.length());
    }
    if (m_tables->worthPlacing())
        m_tables->place();
}

void NoteTextCoordinator::focusChanged()
{
    EditorController *controller = m_parent.controller;
    const int length = m_document->characterCount() - 1;
    if (controller && controller->dimOthers && length > 0 && m_tv) {
        const int at = std::min(m_tv->textCursor().selectionStart(), length - 1);
        const QTextBlock block = m_document->findBlock(at);
        const std::pair current{block.position(), block.length()};
        if (m_lastParagraph == current)
            return;
        const auto old = m_lastParagraph;
        m_lastParagraph = current;
        m_busy = true;
        m_renderer->setContext(ctx());
        if (!old || old->first + old->second > length + 1)
            m_renderer->renderAll();
        else
            m_renderer->render(old->first, old->second);
        m_renderer->render(current.first, current.second);
        m_busy = false;
    } else if (m_lastParagraph) {
        m_lastParagraph.reset();
        restyleAll();
    }
}

void NoteTextCoordinator::focusFollow()
{
    EditorController *controller = m_parent.controller;
    if (!m_tv || !controller)
        return;
    const qreal visible = m_tv->viewport()->height();
    // Room below the text, so that the last lines can reach the caret height.
    const int inset = controller->typewriter ? int(visible * 0.5) : 0;
    if (std::abs(m_tv->bottomInset() - inset) > 1)
        m_tv->setBottomInset(inset);
    if (!controller->typewriter)
        return;
    QScrollBar *bar = m_tv->verticalScrollBar();
    const QRect caret = m_tv->cursorRect();
    const qreal middle = caret.center().y() + bar->value();
    const int target = int(std::max(0.0, middle - visible * 0.45));
    if (std::abs(bar->value() - target) <= 2)
        return;
    auto *animation = new QPropertyAnimation(bar, "value", m_tv);
    animation->setDuration(180);
    animation->setEndValue(std::min(target, bar->maximum()));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// --- Change tracking and the post-edit pipeline ---

void NoteTextCoordinator::contentsChange(int position, int removed, int added)
{
    // The paragraphs read before, whoever changed them.
    m_reader.changed(position, added);
    m_direction.changed(position, added);
    if (m_busy)
        return;
    if (m_userDepth == 0) {
        m_unannounced = true;
        return;
    }
    if (!m_pending) {
        m_pending = std::pair{position, position + added};
        return;
    }
    auto &[from, to] = *m_pending;
    if (position <= to)
        to = std::max(position + added, to + added - removed);
    else
        to = position + added;
    from = std::min(from, position);
}

void NoteTextCoordinator::contentsChanged()
{
    m_direction.settle();
    if (m_busy || m_userDepth > 0 || !m_unannounced)
        return;
    // A change nobody announced (undo, redo): the text is already in a shape
    // the model can express, so nothing is written; restyle and publish.
    m_unannounced = false;
    m_tables->mayHaveTables();
    afterChangeTail(0, true);
}

void NoteTextCoordinator::beginUserEdit()
{
    finishLoading();
    if (m_userDepth++ > 0)
        return;
    if (m_tv)
        m_caretBeforeEdit = {m_tv->textCursor().anchor(), m_tv->textCursor().position()};
    m_blocksBeforeEdit = m_document->blockCount();
    m_pending.reset();
    m_pendingTrailing.reset();
    if (!m_tv)
        return;
    const QTextCursor cursor = m_tv->textCursor();
    const int start = cursor.selectionStart();
    const QTextBlock block = m_document->findBlock(start);
    if (cursor.hasSelection() && cursor.selectionEnd() == m_document->characterCount() - 1
        && block.position() == start)
        m_pendingTrailing = PendingTrailing{start, RichText::para(block.blockFormat())};
}

void NoteTextCoordinator::endUserEdit(const QString &typed)
{
    if (--m_userDepth > 0)
        return;
    if (!m_pending) {
        // A key that only moved the caret ends the typing before it.
        if (m_tv
            && m_caretBeforeEdit
                       != std::pair{m_tv->textCursor().anchor(), m_tv->textCursor().position()})
            endUndoStep();
        return;
    }
    m_undoPause->start();
    const auto [from, to] = *m_pending;
    m_pending.reset();
    const int length = m_document->characterCount() - 1;
    const int start = std::clamp(from, 0, length);
    const int end = std::clamp(to, start, length);
    // A deletion changes nothing for link detection; typed text carries its
    // own spaces and line breaks.
    const bool detect = (end - start >= 2) || PostEditRepairs::endsAWord(typed);
    {
        m_busy = true;
        QTextCursor cursor(m_document);
        cursor.joinPreviousEditBlock();
        PostEditRepairs::sanitizeObjects(*m_document, cursor, start, end - start);
        const QTextBlock last = m_document->lastBlock();
        if (m_pendingTrailing && last.length() == 1
            && last.position() == m_pendingTrailing->location
            && RichText::para(last.blockFormat()) != m_pendingTrailing->para) {
            QTextBlockFormat format = last.blockFormat();
            RichText::applyPara(format, m_pendingTrailing->para, m_parent.style);
            cursor.setPosition(last.position());
            cursor.setBlockFormat(format);
        }
        m_pendingTrailing.reset();
        if (detect && end > start)
            PostEditRepairs::detectLinks(*m_document, cursor, start, end - start);
        cursor.endEditBlock();
        m_busy = false;
    }
    // A letter typed at the end of a word: the word is not yet finished, so
    // the spelling leaves it alone until the caret leaves it.
    const bool inWord = !typed.isEmpty()
                        && (typed.back().isLetterOrNumber() || typed.back() == u'\''
                            || typed.back() == QChar(0x2019));
    if (inWord && m_tv)
        m_typedAt = m_tv->textCursor().position();
    afterChangeTail(start, m_document->blockCount() != m_blocksBeforeEdit);

    // The link trigger: ">>" asks for a note link.
    if (m_parent.linkTrigger && typed == QLatin1String(">") && m_tv && m_parent.controller) {
        const int caret = m_tv->textCursor().position();
        if (caret >= 2 && text().mid(caret - 2, 2) == QLatin1String(">>"))
            m_parent.controller->setLinkRequest(LinkRequest{caret - 2, 2, QString()});
    }
}

// The text document joins typing that follows on into one undo command only
// while it counts as modified: marking it unmodified begins a new step.
void NoteTextCoordinator::endUndoStep()
{
    m_undoPause->stop();
    if (!m_document->isModified())
        return;
    m_document->setModified(false);
    Q_EMIT undoStepEnded();
}

void NoteTextCoordinator::selectionChanged()
{
    if (m_tv)
        m_flow->keepShaped(m_tv->textCursor().position());
    if (m_busy)
        return;
    if (m_tv && m_folds->any()) {
        if (const auto head = m_folds->headToReveal(m_tv->textCursor().position())) {
            toggleFold(*head);
            return;
        }
    }
    syncTyping();
    focusChanged();
    focusFollow();
    // A caret moved by a typed edit leaves the spelling to the edit's own
    // check, which follows at once; only a caret moved alone waits for a pause.
    if (m_tv && !(m_userDepth > 0 && m_pending))
        m_spelling->caretMoved(m_tv->textCursor().position());
}

void NoteTextCoordinator::afterChangeTail(int from, bool paragraphsChanged)
{
    m_busy = true;
    if (m_parent.controller && m_parent.controller->dimOthers)
        m_renderer->setContext(ctx());
    if (m_folds->any() && m_folds->compute(false))
        paragraphsChanged = true;
    m_busy = false;
    // The renderer restyled the touched paragraphs as they changed, and the
    // text view repaints the lines that changed. When paragraphs came, went
    // or changed kind, the markers below them (numbers) may change too.
    if (paragraphsChanged)
        repaintFrom(from);
    syncTyping();
    publish();
    if (m_tables->worthPlacing())
        m_tables->schedule();
    m_spelling->afterEdit(std::exchange(m_typedAt, std::nullopt));
    if (m_tv && m_parent.controller && m_parent.controller->typewriter) {
        QTimer::singleShot(0, this, [this] { focusFollow(); });
    }
}

void NoteTextCoordinator::repaintFrom(int position)
{
    if (!m_tv)
        return;
    const QTextBlock block = m_document->findBlock(position);
    // Code backgrounds and quote bars reach a little above their paragraph.
    const qreal top = m_document->documentLayout()->blockBoundingRect(block).top()
                      - m_tv->verticalScrollBar()->value() - 8;
    QRect area = m_tv->viewport()->rect();
    area.setTop(std::max(0, int(std::floor(top))));
    m_tv->viewport()->update(area);
}

void NoteTextCoordinator::repaintWithOverhang(const QRectF &changed)
{
    if (!m_tv || changed.isEmpty())
        return;
    const QPointF scrolled(m_tv->horizontalScrollBar()->value(),
                           m_tv->verticalScrollBar()->value());
    const qreal reach = RichRenderer::chipDrop;
    const QRectF area = changed.translated(-scrolled).adjusted(0, -reach, 0, reach);
    m_tv->viewport()->update(area.intersected(QRectF(m_tv->viewport()->rect())).toAlignedRect());
}

std::pair<int, int> NoteTextCoordinator::paraRange(int index) const
{
    const int length = m_document->characterCount() - 1;
    if (length == 0)
        return {0, 0};
    const QTextBlock lastBlock = m_document->lastBlock();
    if (index >= length && lastBlock.length() == 1)
        return {length, 0};
    const QTextBlock block = m_document->findBlock(std::min(index, length - 1));
    return {block.position(), block.length() - (block.next().isValid() ? 0 : 1)};
}

QList<std::pair<int, int>> NoteTextCoordinator::selectedParagraphs() const
{
    int start = 0, end = 0;
    if (m_tv) {
        const QTextCursor cursor = m_tv->textCursor();
        start = cursor.selectionStart();
        end = cursor.selectionEnd();
    }
    QList<std::pair<int, int>> ranges;
    for (QTextBlock block = m_document->findBlock(start); block.isValid(); block = block.next()) {
        if (!ranges.isEmpty() && block.position() >= end)
            break;
        ranges.append({block.position(), block.length() - (block.next().isValid() ? 0 : 1)});
    }
    if (ranges.isEmpty())
        ranges.append({0, 0});
    return ranges;
}

void NoteTextCoordinator::edit(const std::function<std::pair<int, int>(QTextCursor &)> &change,
                               std::optional<int> caret, bool detectAlways)
{
    finishLoading();
    if (!editable())
        return;
    m_busy = true;
    QTextCursor cursor(m_document);
    cursor.beginEditBlock();
    // The step records the paragraph formats of this moment; undone or
    // redone after the size or spacing changed, it would bring the old
    // layout back. The step lays the paragraphs out anew at either end.
    m_document->appendUndoItem(new ParagraphLayouts::OnUndo(currentLayout()));
    const auto [from, length] = change(cursor);
    PostEditRepairs::sanitizeObjects(*m_document, cursor, from, length);
    if (detectAlways || length >= 2)
        PostEditRepairs::detectLinks(*m_document, cursor, from, length);
    m_document->appendUndoItem(new ParagraphLayouts::OnRedo(currentLayout()));
    cursor.endEditBlock();
    if (caret)
        setSelection(*caret, 0);
    m_busy = false;
    afterChangeTail(from, true);
}

void NoteTextCoordinator::setParagraphs(const QList<std::pair<int, int>> &ranges,
                                        const std::function<RichPara(RichPara)> &change)
{
    if (ranges.isEmpty() || !m_tv)
        return;
    const QTextCursor before = m_tv->textCursor();
    const int anchor = before.anchor(), position = before.position();
    edit(
            [&](QTextCursor &cursor) {
                int from = ranges.first().first, to = from;
                for (const auto &[start, length] : ranges) {
                    const QTextBlock block = m_document->findBlock(start);
                    QTextBlockFormat format = block.blockFormat();
                    RichText::applyPara(format, change(RichText::para(format)), m_parent.style);
                    cursor.setPosition(block.position());
                    cursor.setBlockFormat(format);
                    to = std::max(to, start + length);
                }
                return std::pair{from, to - from};
            },
            std::nullopt);
    QTextCursor restored(m_document);
    restored.setPosition(std::min(anchor, m_document->characterCount() - 1));
    restored.setPosition(std::min(position, m_document->characterCount() - 1),
                         QTextCursor::KeepAnchor);
    m_tv->setTextCursor(restored);
}

QTextCursor NoteTextCoordinator::selection() const
{
    return m_tv ? m_tv->textCursor() : QTextCursor(m_document);
}

bool NoteTextCoordinator::editable() const
{
    return m_tv && !m_tv->isReadOnly();
}

void NoteTextCoordinator::editFormats(int from, int to,
                                      const std::function<void(QTextCursor &)> &change, bool join)
{
    finishLoading();
    if (!editable() || to > m_document->characterCount() - 1)
        return;
    const QTextCursor before = m_tv->textCursor();
    const int anchor = before.anchor(), position = before.position();
    m_busy = true;
    QTextCursor cursor(m_document);
    if (join)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    change(cursor);
    cursor.endEditBlock();
    QTextCursor restored(m_document);
    restored.setPosition(std::min(anchor, m_document->characterCount() - 1));
    restored.setPosition(std::min(position, m_document->characterCount() - 1),
                         QTextCursor::KeepAnchor);
    m_tv->setTextCursor(restored);
    m_busy = false;
    afterChangeTail(from, false);
}

void NoteTextCoordinator::focusView()
{
    if (m_tv && m_tv->window())
        m_tv->setFocus(Qt::OtherFocusReason);
}

bool NoteTextCoordinator::backspaceAtStart()
{
    finishLoading();
    if (!editable())
        return false;
    const QTextCursor cursor = m_tv->textCursor();
    if (cursor.hasSelection())
        return false;
    const QTextBlock block = m_document->findBlock(cursor.position());
    if (cursor.position() != block.position())
        return false;
    const RichPara para = RichText::para(block.blockFormat());
    std::function<RichPara(RichPara)> change;
    if (para.list != RichList::None) {
        change = [](RichPara p) {
            p.list = RichList::None;
            p.done = false;
            p.setIndent(0);
            return p;
        };
    } else if (para.indent() >= 1) {
        change = [](RichPara p) {
            p.setIndent(p.indent() - 1);
            return p;
        };
    } else if (para.block == RichBlock::Mono || para.block == RichBlock::Quote
               || (richBlockIsHeading(para.block) && block.length() <= 1)) {
        change = [](RichPara p) {
            p.block = RichBlock::Body;
            return p;
        };
    } else {
        return false;
    }
    setParagraphs({{block.position(), block.length()}}, change);
    return true;
}

bool NoteTextCoordinator::indentList(int step)
{
    finishLoading();
    if (!editable())
        return false;
    const QTextBlock block = m_document->findBlock(m_tv->textCursor().selectionStart());
    if (RichText::para(block.blockFormat()).list == RichList::None)
        return false;
    m_commands->setParagraph(
            [step](RichPara &p) { p.setIndent(std::clamp<qint64>(p.indent() + step, 0, 6)); });
    return true;
}

void NoteTextCoordinator::toggleFold(int head)
{
    finishLoading();
    m_busy = true;
    const bool toggled = m_folds->toggle(head);
    m_busy = false;
    if (!toggled || !m_tv)
        return;
    if (const auto caret = m_folds->caretOutside(m_tv->textCursor().position(), head))
        setSelection(*caret);
    m_tv->viewport()->update();
    syncTyping();
    m_tables->schedule();
}
