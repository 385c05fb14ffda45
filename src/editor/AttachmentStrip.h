#pragma once

// The tiles of a note's file attachments that its text still refers to. A
// click opens the file (a file that could run is shown in the file manager
// instead); the context menu also reveals it. Pictures never show here.

#include "editor/LinkResolution.h"

#include <QScrollArea>
#include <QUuid>

class QAbstractButton;
class QHBoxLayout;
class Store;

class AttachmentStrip : public QScrollArea
{
    Q_OBJECT

public:
    AttachmentStrip(Store &store, const QUuid &noteID,
                    DesktopHandoff desktop = DesktopHandoff::system(), QWidget *parent = nullptr);

    // The attachments shown: files, not pictures, that the body still names.
    static QList<Attachment> shown(const Note &note);
    // The symbol of a file by the extension of its name.
    static QString icon(const QString &name);

    QList<QAbstractButton *> tiles() const;
    void refresh();
    // Shows another note's attachments from now on.
    void setNoteID(const QUuid &noteID);

private:
    enum class Act { Open, Reveal };
    void showMenu(const Attachment &attachment, const QPoint &globalPos);
    void actLater(const Attachment &attachment, Act act);

    Store &m_store;
    QUuid m_noteID;
    DesktopHandoff m_desktop;
    QWidget *m_row;
    QHBoxLayout *m_tiles;
    QList<Attachment> m_shown;
    QList<QAbstractButton *> m_tileButtons;
};
