/*
 * Finds out what a link in a note leads to and carries it out. followLink sorts a clicked target
 * by prefix or scheme: note titles are looked up or created in the store, web targets and
 * attachments go to the desktop, and other kinds are refused with a message, except folder
 * targets, which are left alone. The desktop is reached only through the functions of
 * DesktopHandoff, so a caller can replace them. Attachments pass safePath first and couldRun
 * before they are opened. Titles are compared in lower case.
 */
#include "editor/LinkResolution.h"

#include "appearance/WindowSheet.h"
#include "editor/EditorView.h"
#include "platform/FileReveal.h"
#include "richtext/NoteTextCoordinator.h"
#include "richtext/RichCommands.h"
#include "richtext/RichEditor.h"
#include "store/AttachmentFiles.h"
#include "store/NoteLinks.h"
#include "store/Store.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QTextBoundaryFinder>

DesktopHandoff DesktopHandoff::system()
{
    DesktopHandoff desktop;
    desktop.openUrl = [](const QUrl &url) {
        QDesktopServices::openUrl(url);
    };
    desktop.openFile = [](const QString &path) {
        // A bare path is not a URL: fromLocalFile adds the scheme and escapes characters such as #
        // and %.
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    desktop.revealFile = [](const QString &path) {
        FileReveal::reveal(path);
    };
    desktop.refuse = [](const QString &message) {
        auto *box =
                new QMessageBox(QMessageBox::Information, QObject::tr("Collegamento non aperto"),
                                message, QMessageBox::Ok, QApplication::activeWindow());
        // The box is shown without blocking, so it outlives this call and has to delete itself
        // when closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        WindowSheet::adopt(box);
        box->open();
    };
    return desktop;
}

// ---------------------------------------------------------------------------
// Attachment files

namespace AttachmentAccess {

std::optional<QString> safePath(const Store &store, const Attachment &attachment)
{
    const std::optional<QString> path = store.attachmentPath(attachment);
    if (!path)
        return std::nullopt;
    const QFileInfo file(*path);
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    // The canonical path is empty for a missing file. The slash added to the folder in the test
    // below matters: without it, /a/files2/x would count as inside /a/files.
    const QString real = file.canonicalFilePath();
    // A link inside the folder may point anywhere: its target must be inside too.
    if (folder.isEmpty() || real.isEmpty() || !real.startsWith(folder + u'/')
        || !QFileInfo(real).isFile())
        return std::nullopt;
    // The resolved path is returned, so callers judge and open the real file, not the link that
    // led to it.
    return real;
}

// One sign is enough: the execute permission, a known suffix or the file's type.
bool couldRun(const QString &path)
{
    const QFileInfo file(path);
    if (file.isExecutable())
        return true;
    // Scripts without the execute permission may still be run by the program registered for them.
    // Only the last suffix counts, in lower case: photo.jpg.EXE gives "exe".
    static const QStringList suffixes{
            "desktop", "sh",  "bash", "zsh", "csh",      "ksh", "fish", "py",  "pl",  "rb",
            "php",     "lua", "tcl",  "js",  "jar",      "exe", "com",  "bat", "cmd", "msi",
            "run",     "bin", "out",  "elf", "appimage", "deb", "rpm",  "ps1", "vbs", "command"};
    if (suffixes.contains(file.suffix().toLower()))
        return true;
    // The type is also judged by content, which finds a script without a suffix; inherits covers
    // types derived from those listed.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    static const QStringList runnable{"application/x-executable",
                                      "application/x-sharedlib",
                                      "application/x-pie-executable",
                                      "application/x-shellscript",
                                      "application/x-desktop",
                                      "application/x-ms-dos-executable",
                                      "application/x-java-archive",
                                      "application/x-perl",
                                      "text/x-python",
                                      "text/x-python3",
                                      "application/x-ruby"};
    return std::any_of(runnable.cbegin(), runnable.cend(),
                       [&type](const QString &name) { return type.inherits(name); });
}

void open(const Store &store, const Attachment &attachment, const DesktopHandoff &desktop)
{
    const std::optional<QString> path = safePath(store, attachment);
    if (!path)
        return;
    // The test sees the resolved path, so a link called photo.png that leads to a script is judged
    // as the script.
    if (couldRun(*path))
        desktop.revealFile(*path);
    else
        desktop.openFile(*path);
}

void reveal(const Store &store, const Attachment &attachment, const DesktopHandoff &desktop)
{
    if (const std::optional<QString> path = safePath(store, attachment))
        desktop.revealFile(*path);
}

} // namespace AttachmentAccess

// ---------------------------------------------------------------------------
// Links

static bool isBlank(QChar ch)
{
    // A tab is a control character, not a space separator, so it is named apart. Line breaks are
    // not blanks, while a no-break space is.
    return ch == u'\t' || ch.category() == QChar::Separator_Space;
}

// Text of blanks only moves from up to to, the second loop does not run, and the result is empty.
QString LinkResolver::trimBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text.at(from)))
        ++from;
    while (to > from && isBlank(text.at(to - 1)))
        --to;
    return text.sliced(from, to - from);
}

// Only a reference to the store is kept, so the store must outlive the resolver.
LinkResolver::LinkResolver(Store &store, DesktopHandoff desktop)
    : m_store(store)
    , m_desktop(std::move(desktop))
{ }

// The mark alone gives an empty name rather than nothing: it is still a folder link, but one that
// names no folder.
std::optional<QString> LinkResolver::folderLinkName(const QString &title)
{
    const QString trimmed = trimBlanks(title);
    if (!trimmed.startsWith(folderMark))
        return std::nullopt;
    return trimBlanks(trimmed.mid(folderMark.size()));
}

QString LinkResolver::folderLinkTitle(const QString &folderName)
{
    return folderMark + u' ' + folderName;
}

// The first top-level match ends the search; a nested one is only remembered, and answers when no
// top-level folder has the name. An empty key matches nothing.
std::optional<Folder> LinkResolver::folderNamed(const QString &name) const
{
    const QString key = NoteLinks::titleKey(name);
    if (key.isEmpty())
        return std::nullopt;
    std::optional<Folder> first;
    for (const Folder &folder : m_store.folders()) {
        if (folder.name.toLower() != key)
            continue;
        if (!folder.parentID)
            return folder;
        if (!first)
            first = folder;
    }
    return first;
}

bool LinkResolver::linkExists(const QString &title) const
{
    // The mark decides first: a title that begins with it is never looked up as a note.
    if (const std::optional<QString> folder = folderLinkName(title))
        return folderNamed(*folder).has_value();
    return m_store.noteTitled(title).has_value();
}

bool LinkResolver::isWebTarget(const QUrl &url)
{
    static const QStringList schemes{"http", "https", "mailto", "tel"};
    return url.isValid() && schemes.contains(url.scheme().toLower());
}

std::optional<QUuid> LinkResolver::followLink(const QString &target, const QUuid &from) const
{
    // Folder targets open no note and give no message; the return here keeps them from reaching
    // the refusal at the end.
    if (target.startsWith(folderPrefix))
        return std::nullopt;
    if (target.startsWith(notePrefix)) {
        const QString title = target.mid(notePrefix.size());
        if (const std::optional<Note> found = m_store.noteTitled(title); found && found->id != from)
            return found->id;
        // The store may have answered with the linking note itself, so the others are searched for
        // the same title.
        const QString key = NoteLinks::titleKey(title);
        for (const Note &note : m_store.notes()) {
            if (note.id != from && note.displayTitle().toLower() == key)
                return note.id;
        }
        // Only the linking note bears the title: there is nowhere else to go, and a second note of
        // that name must not be made.
        if (const std::optional<Note> linking = m_store.note(from);
            linking && linking->displayTitle().toLower() == key)
            return std::nullopt;
        return m_store.createLinkedNote(title, from).id;
    }
    if (const QUrl url(target); !url.scheme().isEmpty() && isWebTarget(url)) {
        m_desktop.openUrl(url);
        return std::nullopt;
    }
    if (target.startsWith(attachmentPrefix)) {
        // Looked up together with the note that holds the link; an unknown attachment does
        // nothing.
        if (const auto attachment = m_store.attachment(target.mid(attachmentPrefix.size()), from))
            AttachmentAccess::open(m_store, *attachment, m_desktop);
        return std::nullopt;
    }
    // Calling an empty std::function throws, and a handoff filled in by hand may leave this one
    // unset.
    if (m_desktop.refuse)
        m_desktop.refuse(refusalText(target));
    return std::nullopt;
}

QString LinkResolver::refusalText(const QString &target)
{
    const QString scheme = QUrl(target).scheme().toLower();
    // A target such as "appunti" has no scheme to name, so it gets the general text; one of
    // another kind is told its scheme in lower case.
    if (scheme.isEmpty())
        return QObject::tr("Questo collegamento non porta a una nota, a un indirizzo web o a un "
                           "allegato: Plumora non lo apre.");
    return QObject::tr("I collegamenti di tipo «%1:» non vengono aperti da Plumora, perché "
                       "potrebbero avviare programmi o leggere file di altri. Solo indirizzi "
                       "web, di posta e di telefono, note e allegati si aprono.")
            .arg(scheme);
}

QString LinkResolver::selectionTitle(const QString &text)
{
    // Counts characters as the reader sees them, while end counts UTF-16 units. A letter with a
    // combining accent is two units but one of the 80, and is never cut in half.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int end = 0;
    for (int count = 0; count < selectionTitleLength && end < text.size(); ++count) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0)
            break;
        end = int(next);
    }
    QString title = text.left(end);
    // A Windows line ending becomes a single break before the lines are joined.
    title.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A title is one line: the breaks inside become spaces.
    return NoteBindings::joinedLines(title.trimmed()).simplified();
}

// Does nothing when the title comes out empty or is that of the note being edited, which would
// link to itself.
void LinkResolver::noteFromSelection(const QString &text, std::pair<int, int> range,
                                     const QUuid &noteID, EditorController *controller) const
{
    const QString title = selectionTitle(text);
    if (title.isEmpty())
        return;
    if (const std::optional<Note> editing = m_store.note(noteID);
        editing && editing->displayTitle().toLower() == title.toLower())
        return;
    // A note that already has the title is linked as it is. A new one is made before the link goes
    // in, and stays even when there is no editor to insert it.
    if (!m_store.noteTitled(title))
        m_store.createLinkedNote(title, noteID);
    if (controller && controller->engine)
        controller->engine->commands().insertLink(notePrefix + title, title, range.first,
                                                  range.second);
}

std::optional<QString> LinkResolver::imagePath(const QString &attachmentID,
                                               const QUuid &noteID) const
{
    const std::optional<Attachment> attachment = m_store.attachment(attachmentID, noteID);
    // An unknown attachment and one that is not an image both answer nothing.
    if (!attachment || !attachment->isImage)
        return std::nullopt;
    return m_store.attachmentPath(*attachment);
}
