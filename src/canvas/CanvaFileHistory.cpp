#include "canvas/CanvaFileHistory.h"

void CanvaFileHistory::record(const QString &path, const std::optional<FileStamp> &stamp,
                              const CanvaDoc &doc)
{
    File &file = m_files[path];
    file.stamp = stamp;
    CanvaVersion version = CanvaVersion::of(doc);
    if (file.versions.isEmpty() || !(file.versions.constLast() == version))
        keep(file, std::move(version));
}

void CanvaFileHistory::keep(File &file, CanvaVersion &&version)
{
    file.versions.append(std::move(version));
    if (file.versions.size() > versionsKept)
        file.versions.removeFirst();
}

void CanvaFileHistory::recordUnread(const QString &path, const std::optional<FileStamp> &stamp)
{
    m_files[path].stamp = stamp;
}

void CanvaFileHistory::forget(const QString &path)
{
    m_files.remove(path);
}

bool CanvaFileHistory::isAsKnown(const QString &path, const std::optional<FileStamp> &now) const
{
    const auto found = m_files.constFind(path);
    return found != m_files.cend() && found->stamp == now;
}

bool CanvaFileHistory::holdsLastKnown(const QString &path, const CanvaDoc &doc) const
{
    const auto found = m_files.constFind(path);
    return found != m_files.cend() && !found->versions.isEmpty()
           && found->versions.constLast().holdsContentOf(doc);
}

const CanvaVersion *CanvaFileHistory::baseFor(const QString &path, const CanvaDoc &theirs,
                                              CanvaMerge::Lineage lineage) const
{
    const auto found = m_files.constFind(path);
    return found == m_files.cend() ? nullptr
                                   : CanvaMerge::baseFor(found->versions, theirs, lineage);
}
