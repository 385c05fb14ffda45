#include "richtext/RichEditor.h"

#include "richtext/NoteTextView.h"
#include "richtext/RichText.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

EditorController::EditorController(QObject *parent)
    : QObject(parent)
{ }

void EditorController::setLinkRequest(const std::optional<LinkRequest> &request)
{
    m_linkRequest = request;
    Q_EMIT linkRequestChanged();
}

void EditorController::setState(const RichState &state)
{
    if (state == m_state)
        return;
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
    if (textView)
        textView->undo();
    bumpEditTick();
}

void EditorController::redo()
{
    if (textView)
        textView->redo();
    bumpEditTick();
}

void EditorController::noteEdit()
{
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
    if (length <= 0 || location + length > text.size())
        return {};
    return text.mid(location, length);
}
