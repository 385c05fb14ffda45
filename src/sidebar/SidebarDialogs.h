#pragma once

#include "appearance/QuestionSheet.h"
#include "model/Models.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class Store;

// A small dialog of the sidebar: a title, an optional message, an optional
// name field, "Annulla" and one action button.
class SidebarPrompt : public QDialog
{
    Q_OBJECT

public:
    struct Spec
    {
        QString title;
        QString message;
        bool hasField = false;
        QString fieldText;
        QString actionText;
        bool destructive = false;
    };

    SidebarPrompt(const Spec &spec, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QPushButton *actionButton() const { return m_action; }
    QPushButton *cancelButton() const { return m_cancel; }
    QString title() const { return m_title; }
    QString message() const { return m_message; }

private:
    QString m_title;
    QString m_message;
    QLineEdit *m_field = nullptr;
    QPushButton *m_action = nullptr;
    QPushButton *m_cancel = nullptr;
};

// The sidebar's dialogs: the name of a section and of a new folder, asked
// when the store requests them, the renaming and the removal of a tag, and
// the folders library's question before an empty folder is deleted. A folder
// that still holds notes and a section go to the main window's delete sheets
// instead. Every change goes through the store; each dialog keeps the id it
// was opened for, so a name is never saved to another section or folder, and
// its closing clears its request.
class SidebarDialogs : public QObject
{
    Q_OBJECT

public:
    SidebarDialogs(Store &store, QWidget *host);

    void deleteFolder(const Folder &folder);
    void deleteSection(const Notebook &section);
    void renameTag(const QString &tag);
    void deleteTag(const QString &tag);

    // The dialog on screen, if any.
    SidebarPrompt *current() const { return m_current; }
    // The question before an empty folder is deleted, while it is shown.
    QuestionSheet *folderQuestion() const { return m_folderQuestion; }

private:
    void renamingSectionChanged();
    void renamingFolderChanged();
    SidebarPrompt *show(const SidebarPrompt::Spec &spec, std::function<void(const QString &)> act,
                        std::function<void()> closed);

    Store &m_store;
    QPointer<QWidget> m_host;
    QPointer<SidebarPrompt> m_current;
    QPointer<QuestionSheet> m_folderQuestion;
    std::optional<QUuid> m_sectionPromptFor;
    std::optional<QUuid> m_folderPromptFor;
};
