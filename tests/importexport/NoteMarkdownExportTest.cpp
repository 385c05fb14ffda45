#include "ExportFixture.h"

#include "importexport/NoteExport.h"
#include "importexport/NoteFormat.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace RichTest;

TEST(NoteFormat, RawValuesLabelsAndExtensions)
{
    EXPECT_EQ(NoteFormats::all(), (QList<NoteFormat>{NoteFormat::Pdf, NoteFormat::Word,
                                                     NoteFormat::Rtf, NoteFormat::Markdown}));
    QStringList labels, extensions;
    for (NoteFormat format : NoteFormats::all()) {
        EXPECT_EQ(NoteFormats::fromRaw(NoteFormats::raw(format)), format);
        labels.append(NoteFormats::label(format));
        extensions.append(NoteFormats::extension(format));
    }
    EXPECT_EQ(labels,
              (QStringList{u"PDF"_s, u"Word"_s, u"Testo formattato (RTF)"_s, u"Markdown"_s}));
    EXPECT_EQ(extensions, (QStringList{u"pdf"_s, u"docx"_s, u"rtf"_s, u"md"_s}));
    EXPECT_EQ(NoteFormats::fromRaw(u"word"_s), NoteFormat::Word);
    EXPECT_EQ(NoteFormats::fromRaw(u"WORD"_s), std::nullopt);
    EXPECT_EQ(NoteFormats::fromRaw(u"docx"_s), std::nullopt);
    EXPECT_EQ(NoteFormats::fileFilter(NoteFormat::Pdf), u"PDF (*.pdf)"_s);
}

class NoteMarkdownExport : public ExportFixture
{
protected:
    QString markdownOf(const Note &note, const NoteExport::LinkTargets &targets = {})
    {
        add(note);
        const std::optional<NoteExportInput> input = NoteExport::input(*store, note.id);
        EXPECT_TRUE(input.has_value());
        return input ? NoteExport::markdown(*input, targets) : QString();
    }
};

TEST_F(NoteMarkdownExport, TitleTagsAndBody)
{
    Note blank;
    blank.title = u"   "_s;
    EXPECT_EQ(markdownOf(blank), u"\n"_s);

    Note tagged;
    tagged.title = u"  Viaggio  "_s;
    tagged.tags = {u"estate"_s, u"due parole"_s};
    tagged.setBody(u"Lisbona"_s);
    EXPECT_EQ(markdownOf(tagged), u"# Viaggio\n\n#estate #due parole\n\nLisbona\n"_s);

    // The rich document wins over the plain body.
    Note rich;
    rich.title = u"R"_s;
    rich.setBody(u"vecchio"_s);
    rich.rich = doc({para({run(u"nuovo"_s, {.b = true})})});
    EXPECT_EQ(markdownOf(rich), u"# R\n\n**nuovo**\n"_s);
}

TEST_F(NoteMarkdownExport, AttachmentsBecomeLinksThatKeepTheirSyntax)
{
    Note note;
    const Attachment photo = storedImage(u"foto (1)].png"_s, QSize(4, 4));
    const Attachment gone = attachmentRecord(u"persa.jpg"_s, true); // no file
    const Attachment pdf = storedFile(u"conto.pdf"_s, "%PDF");
    note.setAttachments({photo, gone, pdf, pdf});
    note.rich = doc({para({attachment(reference(photo)), attachment(reference(gone)),
                           attachment(reference(pdf)), attachment(u"SCONOSCIUTO"_s)})});
    EXPECT_EQ(markdownOf(note), u"![foto (1)\\].png](foto%20%281%29%5D.png)![persa.jpg](persa.jpg)"
                                u"[conto.pdf](conto.pdf)[Allegato](Allegato)\n"_s);
}

TEST_F(NoteMarkdownExport, LinksPointAtCopiesBesideTheFile)
{
    Note note;
    const Attachment photo = storedImage(u"mare.png"_s, QSize(4, 4));
    note.setAttachments({photo});
    note.rich = doc({para({attachment(reference(photo))})});
    EXPECT_EQ(markdownOf(note, {{reference(photo), u"mare 2.png"_s}}),
              u"![mare.png](mare%202.png)\n"_s);

    Note plain;
    plain.setAttachments({photo});
    plain.setBody(u"vedi ![mare](allegato:"_s + reference(photo) + u") e [x](http://a)"_s);
    // A body kept as Markdown is written as its document is: the picture by
    // its name.
    EXPECT_EQ(markdownOf(plain, {{reference(photo), u"mare 2.png"_s}}),
              u"vedi ![mare.png](mare%202.png) e [x](http://a)\n"_s);
    EXPECT_EQ(markdownOf(plain), u"vedi ![mare.png](mare.png) e [x](http://a)\n"_s);
}

TEST_F(NoteMarkdownExport, InputResolvesAttachmentsOfLiveNotesOnly)
{
    Note note;
    const Attachment photo = attachmentRecord(u"a.png"_s, true);
    Attachment hostile = attachmentRecord(u"b.png"_s, true);
    hostile.file = u"../../etc/passwd"_s;
    const Attachment file = attachmentRecord(u"c.txt"_s, false);
    note.setAttachments({photo, hostile, file});
    add(note);

    const std::optional<NoteExportInput> input = NoteExport::input(*store, note.id);
    ASSERT_TRUE(input.has_value());
    EXPECT_EQ(input->names.size(), 3);
    EXPECT_EQ(input->names.value(reference(file)), u"c.txt"_s);
    EXPECT_EQ(input->images.keys(), QList<QString>{reference(photo)});
    EXPECT_EQ(input->images.value(reference(photo)),
              QDir(dataFolder()).filePath(u"Allegati/"_s + photo.file));
    EXPECT_EQ(input->dataFolder, QDir(dataFolder()).absolutePath());

    store->deleteNote(note.id);
    EXPECT_FALSE(NoteExport::input(*store, note.id).has_value());
    EXPECT_FALSE(NoteExport::input(*store, QUuid::createUuid()).has_value());
}

TEST_F(NoteMarkdownExport, WritingAMarkdownFileCopiesItsAttachmentsBesideIt)
{
    Note note;
    note.title = u"Mare"_s;
    const Attachment photo = storedImage(u"spiaggia.png"_s, QSize(4, 4));
    const Attachment unused = storedFile(u"non citato.txt"_s, "x");
    note.setAttachments({photo, unused});
    note.rich = doc({para({run(u"guarda "_s), attachment(reference(photo))})});
    add(note);
    // A file of the same name is already there: it stays as it was.
    QFile existing(outPath(u"spiaggia.png"_s));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mio");
    existing.close();

    const std::optional<NoteExportInput> input = NoteExport::input(*store, note.id);
    ASSERT_TRUE(input);
    QString error;
    ASSERT_TRUE(NoteExport::writeFile(*input, NoteFormat::Markdown, {}, outPath(u"Mare.md"_s), {},
                                      &error))
            << error.toStdString();

    EXPECT_EQ(readBytes(outPath(u"Mare.md"_s)),
              u"# Mare\n\nguarda ![spiaggia.png](spiaggia%202.png)\n"_s.toUtf8());
    EXPECT_EQ(readBytes(outPath(u"spiaggia.png"_s)), "mio");
    EXPECT_EQ(readBytes(outPath(u"spiaggia 2.png"_s)),
              readBytes(QDir(dataFolder()).filePath(u"Allegati/"_s + photo.file)));
    EXPECT_FALSE(QFileInfo::exists(outPath(u"non citato.txt"_s)));
}
