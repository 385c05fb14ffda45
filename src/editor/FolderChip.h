#pragma once

// The capsule in the editor's header that says where the note is filed (its
// folder path, its section, or the inbox) and drops the menu that moves it.

#include <QAbstractButton>
#include <QStringList>
#include <QUuid>

#include <memory>

class MoveDestinations;
class QMenu;
class SectionLabel;
class Store;

class FolderChip : public QAbstractButton
{
    Q_OBJECT

public:
    static inline const QString separator = QStringLiteral(" › ");

    FolderChip(Store &store, const QUuid &noteID, QWidget *parent = nullptr);
    ~FolderChip() override;

    // What the chip says: the folder path, the section's name or "Inbox".
    QString label() const;
    enum class Place { Folder, Section, Inbox };
    Place place() const;
    QMenu *menu() const { return m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    void refresh();
    // Shows and moves another note from now on.
    void setNoteID(const QUuid &noteID);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Store &m_store;
    QUuid m_noteID;
    QMenu *m_menu;
    std::unique_ptr<MoveDestinations> m_destinations;
    SectionLabel *m_section = nullptr;
    Place m_place = Place::Inbox;
    QString m_label;
    int m_dotColour = 0;
    QStringList m_shown{QStringLiteral("-")};
};
