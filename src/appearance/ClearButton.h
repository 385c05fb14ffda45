#pragma once

// A search field's button that empties it, a symbol of the program's icon
// font: it shows while the field holds text and empties the field as the
// user's own deletion would, so the field tells of the edit and an undo
// brings the text back. (The toolkit's own clear button looks its icon up in
// the desktop's icon themes, a search through their folders on disk the
// first time a window shows one.)

#include "appearance/SymbolAction.h"

class QLineEdit;

class ClearButton : public SymbolAction
{
public:
    ClearButton(QLineEdit *field, const QColor &ink);
};
