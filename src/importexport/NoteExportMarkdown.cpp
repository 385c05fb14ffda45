// The export input of a note and its Markdown form.

#include "importexport/NoteExport.h"

#include "model/MarkdownSyntax.h"
#include "platform/FileAccess.h"
#include "store/MarkdownExport.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace {

using namespace Qt::Literals::StringLiterals;

const QString notePrefix = u"nota:"_s;

// The address by which the program opens a note, as links from outside do.
QString noteAddress(const QUuid &id)
{
    return u"plumora://note/"_s + id.toString(QUuid::WithoutBraces);
}

} // namespace

namespace NoteExport {

std::optional<NoteExportInput> input(const Store &store, const QUuid &id)
{
    const std::optional<Note> note = store.note(id);
    if (!note)
        return std::nullopt;
    NoteExportInput result;
    result.note = *note;
    result.dataFolder = QFileInfo(store.libraryFilePath()).absolutePath();
    for (const Attachment &attachment : note->attachments()) {
        const QString reference = LibraryJson::uuidText(attachment.id);
        result.names.insert(reference, attachment.name);
        // A stored name that is no plain file name has no file at all.
        const std::optional<QString> path = store.attachmentPath(attachment);
        if (path && attachment.isImage)
            result.images.insert(reference, *path);
        else
            result.images.remove(reference);
    }
    const RichDoc doc = note->rich ? *note->rich : RichDoc::fromMarkdown(note->body());
    for (const QString &title : doc.linkTitles()) {
        if (result.noteAddresses.contains(title))
            continue;
        if (const std::optional<Note> linked = store.noteTitled(title))
            result.noteAddresses.insert(title, noteAddress(linked->id));
    }
    return result;
}

QString linkAddress(const NoteExportInput &input, const QString &target)
{
    if (target.startsWith(notePrefix))
        return input.noteAddresses.value(target.sliced(notePrefix.size()));
    const QUrl url(target);
    if (url.scheme().isEmpty())
        return QUrl::fromUserInput(target).toString(QUrl::FullyEncoded);
    if (!url.isValid() || url.scheme() == u"cartella"_s || url.scheme() == u"allegato"_s)
        return {};
    return url.toString(QUrl::FullyEncoded);
}

QString markdown(const NoteExportInput &input, const LinkTargets &targets)
{
    const Note &note = input.note;
    QString text;
    const QString title = note.title.trimmed();
    if (!title.isEmpty())
        text += u"# "_s + MarkdownSyntax::escapedLine(title) + u"\n\n"_s;
    if (!note.tags.isEmpty()) {
        QStringList marked;
        marked.reserve(note.tags.size());
        for (const QString &tag : note.tags)
            marked.append(u'#' + tag);
        text += marked.join(u' ') + u"\n\n"_s;
    }
    // A body kept as Markdown lines is written in blocks as a document is.
    const RichDoc doc = note.rich ? *note.rich : RichDoc::fromMarkdown(note.body());
    text += doc.markdown([&input, &targets](const QString &reference) {
        const QString name =
                input.names.value(reference, QCoreApplication::translate("NoteExport", "Allegato"));
        return MarkdownExport::attachmentLink(name, targets.value(reference, name),
                                              input.images.contains(reference));
    });
    text += u'\n';
    return text;
}

std::optional<Rendered> writeFile(const NoteExportInput &input, NoteFormat format,
                                  const EditorStyle &style, const QString &path,
                                  const Progress &progress, QString *error)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    QString reason;
    std::optional<Rendered> rendered;
    if (format == NoteFormat::Markdown) {
        // The attachments are copied beside the file, so its links resolve.
        QSet<QString> used{target};
        const std::optional<MarkdownExport::CopiedFiles> files = MarkdownExport::copyAttachments(
                input.note, input.dataFolder, QFileInfo(target).absolutePath(), used, &reason);
        if (files)
            rendered = Rendered{markdown(input, *files).toUtf8(), 0, 0};
    } else {
        rendered = data(input, format, style, progress, &reason);
    }
    if (!rendered || !FileAccess::writeAtomically(target, rendered->bytes, &reason)) {
        if (error)
            *error = reason;
        return std::nullopt;
    }
    return rendered;
}

} // namespace NoteExport
