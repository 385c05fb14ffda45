/*
 * Checks where the links of a note lead: to a note, to a folder, to the desktop or nowhere. The
 * resolver works on the fixture's store and calls the functions of a Handed object, which record
 * each request in a list instead of opening anything. Following a note link returns the id of the
 * note to show, while addresses and attachments are judged by those lists. A second fixture puts
 * real files into the attachments folder, for the rules on opening them and for the strip of tiles
 * with its menu.
 */
#include "EditorFixture.h"

#include "editor/AttachmentStrip.h"
#include "editor/LinkResolution.h"
#include "store/AttachmentFiles.h"
#include "support/MenuChoice.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QFile>
#include <QPointer>

using namespace fixture;

namespace {

// What the editor handed to the desktop.
struct Handed
{
    QStringList urls;
    QStringList opened;
    QStringList revealed;
    QStringList refused;

    // Each function captures this object, so it has to stay alive, and at the same address, for as
    // long as any handoff made from it is in use.
    DesktopHandoff desktop()
    {
        DesktopHandoff handoff;
        handoff.openUrl = [this](const QUrl &url) {
            urls.append(url.toString());
        };
        handoff.openFile = [this](const QString &path) {
            opened.append(path);
        };
        handoff.revealFile = [this](const QString &path) {
            revealed.append(path);
        };
        handoff.refuse = [this](const QString &message) {
            refused.append(message);
        };
        return handoff;
    }
};

} // namespace

class LinkResolutionTest : public EditorTest
{
protected:
    LinkResolutionTest()
    {
        // Notes 1 and 2 share a title and differ in their time, which is what decides between them
        // when a link names "Ricette".
        Note older = note(1, QStringLiteral("Ricette"), at(9));
        Note newer = note(2, QStringLiteral("Ricette"), at(11));
        Note third = inFolder(note(3, QStringLiteral("Diario"), at(10)), id(20));
        // With no title and a blank first line, this note can be found only by "Spesa", its first
        // line with text.
        Note untitled = note(4, QString(), at(10), QStringLiteral("\nSpesa\nlatte"));
        // Two folders are called "Ricette" apart from case, 21 inside folder 20 and 22 at the top
        // level, so a lookup by name has to choose.
        store->setFolders(
                {folder(20, QStringLiteral("Casa")), folder(21, QStringLiteral("Ricette"), id(20)),
                 folder(22, QStringLiteral("ricette")), folder(23, QStringLiteral(" Spazio"))});
        store->setNotes({older, newer, third, untitled});
    }

    Handed handed;
    // The order of these members matters: the resolver's initializer calls handed.desktop(), so
    // handed must be built first. The resolver is also built before the constructor's body fills
    // the store, so it has to look notes up when asked.
    LinkResolver links{*store, handed.desktop()};
};

TEST_F(LinkResolutionTest, NoteLinksFollowTheTitleTable)
{
    struct Case
    {
        QString target;
        QUuid from;
        std::optional<QUuid> opens;
    };
    const Case cases[] = {
            // Trimmed and in any case; the most recent of equal titles.
            {QStringLiteral("nota: RICETTE "), id(3), id(2)},
            // From the most recent one, the other.
            {QStringLiteral("nota:Ricette"), id(2), id(1)},
            // A note without title is found by its first line.
            {QStringLiteral("nota:spesa"), id(3), id(4)},
            // The note's own title leads nowhere.
            {QStringLiteral("nota:diario"), id(3), std::nullopt},
            // Only "nota:" in lower case is a note link; folder targets
            // are the screen's.
            {QStringLiteral("Nota:Ricette"), id(3), std::nullopt},
            {QStringLiteral("cartella:Casa"), id(3), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(links.followLink(c.target, c.from), c.opens) << c.target.toStdString();
    // The cases without a result must not be taken for links to missing notes, which would create
    // one.
    EXPECT_EQ(store->notes().size(), 4) << "no note was created";
    EXPECT_TRUE(links.linkExists(QStringLiteral("Diario")));
    EXPECT_FALSE(links.linkExists(QStringLiteral("Nessuna")));
}

TEST_F(LinkResolutionTest, AMissingNoteIsCreatedOnceInTheLinkingNotesFolder)
{
    // Note 3, which holds the link, lies in folder 20, so the new note goes there too; the spaces
    // around the name are not kept in its title.
    const std::optional<QUuid> made = links.followLink(QStringLiteral("nota: Viaggi "), id(3));
    ASSERT_TRUE(made);
    const Note created = *store->note(*made);
    EXPECT_EQ(created.title, QStringLiteral("Viaggi"));
    EXPECT_EQ(created.folderID, id(20));
    // The same name in another case finds the note just made, so the count is the four of the
    // fixture plus one.
    EXPECT_EQ(links.followLink(QStringLiteral("nota:viaggi"), id(3)), made);
    EXPECT_EQ(store->notes().size(), 5);
}

// Of the nine targets four are handed over and five refused, and both lists keep the order in
// which the links were followed.
TEST_F(LinkResolutionTest, OnlyWebMailAndPhoneAddressesLeaveTheProgram)
{
    for (const QString target : {"HTTPS://example.org/a", "http://example.org", "mailto:a@b.it",
                                 "tel:+39061234", "ftp://example.org", "file:///etc/passwd",
                                 "javascript:alert(1)", "smb://server/share", "nota"}) {
        EXPECT_EQ(links.followLink(target, id(3)), std::nullopt);
    }
    // The scheme is matched in any case, and QUrl writes it in lower case, so "HTTPS" is recorded
    // as "https".
    EXPECT_EQ(handed.urls, (QStringList{"https://example.org/a", "http://example.org",
                                        "mailto:a@b.it", "tel:+39061234"}));
    // Every other one says that it is not opened, naming its kind.
    ASSERT_EQ(handed.refused.size(), 5);
    const char *kinds[] = {"«ftp:»", "«file:»", "«javascript:»", "«smb:»"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(handed.refused.at(i).contains(QString::fromUtf8(kinds[i])))
                << handed.refused.at(i).toStdString();
    // "nota" has no colon and so no scheme that could be named; its message only says that the
    // program does not open it.
    EXPECT_TRUE(handed.refused.at(4).contains(QStringLiteral("non lo apre")));
}

TEST_F(LinkResolutionTest, FolderLinksFindTheirFolder)
{
    // There are three outcomes: the trimmed name after the folder sign, an empty string when
    // nothing follows the sign, and no value when the sign is missing and the text is no folder
    // link.
    EXPECT_EQ(LinkResolver::folderLinkName(QStringLiteral("  📁Ricette ")),
              QStringLiteral("Ricette"));
    EXPECT_EQ(LinkResolver::folderLinkName(QStringLiteral("📁")), QString());
    EXPECT_EQ(LinkResolver::folderLinkName(QStringLiteral("Ricette")), std::nullopt);
    // The top-level folder of two with the name; a name stored with a
    // leading space is never found.
    EXPECT_EQ(links.folderNamed(QStringLiteral("RICETTE"))->id, id(22));
    EXPECT_FALSE(links.folderNamed(QStringLiteral("Spazio")));
    EXPECT_TRUE(links.linkExists(QStringLiteral("📁 casa")));
    // A note titled like a folder link does not make the link exist.
    store->setNotes({note(5, QStringLiteral("📁 Orto"))});
    // The folder sign restricts the search to folders, so a note whose title is the very same text
    // does not count.
    EXPECT_FALSE(links.linkExists(QStringLiteral("📁 Orto")));
}

TEST_F(LinkResolutionTest, ASelectionBecomesAOneLineNoteTitle)
{
    // A title is cut at 80 characters, here from 100.
    EXPECT_EQ(LinkResolver::selectionTitle(QString(100, u'a')), QString(80, u'a'));
    // The pair "\r\n" becomes one space, not two, and blanks and breaks at the ends are dropped.
    EXPECT_EQ(LinkResolver::selectionTitle(QStringLiteral("  Riunione\r\nlunedì\n")),
              QStringLiteral("Riunione lunedì"));

    // The range covers the whole selection: 8 letters, the line break and 6 more letters make 15.
    links.noteFromSelection(QStringLiteral("Riunione\nlunedì"), {0, 15}, id(3), nullptr);
    ASSERT_TRUE(store->noteTitled(QStringLiteral("Riunione lunedì")));
    EXPECT_EQ(store->noteTitled(QStringLiteral("Riunione lunedì"))->folderID, id(20));
    // The edited note's own title and an existing title make no note.
    links.noteFromSelection(QStringLiteral("diario"), {0, 6}, id(3), nullptr);
    links.noteFromSelection(QStringLiteral("Spesa"), {0, 5}, id(3), nullptr);
    EXPECT_EQ(store->notes().size(), 5);
}

// Adds attachments to note 3 with real files behind them, since the rules on opening depend on
// paths, links and permissions on disk.
class AttachmentPathTest : public LinkResolutionTest
{
protected:
    // Attaches a file of the given stored name to note 3, written with the
    // given contents unless it is left missing.
    Attachment attach(const QString &name, const QString &stored,
                      std::optional<QByteArray> contents = QByteArray("x"))
    {
        // The qualified name is needed because the variable being declared hides the function of
        // the same name.
        Attachment attachment = fixture::attachment(name, false);
        attachment.file = stored;
        if (contents) {
            QDir(dir.path()).mkpath(AttachmentFiles::folderName);
            QFile file(QDir(dir.path()).filePath(AttachmentFiles::folderName + u'/' + stored));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*contents);
        }
        // The attachment is recorded even when no file was written, which is how a missing file is
        // set up.
        store->update(id(3), false, [&](Note &note) { note.addAttachment(attachment); });
        return attachment;
    }

    QString inFolder(const QString &stored) const
    {
        // The canonical form resolves symbolic links, so the comparison holds even if the
        // temporary folder is itself reached through one. It is empty for a file that does not
        // exist, so the file must have been written first.
        return QFileInfo(QDir(dir.path()).filePath(AttachmentFiles::folderName + u'/' + stored))
                .canonicalFilePath();
    }

    void follow(const Attachment &attachment)
    {
        links.followLink(LinkResolver::attachmentPrefix
                                 + attachment.id.toString(QUuid::WithoutBraces).toUpper(),
                         id(3));
    }
};

// Seven attachments cover the outcomes: an ordinary document is opened, whatever could run is only
// shown in its folder, and a file that is missing or lies outside the attachments folder is
// neither.
TEST_F(AttachmentPathTest, OpensOnlyFilesInsideTheAttachmentsFolderAndNeverRunsThem)
{
    const Attachment pdf = attach(QStringLiteral("Bolletta.PDF"), QStringLiteral("a.pdf"));
    // Neither the script nor the desktop entry is given execute permission here, so they have to
    // be recognised by something else.
    const Attachment script = attach(QStringLiteral("pulisci.sh"), QStringLiteral("b.sh"),
                                     QByteArray("#!/bin/sh\necho ciao\n"));
    const Attachment entry = attach(QStringLiteral("avvia.desktop"), QStringLiteral("c.desktop"),
                                    QByteArray("[Desktop Entry]\nExec=true\n"));
    Attachment program = attach(QStringLiteral("programma"), QStringLiteral("d"));
    // This file has no extension and harmless contents, so the execute bit alone marks it as a
    // program. It can be set only after attach has written the file.
    QFile(QDir(dir.path()).filePath(QStringLiteral("Allegati/d")))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The stored name climbs out of the attachments folder, to a path beside it.
    const Attachment escaping =
            attach(QStringLiteral("libreria"), QStringLiteral("../library.json"), std::nullopt);
    const Attachment missing =
            attach(QStringLiteral("perso.txt"), QStringLiteral("e.txt"), std::nullopt);
    QFile outside(QDir(dir.path()).filePath(QStringLiteral("segreto.txt")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    // The link's own path is inside the folder and only its target is outside, so the location has
    // to be judged after resolving links.
    ASSERT_TRUE(QFile::link(outside.fileName(),
                            QDir(dir.path()).filePath(QStringLiteral("Allegati/f.txt"))));
    // No contents are given, as writing them would go through the link into the file outside.
    const Attachment linked =
            attach(QStringLiteral("link.txt"), QStringLiteral("f.txt"), std::nullopt);

    for (const Attachment &attachment : {pdf, script, entry, program, escaping, missing, linked})
        follow(attachment);
    // The single entry also shows that the last three attachments were not opened; the next check
    // shows that they were not revealed either.
    EXPECT_EQ(handed.opened, QStringList{inFolder(QStringLiteral("a.pdf"))});
    EXPECT_EQ(handed.revealed,
              (QStringList{inFolder(QStringLiteral("b.sh")), inFolder(QStringLiteral("c.desktop")),
                           inFolder(QStringLiteral("d"))}));

    // Another note's attachment is not followed from this one.
    handed.opened.clear();
    links.followLink(LinkResolver::attachmentPrefix
                             + pdf.id.toString(QUuid::WithoutBraces).toUpper(),
                     id(1));
    EXPECT_TRUE(handed.opened.isEmpty());
}

TEST_F(AttachmentPathTest, TheStripShowsFilesTheTextStillNames)
{
    Note note = fixture::note(9, QStringLiteral("Allegati"));
    const Attachment named = fixture::attachment(QStringLiteral("archivio.tar.gz"), false);
    const Attachment picture = fixture::attachment(QStringLiteral("foto.png"), true);
    const Attachment dropped = fixture::attachment(QStringLiteral("vecchio.pdf"), false);
    note.setAttachments({named, picture, dropped});
    // The text names the archive and the picture but not the third file. Only the archive gets a
    // tile: the picture is left out although it is named, and the third because nothing refers to
    // it any more.
    note.setBody(QStringLiteral("[archivio](allegato:%1) ![foto](allegato:%2)")
                         .arg(named.id.toString(QUuid::WithoutBraces).toUpper(),
                              picture.id.toString(QUuid::WithoutBraces).toUpper()));
    EXPECT_EQ(AttachmentStrip::shown(note), QList<Attachment>{named});

    // The extension counts in any case, as "a.PDF" shows; "f.tar.gz" and a name without a dot both
    // end at the general "doc".
    const QStringList names{"a.PDF", "b.zip", "c.m4a", "d.mov", "e.md", "f.tar.gz", "senzapunto"};
    QStringList symbols;
    for (const QString &name : names)
        symbols.append(AttachmentStrip::icon(name));
    EXPECT_EQ(symbols, (QStringList{"doc.richtext", "doc.zipper", "waveform", "film",
                                    "doc.plaintext", "doc", "doc"}));
}

// Choosing a menu entry can change the note, and with it destroy the very tile whose menu is still
// finishing. The action must still reach the desktop once, with the right path.
TEST_F(AttachmentPathTest, TheTileMenuActsThoughWhatItOpensRebuildsTheTiles)
{
    const Attachment pdf = attach(QStringLiteral("Bolletta.pdf"), QStringLiteral("a.pdf"));
    const QString reference = QStringLiteral("[bolletta](allegato:%1)")
                                      .arg(pdf.id.toString(QUuid::WithoutBraces).toUpper());
    store->update(id(3), false, [&](Note &note) { note.setBody(reference); });
    // Whatever the desktop is handed, the note loses the reference and the
    // strip its tiles, while the menu that chose is still on its way out.
    const auto dropReference = [this] {
        store->update(id(3), false, [](Note &note) { note.setBody(QStringLiteral("nulla")); });
    };
    DesktopHandoff desktop = handed.desktop();
    // The capture copies the recording function before the assignment replaces it, so the wrapper
    // calls the recorder and not itself.
    desktop.openFile = [&, open = desktop.openFile](const QString &path) {
        open(path);
        dropReference();
    };
    desktop.revealFile = [&, reveal = desktop.revealFile](const QString &path) {
        reveal(path);
        dropReference();
    };
    AttachmentStrip strip(*store, id(3), desktop);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));

    const struct
    {
        QString entry;
        // A reference, not a copy: the check after the choice has to see what was added to the
        // list in the meantime.
        const QStringList &handedTo;
    } cases[] = {{QStringLiteral("Apri"), handed.opened},
                 {QStringLiteral("Mostra nel file manager"), handed.revealed}};
    for (const auto &c : cases) {
        // The previous round removed the reference, so it is put back to give the strip a tile
        // again.
        store->update(id(3), false, [&](Note &note) { note.setBody(reference); });
        ASSERT_EQ(strip.tiles().size(), 1) << c.entry.toStdString();
        // The guarded pointer becomes null when the tile is destroyed, which lets the end of the
        // round check that without touching a dead object.
        QPointer<QAbstractButton> tile = strip.tiles().first();
        ASSERT_TRUE(showAndChoose(
                [&] {
                    QContextMenuEvent click(QContextMenuEvent::Mouse, tile->rect().center(),
                                            tile->mapToGlobal(tile->rect().center()));
                    QApplication::sendEvent(tile, &click);
                },
                c.entry));
        // The desktop may be called only after the menu has closed, hence the wait. Each entry has
        // its own list, so one item is right in both rounds.
        ASSERT_EVENTUALLY(c.handedTo.size() == 1);
        EXPECT_EQ(c.handedTo.first(), inFolder(QStringLiteral("a.pdf")));
        EXPECT_TRUE(strip.tiles().isEmpty());
        EXPECT_TRUE(strip.isHidden());
        // The strip drops the tile first and its destruction may follow later, so this too is
        // waited for.
        ASSERT_EVENTUALLY(tile.isNull());
    }
}
