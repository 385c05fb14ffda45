#pragma once

#include "app/HeldKeys.h"

// Keeps the keys typed right after "Nuova nota" for the new note's title.
// From the command until a title field takes the focus, the keys are held;
// then they go to the widget with the focus. However long the program takes
// to make the note and its editor, no key lands in the note shown before.
class NewNoteKeys : public HeldKeys
{
    Q_OBJECT

public:
    explicit NewNoteKeys(QObject *parent = nullptr);

    // The command was given: hold the keys from now on.
    void hold() { startHolding(); }
    // The command has run: once the reactions it set off have run too, the
    // keys go to whatever has the focus, should no title have taken it.
    void commandDone();

protected:
    void noticed(QObject *watched, QEvent *event) override;

private:
    void releaseLater();
    void release();

    bool m_releaseQueued = false;
};
