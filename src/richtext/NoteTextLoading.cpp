#include "richtext/NoteTextCoordinator.h"

#include "model/CommonEnds.h"
#include "richtext/HeadingFolds.h"
#include "richtext/NoteTextView.h"
#include "richtext/ParagraphFlowLayout.h"
#include "richtext/RichEditor.h"
#include "richtext/RichRenderer.h"
#include "richtext/SpellingMarks.h"
#include "richtext/TableOverlays.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

// How a note's text is written into the editor: whole, as its changed
// paragraphs when the same note changed elsewhere, or a screenful at once
// and the rest a slice at a time between turns of the event loop.

namespace {

bool holdsTable(QList<RichPara>::const_iterator from, QList<RichPara>::const_iterator to)
{
    return std::any_of(from, to, [](const RichPara &para) {
        return std::any_of(para.runs.cbegin(), para.runs.cend(),
                           [](const RichRun &run) { return run.table().has_value(); });
    });
}

} // namespace

void NoteTextCoordinator::replaceChanged(const RichDoc &bound)
{
    finishLoading();
    // The paragraphs the text and the document share at either end stay as
    // they are: another screen's keystroke in a long note rewrites one.
    const RichDoc shown = currentDoc();
    const QList<RichPara> &before = shown.paras;
    const QList<RichPara> &after = bound.paras;
    auto [head, tail] = CommonEnds::of(before, after);
    m_lastDoc = bound;
    if (head == before.size() && head == after.size())
        return; // nothing differs
    // At least one paragraph on either side is replaced.
    if (head + tail == before.size() || head + tail == after.size()) {
        if (tail > 0)
            --tail;
        else
            --head;
    }
    const QList<RichPara> written = after.mid(head, after.size() - head - tail);
    m_busy = true;
    m_boundVersion.reset(); // read from the text, the bound document is compared once
    RichText::replaceParas(m_document, int(head), int(before.size() - head - tail), written,
                           m_parent.style);
    m_folds->compute(true);
    m_busy = false;
    syncTyping();
    if (m_tv)
        m_tv->viewport()->update();
    m_spelling->schedule();
    placeTables(holdsTable(written.cbegin(), written.cend()));
}

void NoteTextCoordinator::replace(const RichDoc &doc, const NoteTextInputs &inputs)
{
    // Nothing of the document shown before may reach the new one: neither
    // what was last published nor the steps to undo.
    m_lastDoc.reset();
    m_bound.reset();
    m_reader.reset();
    m_lastParagraph.reset();
    m_typedAt.reset();
    m_pending.reset();
    m_pendingTrailing.reset();
    m_unannounced = false;
    update(doc, inputs);
    m_document->clearUndoRedoStacks();
    m_relayoutSteps.clear();
    setSelection(0);
    if (m_tv)
        m_tv->verticalScrollBar()->setValue(0);
    // What follows the text (the undo buttons) reads it again.
    if (m_parent.controller)
        m_parent.controller->noteEdit();
}

void NoteTextCoordinator::load(const RichDoc &doc)
{
    m_busy = true;
    m_loading.reset();
    m_loadTimer->stop();
    m_reader.reset();
    m_direction.reset();
    m_renderer->setStyle(m_parent.style);
    m_renderer->setContext(ctx());
    if (m_tv) {
        // The caret waits at the start while the text is written there, not
        // pushed to its end: placing it afterwards repaints where it was,
        // which would lay out the whole text before the view has its width.
        QTextCursor start(m_document);
        start.setKeepPositionOnInsert(true);
        m_tv->setTextCursor(start);
    }
    // A long note is written a screenful at once and the rest a slice at a
    // time, each between two turns of the event loop, so that its first
    // screen shows at once.
    const qsizetype first = firstWritten(doc);
    m_flow->setWholeLimit(first < doc.paras.size() ? 0 : ParagraphFlowLayout::defaultWholeLimit);
    if (first < doc.paras.size()) {
        RichText::attributed(RichDoc(doc.paras.first(first)), m_parent.style, m_document);
        m_document->setUndoRedoEnabled(false); // nothing to undo until it is whole
        m_loading = Loading{doc, first};
        m_loadTimer->start();
    } else {
        RichText::attributed(doc, m_parent.style, m_document);
    }
    m_layout.style = m_parent.style;
    m_lastDoc = doc;
    m_lastStyle = m_parent.style;
    m_folds->load(m_parent.settings, m_parent.foldKey);
    m_folds->compute(true);
    m_busy = false;
    if (!m_loading)
        loaded(doc);
    syncTyping();
    if (m_tv)
        m_tv->viewport()->update();
    m_spelling->schedule();
    const qsizetype written = m_loading ? m_loading->next : doc.paras.size();
    placeTables(holdsTable(doc.paras.cbegin(), doc.paras.cbegin() + written));
}

qsizetype NoteTextCoordinator::firstWritten(const RichDoc &doc)
{
    // Some screens' worth of text, and all of a note not much longer.
    constexpr qsizetype wholeUpTo = 1500;
    constexpr qsizetype paragraphs = 150;
    constexpr qsizetype characters = 12'000;
    if (doc.paras.size() <= wholeUpTo)
        return doc.paras.size();
    qsizetype written = 0, count = 0;
    while (count < doc.paras.size() && (count < paragraphs || written < characters)) {
        for (const RichRun &run : doc.paras.at(count).runs)
            written += run.text.size();
        ++count;
    }
    return count;
}

void NoteTextCoordinator::loadSome(std::chrono::milliseconds budget)
{
    if (!m_loading)
        return;
    QElapsedTimer spent;
    spent.start();
    // Each part written is taken as read once the text told of it, so the
    // end of the writing need not read the whole note at once.
    if (!m_reader.taking())
        m_reader.startTaking(m_loading->doc);
    m_busy = true;
    // Moved inside the edit, the cursor asks nothing of the layout.
    QTextCursor cursor(m_document);
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    const QList<RichPara> &paras = m_loading->doc.paras;
    qsizetype &next = m_loading->next;
    while (next < paras.size() && spent.elapsed() < budget.count()) {
        const qsizetype to = std::min(next + 8, paras.size());
        RichText::appendParas(cursor, paras, next, to, m_parent.style);
        m_loading->tables =
                m_loading->tables || holdsTable(paras.cbegin() + next, paras.cbegin() + to);
        next = to;
    }
    cursor.endEditBlock();
    m_busy = false;
    if (next < paras.size()) {
        m_reader.takeWritten(next);
        m_loadTimer->start();
        return;
    }
    const Loading done = *std::exchange(m_loading, std::nullopt);
    const RichDoc &doc = done.doc;
    m_document->setUndoRedoEnabled(true);
    // Without folded headings every paragraph written is shown as it is.
    if (m_folds->any()) {
        m_busy = true;
        m_folds->compute(true);
        m_busy = false;
    }
    loaded(doc);
    m_spelling->schedule();
    placeTables(done.tables);
}

void NoteTextCoordinator::finishLoading() const
{
    if (m_loading)
        const_cast<NoteTextCoordinator *>(this)->loadSome(std::chrono::milliseconds::max());
}

void NoteTextCoordinator::loaded(const RichDoc &doc)
{
    // The text holds the document's paragraphs as they are, so the first
    // keystroke reads only its own paragraph. Written a part at a time, it
    // was taken so.
    if (m_reader.taking())
        m_reader.takeWritten(doc.paras.size());
    else
        m_reader.take(doc);
    m_boundVersion = m_reader.version();
    m_spare.ready();
}

void NoteTextCoordinator::placeTables(bool writtenTables)
{
    // The table views are looked for only when tables are or were there: a
    // look visits every paragraph.
    if (writtenTables)
        m_tables->mayHaveTables();
    if (m_tables->worthPlacing())
        m_tables->schedule();
}
