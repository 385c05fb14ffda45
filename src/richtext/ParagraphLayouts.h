#pragma once

#include "richtext/EditorStyle.h"

#include <QAbstractUndoItem>

#include <functional>

class QTextDocument;

// The paragraph layout (spacing and margins) lives in the block formats, so
// a change of size or spacing rewrites them; these keep that rewrite out of
// the user's undo steps and keep undo and redo from bringing an old layout
// back.
namespace ParagraphLayouts {

// Gives every paragraph the spacing and margins of the style, and the text
// the style's font.
void apply(QTextDocument &document, const EditorStyle &style);

// Joined to the last undo step when the size or spacing changes: the text
// document records nothing while it redoes a step, so the new layout is
// written from here without becoming an undo step of its own and without
// dropping the history.
class OnRedo : public QAbstractUndoItem
{
public:
    explicit OnRedo(std::function<void()> relayout)
        : m_relayout(std::move(relayout))
    { }
    void undo() override { }
    void redo() override { m_relayout(); }

private:
    std::function<void()> m_relayout;
};

// Put first into an edit block, so undone last: once the rest of the step
// has brought back the paragraph formats of its own time, the paragraphs are
// laid out for the style of this moment. Nothing is recorded while a step is
// undone, so this writes no step of its own.
class OnUndo : public QAbstractUndoItem
{
public:
    explicit OnUndo(std::function<void()> relayout)
        : m_relayout(std::move(relayout))
    { }
    void undo() override { m_relayout(); }
    void redo() override { }

private:
    std::function<void()> m_relayout;
};

} // namespace ParagraphLayouts
