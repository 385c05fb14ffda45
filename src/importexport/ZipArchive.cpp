/*
 * Builds a zip archive in memory by driving libzip through function pointers resolved at run time.
 * The entries are added to an archive opened on a growing buffer source, closing the archive
 * compresses and writes them there, and the finished bytes are then read back from the same
 * source. The order matters: the buffer needs a reference of its own before the archive opens, and
 * it holds the result only after the close succeeds. A failure on the way ends in an empty result
 * and libzip's own reason.
 */
#include "importexport/ZipArchive.h"

#include "platform/LateLibrary.h"

#include <QCoreApplication>

#include <memory>
#include <optional>

#include <zip.h>

namespace {

// libzip, loaded with the first archive written rather than before the
// program starts: it brings a cryptography library the program has no other
// use for.
struct ZipLibrary
{
    // The types come from the declarations in zip.h, so calls through these pointers are checked
    // like direct ones. All stay null until load() resolves them.
    decltype(&zip_error_init) errorInit = nullptr;
    decltype(&zip_error_fini) errorFini = nullptr;
    decltype(&zip_error_strerror) errorText = nullptr;
    decltype(&zip_strerror) archiveErrorText = nullptr;
    decltype(&zip_source_buffer_create) bufferCreate = nullptr;
    decltype(&zip_source_buffer) buffer = nullptr;
    decltype(&zip_source_keep) sourceKeep = nullptr;
    decltype(&zip_source_free) sourceFree = nullptr;
    decltype(&zip_source_error) sourceError = nullptr;
    decltype(&zip_source_stat) sourceStat = nullptr;
    decltype(&zip_source_open) sourceOpen = nullptr;
    decltype(&zip_source_read) sourceRead = nullptr;
    decltype(&zip_source_close) sourceClose = nullptr;
    decltype(&zip_open_from_source) openFromSource = nullptr;
    decltype(&zip_file_add) fileAdd = nullptr;
    decltype(&zip_set_file_compression) setCompression = nullptr;
    decltype(&zip_close) close = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_stat_init) statInit = nullptr;

    // Nothing when the library or one of its functions is missing.
    static const ZipLibrary *load()
    {
        return LateLibrary::functions<ZipLibrary>(
                QStringLiteral(PLUMORA_LIBZIP_LIBRARY), [](LateLibrary &library, ZipLibrary &zip) {
                    // The chain stops at the first name that does not resolve and yields false. A
                    // function added to the struct needs its line here too, or its pointer stays
                    // null.
                    return library.resolve(zip.errorInit, "zip_error_init")
                           && library.resolve(zip.errorFini, "zip_error_fini")
                           && library.resolve(zip.errorText, "zip_error_strerror")
                           && library.resolve(zip.archiveErrorText, "zip_strerror")
                           && library.resolve(zip.bufferCreate, "zip_source_buffer_create")
                           && library.resolve(zip.buffer, "zip_source_buffer")
                           && library.resolve(zip.sourceKeep, "zip_source_keep")
                           && library.resolve(zip.sourceFree, "zip_source_free")
                           && library.resolve(zip.sourceError, "zip_source_error")
                           && library.resolve(zip.sourceStat, "zip_source_stat")
                           && library.resolve(zip.sourceOpen, "zip_source_open")
                           && library.resolve(zip.sourceRead, "zip_source_read")
                           && library.resolve(zip.sourceClose, "zip_source_close")
                           && library.resolve(zip.openFromSource, "zip_open_from_source")
                           && library.resolve(zip.fileAdd, "zip_file_add")
                           && library.resolve(zip.setCompression, "zip_set_file_compression")
                           && library.resolve(zip.close, "zip_close")
                           && library.resolve(zip.discard, "zip_discard")
                           && library.resolve(zip.statInit, "zip_stat_init");
                });
    }
};

} // namespace

namespace ZipArchive {

std::optional<QByteArray> write(const QList<Entry> &entries, QString *error)
{
    // Callers may pass no error string, so the reason is stored only when there is a place for it.
    const auto fail = [error](const QString &reason) -> std::optional<QByteArray> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    const ZipLibrary *zip = ZipLibrary::load();
    if (!zip)
        return fail(QCoreApplication::translate("ZipArchive",
                                                "La libreria per gli archivi compressi (%1) manca "
                                                "o non si carica.")
                            .arg(QStringLiteral(PLUMORA_LIBZIP_LIBRARY)));
    const auto reasonOf = [zip](zip_error_t *zipError) {
        return QString::fromUtf8(zip->errorText(zipError));
    };
    // Gives up one reference, not necessarily the source itself: libzip frees a source when its
    // last reference goes.
    const auto sourceRelease = [zip](zip_source_t *source) {
        zip->sourceFree(source);
    };
    using Source = std::unique_ptr<zip_source_t, decltype(sourceRelease)>;

    zip_error_t zipError;
    zip->errorInit(&zipError);
    // The archive is written into this buffer source, which outlives the
    // archive handle so that its bytes can be read back.
    Source buffer(zip->bufferCreate(nullptr, 0, 0, &zipError), sourceRelease);
    if (!buffer) {
        // The text belongs to zipError, so it is copied into a QString before errorFini releases
        // it.
        const QString reason = reasonOf(&zipError);
        zip->errorFini(&zipError);
        return fail(reason);
    }
    // An opened archive takes over one reference to its source and drops it when closed or
    // discarded. This second reference keeps the buffer readable after that.
    zip->sourceKeep(buffer.get());
    // ZIP_TRUNCATE starts from an empty archive instead of looking for an existing one in the
    // buffer.
    zip_t *archive = zip->openFromSource(buffer.get(), ZIP_TRUNCATE, &zipError);
    if (!archive) {
        const QString reason = reasonOf(&zipError);
        zip->errorFini(&zipError);
        return fail(reason);
    }
    // From here on errors are kept by the archive or the source, so this one is no longer needed.
    zip->errorFini(&zipError);

    // The entries' bytes must stay alive until the archive is closed; the
    // caller's list holds them.
    for (const Entry &entry : entries) {
        // The final 0 tells libzip not to free the bytes: it refers to the entry's own memory and
        // reads it when the archive is closed.
        zip_source_t *data =
                zip->buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        const QByteArray name = entry.name.toUtf8();
        // A source that could not be made counts as a failed add. The flag marks the name as
        // UTF-8; without an overwrite flag, a second entry of the same name is refused and the
        // whole write fails.
        const zip_int64_t index =
                data ? zip->fileAdd(archive, name.constData(), data, ZIP_FL_ENC_UTF_8) : -1;
        // The archive takes over the source only when the add succeeds, so a refused one is freed
        // here. The reason must be read before discard, which destroys the archive that holds it.
        if (index < 0) {
            if (data)
                zip->sourceFree(data);
            const QString reason = QString::fromUtf8(zip->archiveErrorText(archive));
            zip->discard(archive);
            return fail(reason);
        }
        // Level 0 leaves the strength of the deflate compression to libzip's default.
        zip->setCompression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    }
    // The entries are read, compressed and written here. A successful close frees the handle; a
    // failed one leaves it alive, so it still has to be discarded.
    if (zip->close(archive) < 0) {
        const QString reason = QString::fromUtf8(zip->archiveErrorText(archive));
        zip->discard(archive);
        return fail(reason);
    }

    zip_stat_t stat;
    zip->statInit(&stat);
    // The source is opened only when its size is known, and a failure of either step is explained
    // by the source itself.
    if (zip->sourceStat(buffer.get(), &stat) < 0 || zip->sourceOpen(buffer.get()) < 0)
        return fail(reasonOf(zip->sourceError(buffer.get())));
    // Left unfilled because the read must cover every byte: a shorter read fails below, so no
    // uninitialized bytes are returned.
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip->sourceRead(buffer.get(), bytes.data(), stat.size);
    // Closed before the result is judged, so that both outcomes leave the source closed.
    zip->sourceClose(buffer.get());
    if (read < 0 || zip_uint64_t(read) != stat.size)
        return fail(reasonOf(zip->sourceError(buffer.get())));
    return bytes;
}

} // namespace ZipArchive
