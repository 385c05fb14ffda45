#pragma once

// What the benchmarks of the interface share: a store over a library held in
// memory, with settings in memory, a fixed clock and a throw-away library
// folder, and a paint that happens at once.

#include "model/Models.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

struct BenchStore
{
    explicit BenchStore(const Library &content)
    {
        store->setSections(content.sections);
        store->setFolders(content.folders);
        store->setNotes(content.notes);
    }

    QTemporaryDir dir;
    Settings settings{std::make_unique<MemorySettingsBackend>()};
    ManualClock clock{QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC)};
    std::unique_ptr<Store> store = std::make_unique<Store>(settings, clock, dir.path());
};

// Paints the widget now and runs what the paint posted, as one frame would.
inline void paintNow(QWidget *widget)
{
    widget->repaint();
    QCoreApplication::processEvents();
}
