#pragma once

#include <QChar>

class NoteTextCoordinator;

// The typing behaviours that turn keystrokes into paragraph and run
// properties: the Markdown shortcuts ("# ", "- ", "**bold**" …), Return in
// lists, quotes and headings, and the check box toggle. Each change is one
// programmatic edit of the coordinator, so one undo step.
class TypingBehaviours
{
public:
    explicit TypingBehaviours(NoteTextCoordinator &coordinator);

    // Handles a typed character before it reaches the text; true when a
    // shortcut consumed it.
    bool markdownShortcuts(QChar typed);
    // Return over the range: continues or ends a list, leaves an empty
    // quote, or breaks the paragraph. The text view never inserts a line
    // break of its own, so the answer is always false.
    bool handleNewline(int location, int length);
    // Ticks or unticks the check item that holds the index.
    void toggleCheck(int index);

private:
    NoteTextCoordinator &m_coordinator;
};
