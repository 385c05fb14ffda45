#pragma once

#include <QString>

// Plays a sound of the desktop's sound theme by its event name ("complete",
// "bell", …). A name the theme lacks, or a machine without sound, plays
// nothing; playing never blocks and never fails loudly.
class SystemSound
{
public:
    virtual ~SystemSound() = default;
    virtual void play(const QString &eventID) = 0;

    // The desktop's sound theme through libcanberra, falling back to the
    // freedesktop theme.
    static SystemSound &desktop();
};
