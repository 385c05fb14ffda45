/*
 * Gives shell tests a live navigation whose outside work is replaced by callbacks, so a test can
 * act on the shell and then read what it asked for. A request goes through the services and ends
 * as a counter, an id or a list entry in the fixture. The callbacks capture the fixture itself, so
 * its fields must outlive the navigation. The home mode is chosen by writing its setting, and
 * settle() then lets a window catch up.
 */
#pragma once

#include "app/Navigation.h"
#include "model/Models.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/Store.h"
#include "support/Fixtures.h"
#include "support/QtPrinters.h"
#include "support/StoreOnFolder.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>

// A store on a library folder of its own, the settings in memory as the
// standard settings, and the shell's navigation over the store.
// The hosted services record what they were asked.
class ShellTest : public StandardStoreOnFolder
{
protected:
    ShellTest()
    {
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
            // With no id set, the import is still counted but done is not called.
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
    // Ends the navigation while the fields the callbacks write to still exist; left to member
    // order, the counters and lists would go first.
    ~ShellTest() override { navigation.reset(); }

    // Lets the window's reactions to store changes run.
    static void settle() { QCoreApplication::processEvents(); }

    void setMode(const char *raw)
    {
        settings.setString(QStringLiteral("homeMode"), QLatin1String(raw));
    }
    QString mode() const { return settings.stringValue(QStringLiteral("homeMode")); }
    bool flag(const char *key) const { return settings.boolValue(QLatin1String(key)); }

    ShellServices services;
    std::unique_ptr<Navigation> navigation;

    int drawingsCreated = 0;
    int pdfImports = 0;
    int examplesAdded = 0;
    std::optional<QUuid> openDrawing;
    std::optional<QUuid> importedPDF;
    QStringList exports;
};
