#pragma once

// A question whose yes cannot be undone keeps its no on the keyboard: Return
// and Escape both answer with the cancel button, and the destructive button
// takes Return neither as the default nor when it has the focus.

class QMessageBox;
class QPushButton;

namespace DestructiveQuestion {

void keepCancelDefault(QMessageBox *box, QPushButton *cancel, QPushButton *destroy);

} // namespace DestructiveQuestion
