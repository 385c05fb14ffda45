#pragma once

#include "app/Navigation.h"
#include "model/Models.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/Store.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace shell {

inline QUuid id(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

inline QDateTime at(int hour)
{
    return QDateTime(QDate(2025, 3, 1), QTime(hour, 0), Qt::UTC);
}

inline Note note(int n, const QString &title, int hour = 10)
{
    Note note;
    note.id = id(n);
    note.title = title;
    note.body = title + QStringLiteral(" — testo");
    note.createdAt = at(8);
    note.updatedAt = at(hour);
    return note;
}

inline Folder folder(int n, const QString &name)
{
    Folder folder;
    folder.id = id(n);
    folder.name = name;
    folder.color = 1;
    folder.createdAt = at(7);
    return folder;
}

} // namespace shell

// A store on a library folder of its own, the settings in memory as the
// standard settings, and the shell's navigation over the store.
// The hosted services record what they were asked.
class ShellTest : public ::testing::Test
{
protected:
    ShellTest()
        : settings(std::make_unique<MemorySettingsBackend>())
        , clock(QDateTime(QDate(2025, 3, 2), QTime(9, 0), Qt::UTC))
    {
        Settings::setStandard(&settings);
        store = std::make_unique<Store>(settings, clock, dir.path());
        services.createDrawing = [this] {
            ++drawingsCreated;
        };
        services.openDrawing = [this] {
            return openDrawing;
        };
        services.setOpenDrawing = [this](const QUuid &drawing) {
            openDrawing = drawing;
        };
        services.importPDF = [this](std::function<void(const QUuid &)> done) {
            ++pdfImports;
            if (importedPDF)
                done(*importedPDF);
        };
        services.exportNote = [this](const QUuid &note, const QString &format) {
            exports.append(note.toString(QUuid::WithoutBraces) + u':' + format);
        };
        services.exportFolder = [this](std::optional<QUuid> folder) {
            exports.append(folder ? folder->toString(QUuid::WithoutBraces) : QStringLiteral("all"));
        };
        services.addExampleContent = [this] {
            ++examplesAdded;
        };
        navigation = std::make_unique<Navigation>(*store, settings, services);
    }
    ~ShellTest() override
    {
        navigation.reset();
        store.reset();
        Settings::setStandard(nullptr);
    }

    // Lets the window's reactions to store changes run.
    static void settle() { QCoreApplication::processEvents(); }

    void setMode(const char *raw)
    {
        settings.setString(QStringLiteral("homeMode"), QLatin1String(raw));
    }
    QString mode() const { return settings.stringValue(QStringLiteral("homeMode")); }
    bool flag(const char *key) const { return settings.boolValue(QLatin1String(key)); }

    QTemporaryDir dir;
    Settings settings;
    ManualClock clock;
    std::unique_ptr<Store> store;
    ShellServices services;
    std::unique_ptr<Navigation> navigation;

    int drawingsCreated = 0;
    int pdfImports = 0;
    int examplesAdded = 0;
    std::optional<QUuid> openDrawing;
    std::optional<QUuid> importedPDF;
    QStringList exports;
};
