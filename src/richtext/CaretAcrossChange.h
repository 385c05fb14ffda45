#pragma once

#include "model/CommonEnds.h"
#include "model/RichDoc.h"

#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

// Where the caret belongs once the text around it was changed by someone
// else (another window, or another computer's words merged in): before the
// first difference it stays, after the last it keeps its distance from the
// end, and inside the changed stretch it goes to the stretch's end. So the
// words typed next follow the ones typed before, wherever the change put
// others.
namespace CaretAcrossChange {

inline qsizetype inText(QStringView before, QStringView after, qsizetype caret)
{
    const auto [head, tail] = CommonEnds::of(before, after);
    if (caret <= head)
        return caret;
    if (caret >= before.size() - tail)
        return caret + after.size() - before.size();
    return after.size() - tail;
}

struct Place
{
    qsizetype paragraph = 0;
    qsizetype offset = 0; // within the paragraph
};

// The same for a place in a document: only the paragraphs that differ are
// read, so a change in a long note costs what it changed.
inline Place inDocument(const QList<RichPara> &before, const QList<RichPara> &after, Place place)
{
    const auto [head, tail] = CommonEnds::of(before, after);
    if (place.paragraph < head)
        return place;
    if (place.paragraph >= before.size() - tail)
        return {place.paragraph + after.size() - before.size(), place.offset};
    // Within the changed paragraphs, read as one text.
    const auto joined = [](const QList<RichPara> &paras, qsizetype from, qsizetype to) {
        QString text;
        for (qsizetype index = from; index < to; ++index)
            text += (index > from ? QStringLiteral("\n") : QString()) + paras.at(index).text();
        return text;
    };
    const QString was = joined(before, head, before.size() - tail);
    const QString now = joined(after, head, after.size() - tail);
    qsizetype caret = place.offset;
    for (qsizetype index = head; index < place.paragraph; ++index)
        caret += before.at(index).text().size() + 1;
    qsizetype mapped = inText(was, now, caret);
    Place result{head, 0};
    for (qsizetype index = head; index < after.size() - tail; ++index) {
        const qsizetype length = after.at(index).text().size();
        if (mapped <= length || index == after.size() - tail - 1) {
            result = {index, std::min(mapped, length)};
            break;
        }
        mapped -= length + 1;
    }
    return result;
}

// The caret's place in its paragraph; at the start without a cursor.
inline Place at(const QTextCursor &cursor)
{
    return cursor.isNull() ? Place{} : Place{cursor.blockNumber(), cursor.positionInBlock()};
}

// The caret's position in document, which now shows after and showed before.
inline int position(const QTextDocument &document, const QList<RichPara> &before,
                    const QList<RichPara> &after, Place caret)
{
    const Place place = inDocument(before, after, caret);
    const QTextBlock block = document.findBlockByNumber(int(place.paragraph));
    if (!block.isValid())
        return 0;
    return block.position() + int(std::min<qsizetype>(place.offset, block.length() - 1));
}

} // namespace CaretAcrossChange
