#pragma once

#include <functional>

class NoteTextCoordinator;
class QKeyEvent;

// The editor's own key equivalents (Ctrl+B, Ctrl+Shift+L, Ctrl+] …). While
// the text view has the focus they come before the application's menu
// shortcuts.
namespace RichKeys {

// What the key does in the editor, or nothing when it is not one of its keys.
std::function<void()> equivalent(const QKeyEvent &event, NoteTextCoordinator &coordinator);

} // namespace RichKeys
