#pragma once

// The sheet in which the user picks where notes go: the Inbox, any folder
// of any section or of none, or a new folder in a section. Every choice
// closes the sheet at once. The sections fold; the one that holds a single
// note opens by itself, with the note's folder marked.

#include "folders/SheetParts.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

class QScrollArea;
class Settings;
class Store;

class MovePickerSheet : public SheetColumn
{
    Q_OBJECT

public:
    MovePickerSheet(Store &store, const Settings &settings, QList<QUuid> noteIDs,
                    QWidget *parent = nullptr);

    // Shows the sheet over parent's window for the notes; it deletes itself
    // once closed.
    static MovePickerSheet *present(Store &store, const Settings &settings, QList<QUuid> noteIDs,
                                    QWidget *parent);

    QString titleText() const;
    const QSet<QUuid> &openSections() const { return m_open; }
    void toggleSection(const QUuid &sectionID);
    // Moves every note to the folder (none: the Inbox) and closes.
    void moveTo(std::optional<QUuid> folderID);
    // Asks the main window's prompt for a new folder in the section, for
    // these notes, and closes.
    void newFolderIn(const QUuid &sectionID);

    // The rows as shown: a destination's title, its depth and whether it is
    // marked; headings carry their section's name and depth -1.
    struct Row
    {
        QString title;
        int depth = 0;
        bool selected = false;
        QPushButton *button = nullptr;
    };
    const QList<Row> &rows() const { return m_rows; }
    QPushButton *rowTitled(const QString &title) const;

private:
    void rebuild();
    void addDestination(QWidget *list, const QString &icon, const QColor &tint,
                        const QString &title, int depth, bool selected,
                        std::function<void()> action);
    std::optional<QUuid> singleNoteFolder() const;

    Store &m_store;
    const Settings &m_settings;
    QList<QUuid> m_noteIDs;
    QSet<QUuid> m_open;
    QList<Row> m_rows;
    QScrollArea *m_scroll = nullptr;
};
