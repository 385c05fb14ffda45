#include "EditorFixture.h"

#include "editor/WordTally.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <functional>

using namespace editortest;

namespace {

RichPara twoRuns(const QString &first, const QString &second)
{
    RichPara para = editortest::para(first);
    RichRun bold;
    bold.text = second;
    bold.setBold(true);
    para.runs.append(bold);
    return para;
}

} // namespace

// The tally goes through the edits a writer makes, each document sharing
// the paragraphs it did not change with the one before, and always agrees
// with a count of the whole plain text.
TEST(WordTally, AgreesWithTheWholeTextThroughEveryKindOfEdit)
{
    using Edit = std::function<void(QList<RichPara> &)>;
    const QList<std::pair<const char *, Edit>> edits{
            {"a word typed in a paragraph",
             [](QList<RichPara> &paras) {
                 paras[1].runs[0].text += QStringLiteral(" mare");
             }},
            {"a paragraph split in two",
             [](QList<RichPara> &paras) {
                 paras.insert(2, para(QStringLiteral("nuova riga")));
             }},
            {"a paragraph joined to the one before",
             [](QList<RichPara> &paras) {
                 paras[0].runs[0].text += paras[1].runs[0].text;
                 paras.removeAt(1);
             }},
            {"a word across two runs",
             [](QList<RichPara> &paras) {
                 paras.append(twoRuns(QStringLiteral("ca"), QStringLiteral("sa bella")));
             }},
            {"the last paragraph emptied",
             [](QList<RichPara> &paras) {
                 paras.last().runs.clear();
             }},
            {"a paragraph moved to the top",
             [](QList<RichPara> &paras) {
                 paras.move(paras.size() - 2, 0);
             }},
            {"pictures and letters beyond the first plane",
             [](QList<RichPara> &paras) {
                 paras.insert(1, para(QStringLiteral("🍎 mela  𝒳 ")));
             }},
            {"everything selected and deleted",
             [](QList<RichPara> &paras) {
                 paras = {RichPara{}};
             }},
            {"text again",
             [](QList<RichPara> &paras) {
                 paras = {para(QStringLiteral("di nuovo")), para(QStringLiteral("qui"))};
             }},
    };

    QList<RichPara> paras{para(QStringLiteral("Rotta verso nord")),
                          para(QStringLiteral("vento forte")), para(QString()),
                          para(QStringLiteral("  spazi   intorno  "))};
    WordTally tally;
    ASSERT_EQ(tally.count(RichDoc(paras)), RichDoc(paras).words());
    for (const auto &[name, edit] : edits) {
        edit(paras);
        const RichDoc doc(paras);
        EXPECT_EQ(tally.count(doc), doc.words()) << name;
    }
}

// A long note met for the first time is counted on another thread: the
// tally answers nothing until it tells that its words are known, then goes
// on paragraph by paragraph.
TEST(WordTally, ALongNoteIsCountedApart)
{
    QList<RichPara> paras;
    for (int i = 0; i < int(WordTally::countedApartFrom); ++i)
        paras.append(twoRuns(QStringLiteral("giorno %1 di").arg(i), QStringLiteral(" pioggia")));
    int told = 0;
    WordTally tally([&told] { ++told; });
    EXPECT_EQ(tally.count(RichDoc(paras)), std::nullopt);
    EXPECT_EQ(tally.count(RichDoc(paras)), std::nullopt); // still counting
    ASSERT_EVENTUALLY(told == 1);
    EXPECT_EQ(tally.count(RichDoc(paras)), RichDoc(paras).words());
    paras[10] = para(QStringLiteral("tre parole nuove"));
    EXPECT_EQ(tally.count(RichDoc(paras)), RichDoc(paras).words());
    EXPECT_EQ(told, 1);

    // A tally gone before its count is back is not told.
    int toldGone = 0;
    {
        WordTally gone([&toldGone] { ++toldGone; });
        EXPECT_EQ(gone.count(RichDoc(paras)), std::nullopt);
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(toldGone, 0);
}
