#pragma once

// What the canvas library knows of each drawing file: the file as it last
// read or wrote it (to tell a newer file from its own), and the versions of
// the drawing it has seen there, newest last, from which a version that
// comes in from elsewhere finds its base.

#include "canvas/CanvaMerge.h"
#include "platform/FileAccess.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class CanvaFileHistory
{
public:
    // Versions kept per file: enough to find the base of a version made
    // while a few writes here had not reached the other computer yet.
    static constexpr qsizetype versionsKept = 8;

    // The file holds doc, as read or just written.
    void record(const QString &path, const std::optional<FileStamp> &stamp, const CanvaDoc &doc);
    // The file was judged as it is now without holding a drawing.
    void recordUnread(const QString &path, const std::optional<FileStamp> &stamp);
    void forget(const QString &path);
    void clear() { m_files.clear(); }

    bool knows(const QString &path) const { return m_files.contains(path); }
    // Whether the file is still as it was when last read or written.
    bool isAsKnown(const QString &path, const std::optional<FileStamp> &now) const;
    // Whether doc holds what the file held when last read or written.
    bool holdsLastKnown(const QString &path, const CanvaDoc &doc) const;
    // The base of a version read from the file or a copy of it, or null.
    const CanvaVersion *baseFor(const QString &path, const CanvaDoc &theirs,
                                CanvaMerge::Lineage lineage) const;

private:
    struct File
    {
        std::optional<FileStamp> stamp;
        QList<CanvaVersion> versions;
    };
    static void keep(File &file, CanvaVersion &&version);

    QHash<QString, File> m_files;
};
