#pragma once

// The keys of the program's commands, in one place, so that the menus, the
// editor, the help texts and the shortcuts card always name the same key.

#include <QKeyCombination>

namespace CommandKeys {

inline constexpr QKeyCombination newNote = Qt::CTRL | Qt::Key_N;
inline constexpr QKeyCombination newFolder = Qt::CTRL | Qt::SHIFT | Qt::Key_N;
inline constexpr QKeyCombination newSection = Qt::CTRL | Qt::ALT | Qt::Key_N;
inline constexpr QKeyCombination selectAll = Qt::CTRL | Qt::Key_A;
inline constexpr QKeyCombination settings = Qt::CTRL | Qt::Key_Comma;

inline constexpr QKeyCombination board = Qt::CTRL | Qt::Key_0;
inline constexpr QKeyCombination notes = Qt::CTRL | Qt::Key_1;
inline constexpr QKeyCombination dashboard = Qt::CTRL | Qt::Key_2;
inline constexpr QKeyCombination canvas = Qt::CTRL | Qt::Key_3;
inline constexpr QKeyCombination pdf = Qt::CTRL | Qt::Key_4;
// Also the editor's check-list key: while the note's text has the keyboard
// focus the editor takes it, anywhere else it hides or shows the panels.
inline constexpr QKeyCombination togglePanels = Qt::CTRL | Qt::SHIFT | Qt::Key_L;
inline constexpr QKeyCombination focus = Qt::CTRL | Qt::SHIFT | Qt::Key_F;

// The editor's.
inline constexpr QKeyCombination bold = Qt::CTRL | Qt::Key_B;
inline constexpr QKeyCombination italic = Qt::CTRL | Qt::Key_I;
inline constexpr QKeyCombination checkList = Qt::CTRL | Qt::SHIFT | Qt::Key_L;
inline constexpr QKeyCombination link = Qt::CTRL | Qt::Key_K;

} // namespace CommandKeys
