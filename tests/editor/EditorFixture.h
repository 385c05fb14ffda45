#pragma once

#include "editor/EditorView.h"
#include "model/Models.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/Store.h"
#include "support/Fixtures.h"
#include "support/QtPrinters.h"
#include "support/Screenshots.h"
#include "support/StoreOnFolder.h"

#include <QDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace editortest {

inline RichPara para(const QString &text, RichBlock block = RichBlock::Body,
                     RichList list = RichList::None)
{
    RichPara para;
    para.block = block;
    para.list = list;
    if (!text.isEmpty()) {
        RichRun run;
        run.text = text;
        para.runs = {run};
    }
    return para;
}

// Types text as key presses; characters beyond ASCII come as key events
// that carry only their text, the way an input method hands them over.
inline void typeText(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.unicode() < 0x80) {
            QTest::keyClick(widget, char(ch.unicode()));
            continue;
        }
        const qsizetype length = ch.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length),
                            Qt::NoModifier);
        i += length - 1;
    }
}

} // namespace editortest

// A store on a library folder of its own, with the settings in memory as the
// standard settings and a clock the test moves.
class EditorTest : public StandardStoreOnFolder
{
protected:
    Note live(int n) const { return *store->note(fixture::id(n)); }

    // Note n's screen filling host, shown in an active window.
    EditorView *shownIn(QWidget &host, int n)
    {
        auto *layout = new QVBoxLayout(&host);
        auto *view = new EditorView(*store, settings, fixture::id(n), {}, true, &host);
        layout->addWidget(view);
        host.resize(900, 700);
        host.show();
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        return view;
    }
};
