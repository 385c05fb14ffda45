#pragma once

#include "support/RichTestSupport.h"
#include "support/StoreOnFolder.h"

#include "model/Models.h"
#include "store/AttachmentFiles.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

// A store on a library folder of its own, with settings in memory, empty
// arrays, helpers for notes with attachment files, and a folder to export to.
class ExportFixture : public StoreOnFolder
{
protected:
    ExportFixture()
    {
        store->setSections({});
        store->setFolders({});
        store->setNotes({});
        store->setTrash({});
    }

    QString dataFolder() const { return dir.path(); }
    QString outPath(const QString &relative) const { return QDir(out.path()).filePath(relative); }

    // An attachment record without a stored file.
    static Attachment attachmentRecord(const QString &name, bool image)
    {
        Attachment added;
        added.name = name;
        added.isImage = image;
        added.file = AttachmentFiles::storedName(added.id, AttachmentFiles::extension(name));
        return added;
    }

    Attachment storedFile(const QString &name, const QByteArray &bytes)
    {
        Attachment added = attachmentRecord(
                name, AttachmentFiles::isImageExtension(AttachmentFiles::extension(name)));
        AttachmentFiles::write(dataFolder(), added.file, bytes);
        return added;
    }

    Attachment storedImage(const QString &name, QSize size, QColor color = Qt::red)
    {
        Attachment added = attachmentRecord(name, true);
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        QDir(dataFolder()).mkpath(AttachmentFiles::folderName);
        image.save(QDir(dataFolder()).filePath(AttachmentFiles::folderName + u'/' + added.file),
                   "PNG");
        return added;
    }

    Note add(Note note)
    {
        store->setNotes(store->notes() + QList<Note>{note});
        return note;
    }

    static QString reference(const Attachment &attachment)
    {
        return LibraryJson::uuidText(attachment.id);
    }

    static QByteArray readBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<Store> store = makeStore();
    QTemporaryDir out;
};
