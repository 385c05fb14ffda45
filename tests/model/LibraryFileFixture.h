/*
 * Builds the inputs for tests of the library file, either as Library objects in memory or as JSON
 * objects laid out like the file. A test starts from validFile(), passes it through withElement()
 * or withAttachment() with an edit made by setting() or removing(), and turns the result into
 * bytes for the reader. The editing helpers return a changed copy, so one good file can be the
 * base of many damaged ones. The fixed ids link notes and folders to each other across these
 * builders.
 */
#pragma once

// The library file's tests share these records and files, and the helpers
// that edit a file before it is read.

#include "model/Models.h"
#include "support/QtPrinters.h"
#include "support/RichTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <functional>

namespace libraryfile {

using namespace Qt::Literals::StringLiterals;

// Being inline, each id is one object shared by the sources that include this header.
inline const QUuid noteId = QUuid::fromString(u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s);
inline const QUuid folderId = QUuid::fromString(u"0E984725-C51C-4BF4-9960-E1C80E27ABA0"_s);
inline const QUuid sectionId = QUuid::fromString(u"A3BB189E-8BF9-3888-9912-ACE4E6543002"_s);
inline const QUuid attachmentId = QUuid::fromString(u"1B4E28BA-2FA1-11D2-883F-0016D3CCA427"_s);

inline QDateTime utc(const char *text)
{
    // Text that does not parse gives an invalid QDateTime and no error, so a typing slip shows up
    // only in a later comparison. The trailing Z makes the result UTC.
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

inline QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

inline QJsonObject parsedObject(const QByteArray &bytes)
{
    // Bytes that do not parse give a null document, whose object is empty, so a failure reaches
    // the caller as missing keys.
    return QJsonDocument::fromJson(bytes).object();
}

// A library with every optional field set somewhere, and non-ASCII text.
inline Library fullLibrary()
{
    Attachment attachment;
    attachment.id = attachmentId;
    attachment.name = u"Foto del café ☕.png"_s;
    attachment.file = u"1B4E28BA-2FA1-11D2-883F-0016D3CCA427.png"_s;
    attachment.isImage = true;
    attachment.addedAt = utc("2024-02-29T23:59:59Z");

    Note note;
    note.id = noteId;
    note.title = u"Città e 東京 🌸"_s;
    note.setBody(u"Prima riga\nhttps://example.com/a/b e \"virgolette\" \\ fine"_s);
    note.folderID = folderId;
    note.tags = {u"viaggi"_s, u"日本"_s};
    note.pinned = true;
    note.createdAt = utc("2024-01-02T03:04:05Z");
    note.updatedAt = utc("2024-03-04T05:06:07Z");
    note.setAttachments({attachment});
    note.sectionID = sectionId;
    note.setJournalDay(u"2024-03-04"_s);
    note.setMood(3);
    note.setPaper(u"washi"_s);
    RichPara para;
    para.runs = {RichTest::run(u"Città"_s), RichTest::link(u"🌸"_s, u"nota:Fiori/Piante"_s)};
    // The document has to exist before the next line can set its paragraphs.
    note.rich = RichDoc();
    note.rich->paras = {para};

    Note plainNote;
    plainNote.title = u"Solo testo"_s;
    plainNote.createdAt = utc("2023-12-31T12:00:00Z");
    plainNote.updatedAt = plainNote.createdAt;

    Note deleted = plainNote;
    // The copy needs its own id, or the trash would repeat the id of plainNote. The id is random,
    // so two calls give different libraries; a test must keep one result and compare against that.
    deleted.id = QUuid::createUuid();
    deleted.setDeletedAt(utc("2024-04-01T00:00:00Z"));
    deleted.setAttachments({attachment});

    Folder folder;
    folder.id = folderId;
    folder.name = u"Ricette/Dolci"_s;
    folder.createdAt = utc("2024-01-01T00:00:00Z");
    folder.sectionID = sectionId;
    folder.color = 4;
    folder.pinned = true;
    folder.defaultTag = u"cucina"_s;
    folder.order = 2;

    Folder child;
    child.name = u"Torte"_s;
    child.parentID = folderId;
    child.createdAt = utc("2024-01-01T00:00:01Z");

    Notebook section;
    section.id = sectionId;
    section.name = u"CASA"_s;
    section.color = 14;
    section.createdAt = utc("2023-06-01T10:00:00Z");
    // Zero is a set value here, unlike in the next section, which has no order at all.
    section.order = 0;

    Notebook unordered;
    unordered.name = u"LAVORO"_s;
    unordered.color = 0;
    unordered.createdAt = utc("2023-06-02T10:00:00Z");

    Library library;
    library.folders = {folder, child};
    library.notes = {note, plainNote};
    library.sections = {section, unordered};
    library.trash = {deleted};
    return library;
}

inline void expectSameLibrary(const Library &actual, const Library &expected)
{
    EXPECT_EQ(actual.folders, expected.folders);
    EXPECT_EQ(actual.notes, expected.notes);
    EXPECT_EQ(actual.sections, expected.sections);
    EXPECT_EQ(actual.trash, expected.trash);
}

// A small valid file: one folder, one note with an attachment, one section,
// one trashed note with an attachment.
inline QJsonObject validFile()
{
    // The ids are written without braces because the reader rejects the braced form.
    const QJsonObject attachment{{"id", attachmentId.toString(QUuid::WithoutBraces)},
                                 {"name", "a.png"},
                                 {"file", "a.png"},
                                 {"isImage", true},
                                 {"addedAt", "2024-01-01T00:00:00Z"}};
    // The note has no updatedAt, body, tags or pinned, and the folder below has no createdAt, so
    // the reader must fill them in.
    const QJsonObject note{{"id", noteId.toString(QUuid::WithoutBraces)},
                           {"title", "Nota"},
                           {"createdAt", "2024-01-01T00:00:00Z"},
                           {"attachments", QJsonArray{attachment}}};
    QJsonObject trashed = note;
    trashed.insert("id", QUuid::createUuid().toString(QUuid::WithoutBraces));
    trashed.insert("deletedAt", "2024-02-01T00:00:00Z");
    return QJsonObject{
            {"folders", QJsonArray{QJsonObject{{"id", folderId.toString(QUuid::WithoutBraces)},
                                               {"name", "Cartella"}}}},
            {"notes", QJsonArray{note}},
            {"sections", QJsonArray{QJsonObject{{"id", sectionId.toString(QUuid::WithoutBraces)},
                                                {"name", "SEZIONE"},
                                                {"color", 1},
                                                {"createdAt", "2024-01-01T00:00:00Z"}}}},
            {"trash", QJsonArray{trashed}}};
}

inline QByteArray bytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson();
}

// Applies edit to element index of the list named list.
inline QJsonObject withElement(QJsonObject file, const QString &list, int index,
                               const std::function<void(QJsonObject &)> &edit)
{
    // Qt's JSON values are copies, so the array and the element are taken out, changed and put
    // back; editing the element alone would leave the file as it was. The index must exist, since
    // replace() does not extend the array.
    QJsonArray array = file.value(list).toArray();
    QJsonObject element = array.at(index).toObject();
    edit(element);
    array.replace(index, element);
    file.insert(list, array);
    return file;
}

inline QJsonObject withAttachment(const QJsonObject &file, const QString &list,
                                  const std::function<void(QJsonObject &)> &edit)
{
    // Reaches only the first attachment of the first element, so the list must be one whose
    // elements carry attachments: in validFile() that is notes or trash.
    return withElement(file, list, 0, [&](QJsonObject &note) {
        QJsonArray attachments = note.value("attachments").toArray();
        QJsonObject attachment = attachments.at(0).toObject();
        edit(attachment);
        attachments.replace(0, attachment);
        note.insert("attachments", attachments);
    });
}

inline std::function<void(QJsonObject &)> setting(const QString &key, const QJsonValue &value)
{
    // Key and value are captured by copy, because the edit runs after this function has returned.
    return [=](QJsonObject &object) {
        object.insert(key, value);
    };
}

inline std::function<void(QJsonObject &)> removing(const QString &key)
{
    return [=](QJsonObject &object) {
        object.remove(key);
    };
}

} // namespace libraryfile
