#pragma once

// What the links of a note lead to: whether a link target exists, following a
// clicked target (which may create the note it names), turning selected text
// into a new linked note, the picture file of an attachment and the folder of
// a folder link. Attachments open only from inside the attachments folder,
// and a file that could run is shown in the file manager instead.

#include "model/Models.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>

class EditorController;
class Store;

// How the editor hands things to the desktop; the system's by default, a
// recorder in tests.
struct DesktopHandoff
{
    std::function<void(const QUrl &)> openUrl;
    std::function<void(const QString &path)> openFile;
    std::function<void(const QString &path)> revealFile;
    // Tells the user why a link was not opened.
    std::function<void(const QString &message)> refuse;

    static DesktopHandoff system();
};

// The file of an attachment, and what may be done with it.
namespace AttachmentAccess {

// The attachment's stored file when it exists and lies inside the
// attachments folder, links resolved; nothing otherwise.
std::optional<QString> safePath(const Store &store, const Attachment &attachment);
// Programs, scripts and desktop entries: files that opening would run.
bool couldRun(const QString &path);
// Opens the file with its default application; a file that could run is
// revealed instead. A file outside the attachments folder does nothing.
void open(const Store &store, const Attachment &attachment, const DesktopHandoff &desktop);
void reveal(const Store &store, const Attachment &attachment, const DesktopHandoff &desktop);

} // namespace AttachmentAccess

class LinkResolver
{
public:
    static inline const QString notePrefix = QStringLiteral("nota:");
    static inline const QString folderPrefix = QStringLiteral("cartella:");
    static inline const QString attachmentPrefix = QStringLiteral("allegato:");
    static inline const QString folderMark = QStringLiteral("📁");
    static constexpr int selectionTitleLength = 80;

    explicit LinkResolver(Store &store, DesktopHandoff desktop = DesktopHandoff::system());

    // The title part of a "nota:" target: a folder link names a folder, any
    // other title a live note (the linking note counts).
    bool linkExists(const QString &title) const;
    // Follows a clicked target from the note that holds it; answers the note
    // to open. Web, mail and phone addresses and attachments are opened here;
    // any other kind of link (file:, javascript:, smb: …) is not opened, and
    // the user is told so.
    std::optional<QUuid> followLink(const QString &target, const QUuid &from) const;
    // Makes the selected text a link to the note it names, creating that note
    // when there is none; the link replaces the range when the text view is
    // still there.
    void noteFromSelection(const QString &text, std::pair<int, int> range, const QUuid &noteID,
                           EditorController *controller) const;
    // The file of an image attachment of the note.
    std::optional<QString> imagePath(const QString &attachmentID, const QUuid &noteID) const;
    // The folder a folder link names: matching names in lower case, a
    // top-level folder first.
    std::optional<Folder> folderNamed(const QString &name) const;
    // The folder name of a folder link title ("📁 Ricette"), or nothing.
    static std::optional<QString> folderLinkName(const QString &title);
    static QString folderLinkTitle(const QString &folderName);
    // Link titles are trimmed of spaces and tabs, not of line breaks.
    static QString trimBlanks(const QString &text);
    // What the user is told when a link of this target's kind is not opened.
    static QString refusalText(const QString &target);
    // Only these schemes leave the program.
    static bool isWebTarget(const QUrl &url);
    // The title a selection gives its note: its first 80 characters, trimmed,
    // on one line.
    static QString selectionTitle(const QString &text);

private:
    Store &m_store;
    DesktopHandoff m_desktop;
};
