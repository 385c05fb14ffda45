#pragma once

#include "app/ShellServices.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QUuid>

class QWidget;
class Store;

// Presents, over the main window, the dialogs that views request through
// the store: feedback, folder settings, section and folder deletion and a
// new folder. One shows at a time; closing it clears its request, and the
// next pending request then opens.
class RootSheets : public QObject
{
    Q_OBJECT

public:
    enum class Kind { None, Feedback, FolderSettings, SectionDelete, FolderDelete, NewFolder };

    RootSheets(Store &store, const ShellServices &services, QWidget *window);

    // The request that should be showing now, in the order of attachment.
    static Kind pending(const Store &store);
    static bool isSet(const Store &store, Kind kind);
    Kind showing() const { return m_showing; }
    QDialog *dialog() const { return m_dialog; }

    void update();

    // Opens the folder delete sheet for the folder once the sheet that asks
    // for it has closed; the main window keeps the wait, so it outlives that
    // sheet.
    void handOverToFolderDelete(const QUuid &folderID) const;
    static constexpr int handOverDelayMs = 450;

private:
    QWidget *content(Kind kind, QWidget *parent) const;
    void clear(Kind kind);

    Store &m_store;
    ShellServices m_services;
    QPointer<QWidget> m_window;
    QPointer<QDialog> m_dialog;
    Kind m_showing = Kind::None;
};
