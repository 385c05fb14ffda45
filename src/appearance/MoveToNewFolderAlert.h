#pragma once

// The prompt that answers a request to move notes into a new folder: it asks
// for the folder's name, makes the folder, moves the notes into it and clears
// the request. It sits once on the main window, so a request placed from any
// window is answered there.

#include "store/MoveToNewFolder.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class Store;

class MoveToNewFolderAlert : public QObject
{
    Q_OBJECT

public:
    // Shows the prompt over root whenever the store holds a request.
    static MoveToNewFolderAlert *apply(QWidget *root, Store &store);

    static QString title();

    // The open prompt, or none.
    QDialog *dialog() const;
    QLineEdit *nameField() const { return m_name; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *createButton() const { return m_create; }
    // The request the open prompt is for.
    std::optional<MoveToNewFolder> shownRequest() const { return m_shown; }

private:
    MoveToNewFolderAlert(QWidget *root, Store &store);

    void requestChanged();
    void present();
    void cancel();
    void createAndMove();
    void closed();

    QPointer<Store> m_store;
    QDialog *m_dialog = nullptr;
    QLabel *m_heading = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_create = nullptr;
    std::optional<MoveToNewFolder> m_shown;
};
