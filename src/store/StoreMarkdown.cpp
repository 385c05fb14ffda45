#include "model/MarkdownSyntax.h"
#include "model/Models.h"
#include "store/MarkdownExport.h"
#include "store/Store.h"
#include "store/StoreText.h"

#include <QCoreApplication>

namespace {

// The link of an attachment copied beside the file, else the library's own
// reference to it.
QString attachmentText(const Note &note, const QHash<QString, QString> &files,
                       const QString &reference)
{
    const auto file = files.constFind(reference);
    if (file == files.cend())
        return RichDoc::defaultAttachmentText(reference);
    for (const Attachment &attachment : note.attachments()) {
        if (LibraryJson::uuidText(attachment.id) == reference)
            return MarkdownExport::attachmentLink(attachment.name, *file, attachment.isImage);
    }
    return MarkdownExport::attachmentLink(QCoreApplication::translate("Store", "Allegato"), *file,
                                          false);
}

} // namespace

QString StoreText::markdown(const Note &note, const QHash<QString, QString> &attachmentFiles)
{
    QString text = QStringLiteral("# ") + MarkdownSyntax::escapedLine(note.displayTitle())
                   + QStringLiteral("\n\n");
    if (!note.tags.isEmpty()) {
        QStringList marked;
        marked.reserve(note.tags.size());
        for (const QString &tag : note.tags)
            marked.append(QLatin1Char('#') + tag);
        text += marked.join(QLatin1Char(' ')) + QStringLiteral("\n\n");
    }
    // A body kept as Markdown lines is written in blocks as a document is.
    const RichDoc doc = note.rich ? *note.rich : RichDoc::fromMarkdown(note.body());
    text += doc.markdown([&](const QString &reference) {
        return attachmentText(note, attachmentFiles, reference);
    });
    text += QLatin1Char('\n');
    return text;
}

QString Store::markdown(const Note &note)
{
    return StoreText::markdown(note);
}
