#pragma once

#include "EditorFixture.h"

#include "richtext/NoteTextView.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <vector>

// A store of two notes, a written one with a heading and a blank one, for
// the editor's screen.
class EditorViewTest : public EditorTest
{
protected:
    EditorViewTest()
    {
        using namespace editortest;
        using namespace fixture;
        Note first =
                note(1, QStringLiteral("Diario di bordo"), at(9), QStringLiteral("prima riga"));
        first.rich = RichDoc({para(QStringLiteral("Rotta"), RichBlock::Heading),
                              para(QStringLiteral("vento da nord"))});
        first.setBody(first.rich->plain());
        store->setNotes({first, note(2, QString(), at(9))});
    }

    // A screen in a shown, active window, after a field that takes the
    // window's first focus.
    EditorView *shown(int n)
    {
        auto *host = new QWidget;
        hosts.emplace_back(host);
        auto *layout = new QVBoxLayout(host);
        auto *elsewhere = new QLineEdit(host);
        layout->addWidget(elsewhere);
        auto *view = new EditorView(*store, settings, fixture::id(n), {}, true, host);
        layout->addWidget(view, 1);
        host->resize(900, 700);
        host->show();
        host->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(host));
        elsewhere->setFocus();
        return view;
    }

    std::vector<std::unique_ptr<QWidget>> hosts;

    static NoteTextCoordinator *engine(EditorView &view) { return view.textView()->coordinator(); }
};
