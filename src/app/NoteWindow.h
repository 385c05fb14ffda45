#pragma once

#include "app/ShellServices.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

class QStackedLayout;
class Settings;
class Store;

// One note in a window of its own: its editor with the action bar while the
// note is live, a placeholder while it is not. The title follows the note.
class NoteWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize minimumContent{480, 420};
    static constexpr QSize defaultSize{780, 820};

    // openWindow opens (or brings to the front) the note window of an id.
    NoteWindow(const QUuid &noteID, Store &store, const Settings &settings,
               const ShellServices &services, std::function<void(const QUuid &)> openWindow,
               QWidget *parent = nullptr);

    QUuid noteID() const { return m_noteID; }
    bool showsEditor() const;
    // The title the window has for the note's state now.
    QString expectedTitle() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    QUuid m_noteID;
    Store &m_store;
    ShellServices m_services;
    std::function<void(const QUuid &)> m_openWindow;
    QStackedLayout *m_stack;
    QPointer<QWidget> m_editor;
    QWidget *m_missing;
};

// The placeholder of a note that is no longer live.
class MissingNoteView : public QWidget
{
    Q_OBJECT

public:
    explicit MissingNoteView(QWidget *parent = nullptr);
    static QString message();

protected:
    void paintEvent(QPaintEvent *event) override;
};
