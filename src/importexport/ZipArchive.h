#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Zip archives made in memory, with libzip.
namespace ZipArchive {

struct Entry
{
    QString name; // path inside the archive, "/" between folders
    QByteArray data;
};

// The bytes of an archive that holds the entries in order, compressed.
// Fails only when libzip does, with its reason in *error.
std::optional<QByteArray> write(const QList<Entry> &entries, QString *error = nullptr);

} // namespace ZipArchive
