#pragma once

#include "importexport/NoteFormat.h"
#include "model/Models.h"
#include "richtext/EditorStyle.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QTextDocument;
class Settings;
class Store;

// One note with its attachments resolved: everything an export reads, as a
// plain value that may travel to a worker thread.
struct NoteExportInput
{
    Note note;
    // Attachment reference (the id in upper case) to the stored file of each
    // image attachment.
    QHash<QString, QString> images;
    // Attachment reference to the display name of every attachment.
    QHash<QString, QString> names;
    // The folder of the library file, whose "Allegati" holds the attachments.
    QString dataFolder;
    // Title of each note the note links to (as its links write it) to the
    // address that opens that note in the program; a title no note has is
    // left out.
    QHash<QString, QString> noteAddresses;
};

// Turns one note into the bytes of a PDF, Word, RTF or Markdown file. Holds
// no state; every export reads the note afresh.
namespace NoteExport {

// Called as the work goes on; returning false stops it.
using Progress = std::function<bool(int done, int total)>;

inline constexpr int maxPages = 400;

// The input of a live note, or nothing for an id no live note has. Only
// computes paths: a missing file still has its entry.
std::optional<NoteExportInput> input(const Store &store, const QUuid &id);

// Reference to the link target written for an attachment, when its file
// sits beside the Markdown under another name.
using LinkTargets = QHash<QString, QString>;

// The note as Markdown: "# " and the trimmed title when there is one, the
// tags, the body (the rich document's Markdown, or the plain body as it is)
// and a final line feed. An attachment becomes "![name](target)" for an image
// and "[name](target)" for another file; the target is its entry in targets,
// else the display name. A plain body's links to attachments point at their
// entries in targets.
QString markdown(const NoteExportInput &input, const LinkTargets &targets = {});

// The address a link of the note opens from an exported file: a web or mail
// address as written (one without a scheme as a web address), a link to
// another note the program's address of that note; empty where a link has no
// address outside the program.
QString linkAddress(const NoteExportInput &input, const QString &target);

// The look of exported notes: 12-point text in dark grey, the user's font
// design (the handwriting designs print in the serif one).
EditorStyle printStyle(const Settings &settings);

// The note as a text document ready to print: its title as a first title
// paragraph, the editor's looks applied, list markers written into the text
// with a hanging indent. With images, attachments and tables are pictures;
// without, they become "[name]" and tab-separated lines.
std::unique_ptr<QTextDocument> printable(const NoteExportInput &input, bool images,
                                         const EditorStyle &style);

struct Rendered
{
    QByteArray bytes;
    int pages = 0; // pages written, PDF only
    int pagesNeeded = 0; // pages the whole note needs, PDF only

    // The note did not fit into the pages allowed and was cut.
    bool cut() const { return pagesNeeded > pages; }
};

// The A4 pages of the text: a 483 × 730 point column with 56-point margins,
// at most pageLimit pages. Fails only when no PDF could be made (or progress
// stopped it), with the reason in *error.
std::optional<Rendered> pdf(QTextDocument &text, const Progress &progress = {},
                            QString *error = nullptr, int pageLimit = maxPages);

// The file's bytes for a format. Markdown is UTF-8 without byte order mark.
std::optional<Rendered> data(const NoteExportInput &input, NoteFormat format,
                             const EditorStyle &style, const Progress &progress = {},
                             QString *error = nullptr);

// Writes the note in a format to path in one atomic write, replacing a file
// there (the user has agreed). A Markdown file gets the attachments its text
// refers to copied beside it, under free names, and links to them.
std::optional<Rendered> writeFile(const NoteExportInput &input, NoteFormat format,
                                  const EditorStyle &style, const QString &path,
                                  const Progress &progress = {}, QString *error = nullptr);

} // namespace NoteExport
