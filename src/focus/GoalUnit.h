#pragma once

// The units in which a note's length is measured against the writing goal,
// with their labels, their counting rule and the conversion of a goal from
// one unit to another.

#include <QList>
#include <QString>

#include <optional>

struct Note;

enum class GoalUnit { Words, Chars, CharsNoSpaces };

namespace GoalUnits {

// The units in display order.
const QList<GoalUnit> &all();
// The raw value the setting stores: "words", "chars", "charsNoSpaces".
QString raw(GoalUnit unit);
// The unit of a raw value; none for any other text.
std::optional<GoalUnit> fromRaw(const QString &raw);
// The unit of a stored text, words for an unknown one.
GoalUnit read(const QString &raw);
// "parole", "caratteri", "car. senza spazi".
QString shortLabel(GoalUnit unit);
// The segment label of the goal panel: "Parole", "Caratteri", "Senza spazi".
QString pickerLabel(GoalUnit unit);

// The note's length in the unit. Words are the body's words; characters
// are the user-perceived characters of the title, a space and the body (the
// body alone without a title), line breaks left out, and for
// charsNoSpaces every white space left out too.
int count(GoalUnit unit, const Note &note);

// The goal presets of a unit, and the first one, which the custom goal
// field offers while there is no goal.
const QList<int> &presets(GoalUnit unit);
// The range and step of the custom goal field.
inline constexpr int minimumGoal = 10;
inline constexpr int maximumGoal = 200000;
int step(GoalUnit unit);

// A goal carried into another unit: words to characters times six,
// characters to words a sixth (50 below 300); between the two character
// units the number stays. No goal (below 1) stays as it is; any other goal is kept in
// the custom field's range.
int convertedGoal(int goal, GoalUnit from, GoalUnit to);

} // namespace GoalUnits
