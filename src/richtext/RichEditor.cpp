/*
 * Turns calls from the surrounding views into work for the coordinator in engine: paragraph
 * changes, tables and links go to its commands, Markdown goes to its fragments. Both engine and
 * textView are weak pointers, so they are tested before use, and without them a call does nothing
 * or answers empty. The controller itself keeps only the link request, the format state and an
 * edit counter, and announces them by signal.
 */
#include "richtext/RichEditor.h"

#include "richtext/NoteTextCoordinator.h"
#include "richtext/NoteTextView.h"
#include "richtext/RichCommands.h"
#include "richtext/RichFragments.h"
#include "richtext/RichText.h"
#include "richtext/TableOverlays.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

EditorController::EditorController(QObject *parent)
    : QObject(parent)
{ }

void EditorController::setLinkRequest(const std::optional<LinkRequest> &request)
{
    // Signals even when the request equals the old one, unlike setState, so asking twice for the
    // same range is still heard.
    m_linkRequest = request;
    Q_EMIT linkRequestChanged();
}

void EditorController::setState(const RichState &state)
{
    if (state == m_state)
        return;
    // Stored before the signal, so a listener that reads state() already gets the new value.
    m_state = state;
    Q_EMIT stateChanged(m_state);
}

void EditorController::bumpEditTick()
{
    ++m_editTick;
    Q_EMIT editTickChanged(m_editTick);
}

void EditorController::undo()
{
    if (engine)
        engine->undo();
    else if (textView)
        textView->undo();
    bumpEditTick();
}

void EditorController::redo()
{
    if (engine)
        engine->redo();
    else if (textView)
        textView->redo();
    bumpEditTick();
}

void EditorController::applyFocusOptions()
{
    if (engine)
        engine->followFocusOptions();
    Q_EMIT focusOptionsApplied();
}

void EditorController::noteEdit()
{
    // The zero timer fires from the event loop, so tick listeners do not run inside the caller.
    // With this as its context, the timer is dropped if the controller is destroyed first.
    QTimer::singleShot(0, this, [this] { bumpEditTick(); });
}

QList<RichHeading> EditorController::headings() const
{
    if (!engine)
        return {};
    return engine->currentDoc().headings();
}

std::pair<int, int> EditorController::selectedRange() const
{
    if (!engine || !textView)
        return {0, 0};
    const QTextCursor cursor = textView->textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

QString EditorController::string() const
{
    if (!engine)
        return {};
    return engine->text();
}

QString EditorController::selectedText() const
{
    const auto [location, length] = selectedRange();
    const QString text = string();
    // The range comes from the view and the text from the engine, so the range is checked against
    // the text before it is cut.
    if (length <= 0 || location + length > text.size())
        return {};
    return text.mid(location, length);
}

void EditorController::insert(const QString &markdown)
{
    if (!engine)
        return;
    const auto isBreak = [](QChar ch) {
        return ch == u'\n' || ch == u'\r';
    };
    qsizetype start = 0, end = markdown.size();
    while (start < end && isBreak(markdown.at(start)))
        ++start;
    while (end > start && isBreak(markdown.at(end - 1)))
        --end;
    // Trimmed breaks at either end ask for whole paragraphs: "\n- a\n" gives start 1 and end 4, so
    // "- a" goes in as blocks, while "a" flows inline.
    const bool asBlocks = start > 0 || end < markdown.size();
    engine->fragments().insertFragment(RichDoc::fromMarkdown(markdown.mid(start, end - start)),
                                       asBlocks);
}

void EditorController::toggleList(RichList kind)
{
    if (!engine)
        return;
    // Decided once from the stored state, so all paragraphs of a mixed selection go the same way.
    const bool removing = m_state.list == kind;
    engine->commands().setParagraph(
            [&](RichPara &para) { RichCommands::listRule(para, kind, removing); });
}

void EditorController::setBlock(RichBlock kind)
{
    if (engine)
        engine->commands().setParagraph(
                [&](RichPara &para) { RichCommands::blockRule(para, kind); });
}

void EditorController::align(int alignment)
{
    if (engine)
        engine->commands().setParagraph([&](RichPara &para) { para.setAlign(alignment); });
}

void EditorController::indent(int step)
{
    if (engine)
        engine->commands().setParagraph([&](RichPara &para) {
            // Steps stop at the ends: 6 plus 1 stays 6, and 0 minus 1 stays 0.
            para.setIndent(std::clamp<qint64>(para.indent() + step, 0, 6));
        });
}

void EditorController::insertTable()
{
    if (!engine)
        return;
    const QList<QStringList> rows{{tr("Colonna 1"), tr("Colonna 2"), tr("Colonna 3")},
                                  {QString(), QString(), QString()},
                                  {QString(), QString(), QString()}};
    const int location = engine->commands().insertTable(rows);
    engine->tables().focusAfterPlacing(location);
}

void EditorController::insertLink(const QString &title, std::pair<int, int> range,
                                  const QString &label)
{
    if (!engine)
        return;
    engine->commands().insertLink(QStringLiteral("nota:") + title, label.isEmpty() ? title : label,
                                  range.first, range.second);
}
