#include "focus/GoalUnit.h"

#include "model/Models.h"
#include "model/UnicodeText.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace GoalUnits {

namespace {

bool isLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// White_Space: the separators (Zs, Zl, Zp), tab to carriage return and NEL.
bool isWhiteSpace(char32_t c)
{
    return QChar::isSpace(c);
}

QString measuredText(const Note &note)
{
    return note.title.isEmpty() ? note.body() : note.title + u' ' + note.body();
}

} // namespace

const QList<GoalUnit> &all()
{
    static const QList<GoalUnit> units{GoalUnit::Words, GoalUnit::Chars, GoalUnit::CharsNoSpaces};
    return units;
}

QString raw(GoalUnit unit)
{
    switch (unit) {
    case GoalUnit::Words:
        return QStringLiteral("words");
    case GoalUnit::Chars:
        return QStringLiteral("chars");
    case GoalUnit::CharsNoSpaces:
        return QStringLiteral("charsNoSpaces");
    }
    return {};
}

std::optional<GoalUnit> fromRaw(const QString &text)
{
    for (const GoalUnit unit : all()) {
        if (raw(unit) == text)
            return unit;
    }
    return std::nullopt;
}

GoalUnit read(const QString &text)
{
    return fromRaw(text).value_or(GoalUnit::Words);
}

QString shortLabel(GoalUnit unit)
{
    switch (unit) {
    case GoalUnit::Words:
        return QCoreApplication::translate("GoalUnit", "parole");
    case GoalUnit::Chars:
        return QCoreApplication::translate("GoalUnit", "caratteri");
    case GoalUnit::CharsNoSpaces:
        return QCoreApplication::translate("GoalUnit", "car. senza spazi");
    }
    return {};
}

QString pickerLabel(GoalUnit unit)
{
    switch (unit) {
    case GoalUnit::Words:
        return QCoreApplication::translate("GoalUnit", "Parole");
    case GoalUnit::Chars:
        return QCoreApplication::translate("GoalUnit", "Caratteri");
    case GoalUnit::CharsNoSpaces:
        return QCoreApplication::translate("GoalUnit", "Senza spazi");
    }
    return {};
}

int count(GoalUnit unit, const Note &note)
{
    if (unit == GoalUnit::Words)
        return note.wordCount();
    const auto skipped = unit == GoalUnit::Chars ? isLineBreak : isWhiteSpace;
    // Walks the boundaries in place: long notes are counted on every edit.
    const QString text = measuredText(note);
    UnicodeText::GraphemeEnds finder(text);
    int counted = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype next = finder.next();
        if (next <= start)
            next = text.size();
        if (!skipped(UnicodeText::firstCodePoint(QStringView(text).sliced(start, next - start))))
            ++counted;
        start = next;
    }
    return counted;
}

const QList<int> &presets(GoalUnit unit)
{
    static const QList<int> words{250, 500, 1000, 2000};
    static const QList<int> characters{1500, 3000, 6000, 10000};
    return unit == GoalUnit::Words ? words : characters;
}

int step(GoalUnit unit)
{
    return unit == GoalUnit::Words ? 50 : 250;
}

int convertedGoal(int goal, GoalUnit from, GoalUnit to)
{
    if (goal < 1 || from == to)
        return goal;
    const bool fromWords = from == GoalUnit::Words;
    const bool toWords = to == GoalUnit::Words;
    qint64 converted = goal;
    if (fromWords && !toWords)
        converted = qint64(goal) * 6;
    else if (!fromWords && toWords)
        converted = goal < 300 ? 50 : goal / 6;
    return int(std::clamp<qint64>(converted, minimumGoal, maximumGoal));
}

} // namespace GoalUnits
