#include "importexport/ZipArchive.h"

#include <zip.h>

#include <memory>

namespace {

QString reasonOf(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

struct SourceRelease
{
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceRelease>;

} // namespace

namespace ZipArchive {

std::optional<QByteArray> write(const QList<Entry> &entries, QString *error)
{
    const auto fail = [error](const QString &reason) -> std::optional<QByteArray> {
        if (error)
            *error = reason;
        return std::nullopt;
    };

    zip_error_t zipError;
    zip_error_init(&zipError);
    // The archive is written into this buffer source, which outlives the
    // archive handle so that its bytes can be read back.
    Source buffer(zip_source_buffer_create(nullptr, 0, 0, &zipError));
    if (!buffer) {
        const QString reason = reasonOf(&zipError);
        zip_error_fini(&zipError);
        return fail(reason);
    }
    zip_source_keep(buffer.get());
    zip_t *archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &zipError);
    if (!archive) {
        const QString reason = reasonOf(&zipError);
        zip_error_fini(&zipError);
        return fail(reason);
    }
    zip_error_fini(&zipError);

    // The entries' bytes must stay alive until the archive is closed; the
    // caller's list holds them.
    for (const Entry &entry : entries) {
        zip_source_t *data = zip_source_buffer(archive, entry.data.constData(),
                                               zip_uint64_t(entry.data.size()), 0);
        const QByteArray name = entry.name.toUtf8();
        const zip_int64_t index =
                data ? zip_file_add(archive, name.constData(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (data)
                zip_source_free(data);
            const QString reason = QString::fromUtf8(zip_strerror(archive));
            zip_discard(archive);
            return fail(reason);
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(archive) < 0) {
        const QString reason = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return fail(reason);
    }

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(buffer.get(), &stat) < 0 || zip_source_open(buffer.get()) < 0)
        return fail(QString::fromUtf8(zip_error_strerror(zip_source_error(buffer.get()))));
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(buffer.get(), bytes.data(), stat.size);
    zip_source_close(buffer.get());
    if (read < 0 || zip_uint64_t(read) != stat.size)
        return fail(QString::fromUtf8(zip_error_strerror(zip_source_error(buffer.get()))));
    return bytes;
}

} // namespace ZipArchive
