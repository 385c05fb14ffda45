#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

// Keeps the keys typed right after "Nuova nota" for the new note's title.
// From the command until a title field takes the focus, key presses and
// releases meant for any widget are held; then they are handed, in the order
// typed, to the widget with the focus. However long the program takes to make
// the note and its editor, no key lands in the note shown before.
class NewNoteKeys : public QObject
{
    Q_OBJECT

public:
    explicit NewNoteKeys(QObject *parent = nullptr);
    ~NewNoteKeys() override;

    // The command was given: hold the keys from now on.
    void hold();
    // The command has run: once the reactions it set off have run too, the
    // keys go to whatever has the focus, should no title have taken it.
    void commandDone();
    bool isHolding() const { return m_holding; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void releaseLater();
    void release();

    bool m_holding = false;
    bool m_releaseQueued = false;
    std::vector<std::unique_ptr<QKeyEvent>> m_keys;
};
