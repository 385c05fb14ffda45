#pragma once

#include "model/RichDoc.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <ostream>

// Small builders for rich documents in tests.
namespace RichTest {

using namespace Qt::Literals::StringLiterals;

struct Style
{
    bool b = false;
    bool i = false;
    bool u = false;
    bool s = false;
    bool h = false;
};

inline RichRun run(const QString &text, Style style = {})
{
    RichRun result;
    result.text = text;
    if (style.b)
        result.setBold(true);
    if (style.i)
        result.setItalic(true);
    if (style.u)
        result.setUnderline(true);
    if (style.s)
        result.setStrike(true);
    if (style.h)
        result.setHighlight(0);
    return result;
}

inline RichRun link(const QString &text, const QString &target, Style style = {})
{
    RichRun result = run(text, style);
    result.setLink(target);
    return result;
}

inline RichRun attachment(const QString &reference)
{
    RichRun result = run(richAttachmentChar);
    result.setAttachment(reference);
    return result;
}

inline RichRun table(const QList<QStringList> &rows)
{
    RichRun result = run(richAttachmentChar);
    result.setTable(rows);
    return result;
}

inline RichPara para(const QList<RichRun> &runs, RichBlock block = RichBlock::Body,
                     RichList list = RichList::None, int indent = 0, bool done = false)
{
    RichPara result;
    result.block = block;
    result.list = list;
    result.setIndent(indent);
    result.done = done;
    result.runs = runs;
    return result;
}

inline RichPara item(RichList list, const QList<RichRun> &runs, int indent = 0, bool done = false)
{
    return para(runs, RichBlock::Body, list, indent, done);
}

inline RichDoc doc(const QList<RichPara> &paras)
{
    return RichDoc(paras);
}

// A readable form of runs and documents for failure messages.
// Plain paragraphs, each given as the texts of its runs.
inline RichDoc plainDoc(const QList<QStringList> &paragraphs)
{
    QList<RichPara> paras;
    for (const QStringList &texts : paragraphs) {
        RichPara result;
        for (const QString &text : texts)
            result.runs.append(run(text));
        paras.append(result);
    }
    return RichDoc(paras);
}

// The paragraphs of a document that hold something: what a Markdown reader
// gives back of a document written with blank lines between its blocks,
// without the empty paragraphs it reads from those lines.
inline QList<RichPara> blocks(const RichDoc &document)
{
    QList<RichPara> kept;
    for (const RichPara &para : document.paras) {
        if (!para.runs.isEmpty() || para.list != RichList::None)
            kept.append(para);
    }
    return kept;
}

inline QString describe(const RichRun &run)
{
    QString text = u'"' + run.text + u'"';
    const auto flag = [&](const char *name, const std::optional<bool> &value) {
        if (value)
            text += u' ' + QLatin1StringView(name) + (*value ? u""_s : u"=false"_s);
    };
    flag("b", run.bold());
    flag("i", run.italic());
    flag("u", run.underline());
    flag("s", run.strike());
    if (run.highlight())
        text += u" h="_s + QString::number(*run.highlight());
    if (run.color())
        text += u" c="_s + QString::number(*run.color());
    if (run.link())
        text += u" l="_s + *run.link();
    if (run.attachment())
        text += u" a="_s + *run.attachment();
    if (run.table()) {
        QStringList rows;
        for (const QStringList &row : *run.table())
            rows.append(u'[' + row.join(u',') + u']');
        text += u" tb="_s + rows.join(QString());
    }
    return u'{' + text + u'}';
}

inline QString describe(const RichPara &para)
{
    QString text = u"k%1 list%2 done%3 indent%4 align%5:"_s.arg(int(para.block))
                           .arg(int(para.list))
                           .arg(int(para.done))
                           .arg(para.indent())
                           .arg(para.align());
    for (const RichRun &run : para.runs)
        text += u' ' + describe(run);
    return text;
}

} // namespace RichTest

inline void PrintTo(const RichRun &run, std::ostream *os)
{
    *os << RichTest::describe(run).toStdString();
}

inline void PrintTo(const RichPara &para, std::ostream *os)
{
    *os << RichTest::describe(para).toStdString();
}

inline void PrintTo(const RichDoc &doc, std::ostream *os)
{
    for (const RichPara &para : doc.paras)
        *os << "\n  " << RichTest::describe(para).toStdString();
}
