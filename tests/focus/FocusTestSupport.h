#pragma once

#include "platform/SystemSound.h"

#include <QStringList>

// Remembers the sounds asked for instead of playing them.
class RecordedSound : public SystemSound
{
public:
    void play(const QString &eventID) override { played.append(eventID); }
    QStringList played;
};
