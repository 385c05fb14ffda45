#pragma once

// Ctrl+F takes the keyboard to the search field nearest to where the user
// is: the field of the panel that holds the focus (the quick look's own
// search inside the quick look), or else of the page around it (the board's,
// the notes' toolbar field). What the field holds is selected, ready to be
// typed over.

#include <QKeyCombination>

class QLineEdit;
class QWidget;

namespace SearchKey {

inline constexpr QKeyCombination keys = Qt::CTRL | Qt::Key_F;

// Marks field as a search field that Ctrl+F may take the keyboard to.
void mark(QLineEdit *field);
// The marked field shown nearest to the focus in window, or null.
QLineEdit *nearest(QWidget *window);
// Ctrl+F in window goes to its nearest search field.
void install(QWidget *window);

} // namespace SearchKey
