/*
 * Turns a stopped copy's folders and file stamps into a versioned binary record and back, and
 * keeps that record in one cache file. The fields are read in the order they are written, so a
 * change to that order or to a stamp's fields needs a new kVersion. takeSaved() asks for the file
 * to be removed before fromBytes() judges its bytes, so a rejected record is not left to be tried
 * again.
 */
#include "store/StoppedCopy.h"

#include "platform/FileAccess.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr quint32 kMagic = 0x504c4353; // "PLCS"
constexpr quint32 kVersion = 1;

void writeStamps(QDataStream &out, const QHash<QString, FileStamp> &stamps)
{
    // The count goes first, as it alone tells the reader where one table ends and the next begins.
    out << quint32(stamps.size());
    for (auto it = stamps.cbegin(); it != stamps.cend(); ++it)
        out << it.key() << it->inode << it->size << it->modifiedNs << it->changedNs;
}

bool readStamps(QDataStream &in, QHash<QString, FileStamp> *stamps)
{
    quint32 count = 0;
    in >> count;
    // The status check stops the loop at the first short read, so a damaged count in the billions
    // does not keep it running past the end of the data.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString relative;
        FileStamp stamp;
        in >> relative >> stamp.inode >> stamp.size >> stamp.modifiedNs >> stamp.changedNs;
        stamps->insert(relative, stamp);
    }
    return in.status() == QDataStream::Ok;
}

} // namespace

QByteArray StoppedCopy::toBytes() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Fixed here and in fromBytes(), so the encoding does not follow the Qt release in use.
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << kVersion << from << to << state.newItems;
    writeStamps(out, state.copied);
    writeStamps(out, state.written);
    return bytes;
}

std::optional<StoppedCopy> StoppedCopy::fromBytes(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint32 version = 0;
    in >> magic >> version;
    if (magic != kMagic || version != kVersion)
        return std::nullopt;
    StoppedCopy stopped;
    in >> stopped.from >> stopped.to >> stopped.state.newItems;
    // A failed read of the folders above shows here too, as the stream keeps its first error.
    // Bytes left over after the second table are refused as well.
    if (!readStamps(in, &stopped.state.copied) || !readStamps(in, &stopped.state.written)
        || !in.atEnd())
        return std::nullopt;
    return stopped;
}

QString StoppedCopy::savedPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
            .filePath(QStringLiteral("copia-interrotta.bin"));
}

void StoppedCopy::save() const
{
    // Without it, a later switch only copies what the new folder lacks.
    QDir().mkpath(QFileInfo(savedPath()).absolutePath());
    FileAccess::writeAtomically(savedPath(), toBytes());
}

std::optional<StoppedCopy> StoppedCopy::takeSaved()
{
    const QString path = savedPath();
    const std::optional<QByteArray> bytes = FileAccess::readAll(path);
    if (!bytes)
        return std::nullopt;
    QFile::remove(path);
    return fromBytes(*bytes);
}
