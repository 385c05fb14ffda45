#include "DocumentReading.h"
#include "ExportFixture.h"

#include "importexport/DocxWriter.h"
#include "importexport/NoteExport.h"
#include "importexport/RtfWriter.h"
#include "richtext/RichPictures.h"
#include "richtext/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

using namespace Qt::Literals::StringLiterals;
using namespace RichTest;

namespace {

EditorStyle printStyle()
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    return NoteExport::printStyle(settings);
}

std::unique_ptr<Poppler::Document> openPdf(const QByteArray &bytes)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    EXPECT_TRUE(document && !document->isLocked());
    return document;
}

QString pageText(Poppler::Document &document, int page)
{
    return document.page(page)->text(QRectF());
}

// A note with a bit of everything a user writes.
class RichNote : public ExportFixture
{
protected:
    RichNote()
    {
        photo = storedImage(u"foto.png"_s, QSize(2000, 500), Qt::blue);
        note.title = u"Diario di bordo"_s;
        note.setAttachments({photo});
        note.rich = doc({para({run(u"Partenza"_s)}, RichBlock::Heading),
                         para({run(u"Vento "_s), run(u"forte"_s, {.b = true}), run(u" e mare "_s),
                               run(u"mosso"_s, {.h = true})}),
                         item(RichList::Number, {run(u"prua"_s)}),
                         item(RichList::Number, {run(u"poppa"_s)}),
                         item(RichList::Bullet, {run(u"vele"_s)}, 1),
                         item(RichList::Check, {run(u"cima"_s)}, 0, true),
                         item(RichList::Check, {run(u"ancora"_s)}),
                         para({table({{u"Ora"_s, u"Nodi"_s}, {u"10:00"_s, u"12"_s}})}),
                         para({attachment(reference(photo))})});
        add(note);
    }

    NoteExportInput input() const { return *NoteExport::input(*store, note.id); }

    QByteArray bytes(NoteFormat format) const
    {
        QString error;
        const std::optional<NoteExport::Rendered> rendered =
                NoteExport::data(input(), format, printStyle(), {}, &error);
        EXPECT_TRUE(rendered.has_value()) << error.toStdString();
        return rendered ? rendered->bytes : QByteArray();
    }

    Note note;
    Attachment photo;
};

} // namespace

TEST_F(RichNote, PdfHoldsTheTextMarkersTableAndPicture)
{
    const QByteArray pdf = bytes(NoteFormat::Pdf);
    const auto document = openPdf(pdf);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->numPages(), 1);
    EXPECT_EQ(document->page(0)->pageSizeF(), QSizeF(595, 842));
    const QString text = pageText(*document, 0);
    for (const QString &expected :
         {u"Diario di bordo"_s, u"Partenza"_s, u"forte"_s, u"1."_s, u"prua"_s, u"2."_s, u"•"_s,
          u"vele"_s, u"☑"_s, u"☐"_s, u"ancora"_s, u"Nodi"_s, u"10:00"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in\n"
                                             << text.toStdString();
    EXPECT_TRUE(pdf.contains("/Subtype /Image"));

    // The column starts at the 56-point margins.
    const auto words = document->page(0)->textList();
    ASSERT_FALSE(words.empty());
    EXPECT_NEAR(words.front()->boundingBox().left(), 56, 1.5);
    EXPECT_GT(words.front()->boundingBox().top(), 56);
    EXPECT_LT(words.front()->boundingBox().top(), 70);
}

TEST_F(RichNote, WidePicturesFitTheColumnAndMissingOnesBecomeChips)
{
    auto text = NoteExport::printable(input(), true, printStyle());
    QTextCharFormat format;
    format.setObjectType(RichText::objectType);
    format.setProperty(RichText::rAttach, reference(photo));
    QAbstractTextDocumentLayout *layout = text->documentLayout();
    // The handler is registered on the layout for the object type.
    QTextObjectInterface *objects = layout->handlerForObject(RichText::objectType);
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(objects->intrinsicSize(text.get(), 0, format), QSizeF(479, 120));

    NoteExportInput gone = input();
    QFile::remove(gone.images.value(reference(photo)));
    auto chipText = NoteExport::printable(gone, true, printStyle());
    QTextObjectInterface *chips =
            chipText->documentLayout()->handlerForObject(RichText::objectType);
    EXPECT_EQ(chips->intrinsicSize(chipText.get(), 0, format),
              RichText::fileChipSize(u"foto.png"_s));
}

TEST_F(RichNote, WordDocumentHoldsParagraphsRunsAndMarkers)
{
    const QHash<QString, QByteArray> parts = DocumentReading::unzip(bytes(NoteFormat::Word));
    ASSERT_TRUE(parts.contains(u"[Content_Types].xml"_s));
    ASSERT_TRUE(parts.contains(u"_rels/.rels"_s));
    ASSERT_TRUE(parts.contains(u"word/document.xml"_s));

    QStringList paragraphs;
    QString current;
    bool boldForte = false;
    bool hanging = false;
    QXmlStreamReader xml(parts.value(u"word/document.xml"_s));
    bool bold = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"p")
                current.clear();
            else if (xml.name() == u"r")
                bold = false;
            else if (xml.name() == u"b")
                bold = true;
            else if (xml.name() == u"tab" && !xml.attributes().hasAttribute(u"w:val"_s))
                current += u'\t';
            else if (xml.name() == u"ind")
                hanging = hanging
                          || (xml.attributes().value(u"w:hanging"_s) == u"380"
                              && xml.attributes().value(u"w:left"_s) == u"380");
            else if (xml.name() == u"t") {
                const QString words = xml.readElementText();
                current += words;
                boldForte = boldForte || (bold && words == u"forte");
            }
        } else if (xml.isEndElement() && xml.name() == u"p") {
            paragraphs.append(current);
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(paragraphs,
              (QStringList{u"Diario di bordo"_s, u"Partenza"_s, u"Vento forte e mare mosso"_s,
                           u"1.\tprua"_s, u"2.\tpoppa"_s, u"•\tvele"_s, u"☑\tcima"_s,
                           u"☐\tancora"_s, u"Ora\tNodi"_s, u"10:00\t12"_s, u"[foto.png]"_s}));
    EXPECT_TRUE(boldForte);
    EXPECT_TRUE(hanging);
    EXPECT_TRUE(parts.value(u"word/document.xml"_s).contains("w:fill=\""));
}

TEST_F(RichNote, RtfReadsBackAsTheSameText)
{
    const QByteArray rtf = bytes(NoteFormat::Rtf);
    for (const char c : rtf)
        ASSERT_TRUE(uchar(c) < 0x80);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_EQ(DocumentReading::rtfText(rtf),
              u"Diario di bordo\nPartenza\nVento forte e mare mosso\n1.\tprua\n2.\tpoppa\n"
              u"•\tvele\n☑\tcima\n☐\tancora\nOra\tNodi\n10:00\t12\n[foto.png]"_s);
    EXPECT_TRUE(rtf.contains("\\li380\\ri0\\fi-380"));
    EXPECT_TRUE(rtf.contains("\\tx380"));
    EXPECT_TRUE(rtf.contains("\\fs24\\b\\cf"));
    EXPECT_TRUE(rtf.contains("\\highlight"));
}

// Text copied from the PDF is the text typed: no ligature stands for two
// letters, and a flag after another emoji is one picture, not two letters.
TEST_F(ExportFixture, PdfTextLayerHoldsTheWordsAsTyped)
{
    Note typed;
    typed.title = u"Caffè"_s;
    const QString words = u"caffè effetto affine fiore flusso ffl"_s;
    typed.rich = doc({para({run(words)}), para({run(u"pizza 🍕🇮🇹 fine"_s)})});
    add(typed);
    QString error;
    Settings settings(std::make_unique<MemorySettingsBackend>());
    const std::optional<NoteExport::Rendered> rendered =
            NoteExport::data(*NoteExport::input(*store, typed.id), NoteFormat::Pdf,
                             NoteExport::printStyle(settings), {}, &error);
    ASSERT_TRUE(rendered) << error.toStdString();
    const auto document = openPdf(rendered->bytes);
    ASSERT_TRUE(document);
    const QString text = pageText(*document, 0);
    EXPECT_TRUE(text.contains(words)) << text.toStdString();
    for (char16_t ligature = 0xFB00; ligature <= 0xFB06; ++ligature)
        EXPECT_FALSE(text.contains(QChar(ligature))) << text.toStdString();
    // Two pictures, the pizza and the flag, and no letters of the flag: each
    // picture is an image with its transparency in a mask image of its own.
    const QString pdf = QString::fromLatin1(rendered->bytes);
    qsizetype masked = 0;
    for (auto it = QRegularExpression(u"/SMask \\d+ 0 R"_s).globalMatch(pdf); it.hasNext();
         it.next())
        ++masked;
    EXPECT_EQ(masked, 2);
    EXPECT_EQ(rendered->bytes.count("/Subtype /Image"), 4);
    EXPECT_TRUE(text.contains(u"pizza"_s));
    EXPECT_FALSE(text.contains(u"I T"_s) || text.contains(u"🇮"_s)) << text.toStdString();
}

TEST_F(RichNote, MarkdownIsTheNoteExportForm)
{
    const QString markdown = QString::fromUtf8(bytes(NoteFormat::Markdown));
    EXPECT_TRUE(markdown.startsWith(u"# Diario di bordo\n\n## Partenza\n\n"_s))
            << markdown.toStdString();
    EXPECT_TRUE(markdown.contains(u"![foto.png](foto.png)"_s));
    EXPECT_FALSE(bytes(NoteFormat::Markdown).startsWith("\xEF\xBB\xBF"));
}

TEST(NoteDocuments, AnEmptyNoteGivesOneBlankPageAndEmptyDocuments)
{
    NoteExportInput blank;
    blank.note.title = u"   "_s;
    blank.note.rich = RichDoc();
    const std::optional<NoteExport::Rendered> pdf =
            NoteExport::data(blank, NoteFormat::Pdf, printStyle());
    ASSERT_TRUE(pdf);
    const auto document = openPdf(pdf->bytes);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->numPages(), 1);
    EXPECT_TRUE(pageText(*document, 0).trimmed().isEmpty());

    const auto word = NoteExport::data(blank, NoteFormat::Word, printStyle());
    ASSERT_TRUE(word);
    const QByteArray xml = DocumentReading::unzip(word->bytes).value(u"word/document.xml"_s);
    EXPECT_FALSE(xml.contains("<w:t"));
    const auto rtf = NoteExport::data(blank, NoteFormat::Rtf, printStyle());
    ASSERT_TRUE(rtf);
    EXPECT_EQ(DocumentReading::rtfText(rtf->bytes), QString());
}

TEST(NoteDocuments, PagesFollowTheTextUpToTheLimit)
{
    NoteExportInput longNote;
    QList<RichPara> paras;
    for (int n = 0; n < 150; ++n)
        paras.append(para({run(u"Riga numero %1"_s.arg(n))}));
    longNote.note.rich = doc(paras);

    auto text = NoteExport::printable(longNote, true, printStyle());
    const std::optional<NoteExport::Rendered> all = NoteExport::pdf(*text);
    ASSERT_TRUE(all);
    EXPECT_GE(all->pages, 3);
    EXPECT_EQ(all->pages, all->pagesNeeded);
    EXPECT_FALSE(all->cut());
    EXPECT_EQ(openPdf(all->bytes)->numPages(), all->pages);

    const std::optional<NoteExport::Rendered> capped = NoteExport::pdf(*text, {}, nullptr, 2);
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->pages, 2);
    EXPECT_EQ(capped->pagesNeeded, all->pages);
    EXPECT_TRUE(capped->cut());
    const auto document = openPdf(capped->bytes);
    EXPECT_EQ(document->numPages(), 2);
    // Each line is on one page only, in order.
    EXPECT_TRUE(pageText(*document, 0).contains(u"Riga numero 0"_s));
    EXPECT_FALSE(pageText(*document, 1).contains(u"Riga numero 0\n"_s));
    EXPECT_FALSE(pageText(*document, 1).contains(u"Riga numero 149"_s));
}

TEST(NoteDocuments, StoppingThePagesFailsTheExport)
{
    NoteExportInput input;
    input.note.setBody(u"testo"_s);
    auto text = NoteExport::printable(input, true, printStyle());
    QString error;
    EXPECT_FALSE(NoteExport::pdf(
            *text, [](int, int) { return false; }, &error));
    EXPECT_FALSE(error.isEmpty());
}
