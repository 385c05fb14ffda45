#pragma once

#include "PDFFixture.h"
#include "support/ScopedEnv.h"

#include "appearance/WindowSheet.h"
#include "pdf/PDFHome.h"
#include "pdf/PDFImportCommand.h"
#include "pdf/PDFKeys.h"
#include "pdf/PDFListColumn.h"
#include "pdf/PDFListModel.h"
#include "platform/Settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListView>
#include <QMessageBox>
#include <QTest>

#include <memory>

// The PDF gallery on a library of its own, with the file dialog, the
// "beside a note" callback and the file manager replaced by recorders.
class PDFHomeFixture : public PDFLibraryFixture
{
protected:
    ~PDFHomeFixture() override
    {
        home.reset();
        closeDialogs();
    }

    void makeHome()
    {
        if (!library)
            library = open();
        library->setMoveToTrash([this](const QString &path, QString *error) {
            if (!trashWorks) {
                *error = QStringLiteral("il cestino non risponde");
                return false;
            }
            trashed.append(path);
            return QFile::remove(path);
        });
        home = std::make_unique<PDFHome>(
                *library, settings,
                [this](QWidget *parent, const PDFHome::IdCallback &done) {
                    PDFImportCommand::run(*library, parent, done,
                                          [this](QWidget *) { return chosen; });
                },
                [this](const QUuid &id) { besides.append(id); });
        home->setReveal([this](const QString &path) { revealed.append(path); });
        home->resize(960, 640);
        home->show();
    }

    QString openText() const { return settings.stringValue(PDFKeys::open); }
    QString idText(const QUuid &id) const { return id.toString(QUuid::WithoutBraces).toUpper(); }
    QStringList rowTitles() const
    {
        QStringList titles;
        const PDFSortedModel *rows = home->listColumn()->rows();
        for (int row = 0; row < rows->rowCount(); ++row)
            titles.append(rows->item(row).title);
        return titles;
    }

    // The dialog named name showing as a sheet inside a window.
    template<typename Dialog = QMessageBox>
    static Dialog *shown(const QString &name)
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            for (Dialog *dialog : window->findChildren<Dialog *>(name)) {
                if (dialog->isVisible() && WindowSheet::of(dialog))
                    return dialog;
            }
        }
        return nullptr;
    }

    // The dialog named name showing as a window of its own.
    template<typename Dialog>
    static Dialog *shownWindow(const QString &name)
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<Dialog *>(widget);
            if (dialog && dialog->objectName() == name && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    static QAbstractButton *button(QWidget *dialog, const QString &text)
    {
        for (QAbstractButton *candidate : dialog->findChildren<QAbstractButton *>()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }
    static void closeDialogs()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog *>(widget) && widget->isVisible())
                widget->close();
        }
    }

    QTemporaryDir cacheHome;
    ScopedEnv cache{"XDG_CACHE_HOME", cacheHome.path().toUtf8()};
    Settings settings{std::make_unique<MemorySettingsBackend>()};
    std::unique_ptr<PDFLibrary> library;
    std::unique_ptr<PDFHome> home;
    QStringList chosen; // what the file dialog answers
    QList<QUuid> besides;
    QStringList revealed;
    QStringList trashed;
    bool trashWorks = true;
};
