#pragma once

#include <QString>

#include <functional>

// How far the copy of a library's attachments, drawings and PDFs to a new
// place has come: files and bytes done of those it found to copy. Nothing is
// counted while it is still looking.
struct CopyProgress
{
    int filesDone = 0;
    int filesTotal = 0;
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
    bool counted = false;

    bool operator==(const CopyProgress &) const = default;
};

// How one file is copied to a name where nothing is: progress hears the
// bytes copied so far and stops the copy by returning false; a failure says
// why in *error and leaves nothing at target. The standard one is
// FileAccess::copyAtomically.
using FileCopier = std::function<bool(const QString &source, const QString &target, QString *error,
                                      const std::function<bool(qint64 copied)> &progress)>;
