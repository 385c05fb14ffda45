#pragma once

#include "richtext/NoteTextView.h"
#include "richtext/RichEditor.h"
#include "support/RichTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

// A text view shown with the focus over an empty note; it keeps the last
// document the view published and counts the publications.
class NoteTextViewTest : public ::testing::Test
{
protected:
    static RichPara para(const QString &text, RichBlock block = RichBlock::Body,
                         RichList list = RichList::None, int indent = 0, bool done = false)
    {
        const QList<RichRun> runs =
                text.isEmpty() ? QList<RichRun>() : QList<RichRun>{RichTest::run(text)};
        return RichTest::para(runs, block, list, indent, done);
    }

    void SetUp() override
    {
        inputs.controller = &controller;
        inputs.style.size = 16;
        view.resize(560, 700);
        QObject::connect(&view, &NoteTextView::docEdited, [this](const RichDoc &doc) {
            published = doc;
            ++publishCount;
        });
        view.updateView(RichDoc(), inputs);
        view.show();
        view.setFocus();
    }

    void load(const RichDoc &doc)
    {
        view.updateView(doc, inputs);
        published = doc;
    }
    // Sends each character as the keyboard would, emoji and accents included.
    void type(const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            QString unit(text.at(i));
            if (text.at(i).isHighSurrogate() && i + 1 < text.size())
                unit += text.at(++i);
            const QChar ch = unit.front();
            const int code = ch.unicode() < 128 ? ch.toUpper().unicode() : int(Qt::Key_unknown);
            QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, unit);
            QApplication::sendEvent(&view, &press);
            QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, unit);
            QApplication::sendEvent(&view, &release);
        }
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(&view, k, mods);
    }
    void caret(int position)
    {
        QTextCursor cursor = view.textCursor();
        cursor.setPosition(position);
        view.setTextCursor(cursor);
    }
    void undo() { QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier); }
    void redo() { QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    RichDoc current() const { return RichText::doc(*view.coordinator()->document()); }
    const RichPara &first() const { return published.paras.first(); }

    EditorController controller;
    NoteTextInputs inputs;
    NoteTextView view;
    RichDoc published;
    int publishCount = 0;
};
