/*
 * Fixture base for tests that need a focused, active window around the editor. SetUp connects
 * docEdited before the first updateView(), so no edit goes unrecorded in published, and derived
 * fixtures choose the text by overriding startDoc().
 */
#pragma once

#include "richtext/NoteTextView.h"
#include "richtext/RichEditor.h"
#include "support/ScriptedTextHost.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>
#include <gtest/gtest.h>

// One live text view in a window, as the editor screen hosts it, showing
// startDoc() with the focus; it keeps the last note the view published.
class LiveTextView : public ::testing::Test
{
protected:
    virtual RichDoc startDoc() const { return RichDoc(); }

    void SetUp() override
    {
        inputs.controller = &controller;
        inputs.style.size = 16;
        window.resize(560, 700);
        // The window is the view's parent and deletes it, so view is a plain pointer.
        view = new NoteTextView(&window);
        view->setHost(&host);
        view->resize(560, 700);
        QObject::connect(view, &NoteTextView::docEdited,
                         [this](const RichDoc &doc) { published = doc; });
        view->updateView(startDoc(), inputs);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
    }

    void select(int from, int to)
    {
        QTextCursor cursor = view->textCursor();
        // The anchor goes to from and the caret ends at to, so a from greater than to makes a
        // backward selection.
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
    }
    int blockStart(int number) const
    {
        return view->document()->findBlockByNumber(number).position();
    }

    QWidget window;
    EditorController controller;
    NoteTextInputs inputs;
    ScriptedTextHost host;
    NoteTextView *view = nullptr;
    RichDoc published;
};
