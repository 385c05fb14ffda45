// What a reader of an exported file sees: ink on the page where each
// character stands, every line once, links that open.

#include "DocumentReading.h"
#include "ExportFixture.h"

#include "importexport/NoteExport.h"

#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <numeric>
#include <poppler-annotation.h>
#include <poppler-link.h>
#include <poppler-qt6.h>

using namespace Qt::Literals::StringLiterals;
using namespace RichTest;

namespace {

constexpr double renderDpi = 144; // two pixels a point

EditorStyle pagesPrintStyle()
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    return NoteExport::printStyle(settings);
}

std::unique_ptr<Poppler::Document> pdfOf(const NoteExportInput &input)
{
    const std::optional<NoteExport::Rendered> rendered =
            NoteExport::data(input, NoteFormat::Pdf, pagesPrintStyle());
    EXPECT_TRUE(rendered.has_value());
    if (!rendered)
        return nullptr;
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(rendered->bytes);
    EXPECT_TRUE(document && !document->isLocked());
    return document;
}

struct Word
{
    int page = 0;
    QString text;
    QRectF box; // points, from the page's top left
};

QList<Word> wordsOf(Poppler::Document &document)
{
    QList<Word> words;
    for (int page = 0; page < document.numPages(); ++page) {
        for (const auto &box : document.page(page)->textList())
            words.append({page, box->text(), box->boundingBox()});
    }
    return words;
}

std::optional<Word> wordContaining(const QList<Word> &words, const QString &part)
{
    for (const Word &word : words) {
        if (word.text.contains(part))
            return word;
    }
    return std::nullopt;
}

// Pixels clearly darker than the paper inside a box of the page.
int inkIn(const QImage &page, const QRectF &points)
{
    const qreal scale = renderDpi / 72;
    const QRect pixels = QRectF(points.topLeft() * scale, points.size() * scale)
                                 .toAlignedRect()
                                 .intersected(page.rect());
    int ink = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (qGray(page.pixel(x, y)) < 200)
                ++ink;
        }
    }
    return ink;
}

} // namespace

TEST(PrintedPages, CheckBoxesLeaveInkWhereTheyStand)
{
    NoteExportInput input;
    input.note.title = u"Ciao"_s;
    input.note.rich = doc({item(RichList::Check, {run(u"cima"_s)}, 0, true),
                           item(RichList::Check, {run(u"ancora"_s)}),
                           para({run(u"allegato e sorriso qui"_s)})});
    const auto document = pdfOf(input);
    ASSERT_TRUE(document);
    const QList<Word> words = wordsOf(*document);
    const QImage page = document->page(0)->renderToImage(renderDpi, renderDpi);
    ASSERT_FALSE(page.isNull());

    for (const QString &character : {u"☑"_s, u"☐"_s}) {
        SCOPED_TRACE(character.toStdString());
        const std::optional<Word> word = wordContaining(words, character);
        ASSERT_TRUE(word) << "not in the page's text";
        // The character's own box: a one-character word, or the head of one.
        QRectF box = word->box;
        if (word->text.size() > character.size() && word->text.startsWith(character))
            box.setWidth(box.height());
        EXPECT_GT(inkIn(page, box), 10) << "no ink at " << box.x() << "," << box.y();
    }
    // Plain text beside them stays plain text with its own ink.
    const std::optional<Word> plain = wordContaining(words, u"sorriso"_s);
    ASSERT_TRUE(plain);
    EXPECT_GT(inkIn(page, plain->box), 10);
}

TEST(PrintedPages, EmojiLeaveInkBetweenTheirNeighbours)
{
    NoteExportInput input;
    input.note.rich = doc({para({run(u"prima 😀 dopo"_s)}), para({run(u"carta 📎 sopra"_s)}),
                           para({run(u"mano 👋🏽 aperta"_s)})});
    const auto document = pdfOf(input);
    ASSERT_TRUE(document);
    const QList<Word> words = wordsOf(*document);
    const QImage page = document->page(0)->renderToImage(renderDpi, renderDpi);
    ASSERT_FALSE(page.isNull());
    const std::pair<const char16_t *, const char16_t *> neighbours[] = {
            {u"prima", u"dopo"}, {u"carta", u"sopra"}, {u"mano", u"aperta"}};
    for (const auto &[before, after] : neighbours) {
        SCOPED_TRACE(QString::fromUtf16(before).toStdString());
        const std::optional<Word> left = wordContaining(words, QString::fromUtf16(before));
        const std::optional<Word> right = wordContaining(words, QString::fromUtf16(after));
        ASSERT_TRUE(left && right);
        // Still one line: the picture keeps to the line's height.
        EXPECT_NEAR(left->box.center().y(), right->box.center().y(), 2);
        const QRectF gap(left->box.right() + 1, left->box.top(),
                         right->box.left() - left->box.right() - 2, left->box.height());
        ASSERT_GT(gap.width(), 4);
        EXPECT_GT(inkIn(page, gap), 20) << "no ink at " << gap.x() << "," << gap.y();
    }
}

TEST(PrintedPages, EveryLineIsWrittenOnceOnItsOwnPage)
{
    NoteExportInput longNote;
    QList<RichPara> paras;
    constexpr int lines = 150;
    for (int n = 0; n < lines; ++n)
        paras.append(para({run(u"Riga numero %1"_s.arg(n))}));
    longNote.note.rich = doc(paras);
    const auto document = pdfOf(longNote);
    ASSERT_TRUE(document);
    ASSERT_GE(document->numPages(), 3);

    QList<int> numbers;
    const QList<Word> words = wordsOf(*document);
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        const Word &word = words.at(i);
        if (word.text != u"numero")
            continue;
        numbers.append(words.at(i + 1).text.toInt());
        // Text only inside the column, never in a margin where it is hidden.
        EXPECT_GE(word.box.top(), 56 - 1) << "page " << word.page;
        EXPECT_LE(word.box.bottom(), 842 - 56 + 1) << "page " << word.page;
    }
    QList<int> expected(lines);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(numbers, expected);
}

// Long paragraphs break across pages inside themselves: the text read back
// from the file (as a PDF viewer's copy or pdftotext reads it) holds every
// word once, also after a picture.
class PagedNote : public ExportFixture
{
protected:
    // Paragraphs of numbered words from first on, each word found nowhere
    // else.
    static QList<RichPara> numberedParagraphs(int first, int paragraphs, int wordsEach)
    {
        QList<RichPara> paras;
        int n = first;
        for (int p = 0; p < paragraphs; ++p) {
            QStringList words;
            for (int w = 0; w < wordsEach; ++w)
                words.append(u"w%1"_s.arg(n++, 4, 10, QChar(u'0')));
            paras.append(para({run(words.join(u' '))}));
        }
        return paras;
    }

    // How often each numbered word is written in the whole file.
    static QHash<QString, int> writtenWords(Poppler::Document &document)
    {
        QHash<QString, int> seen;
        static const QRegularExpression numbered(u"w\\d{4}"_s);
        for (int page = 0; page < document.numPages(); ++page) {
            const QString text = document.page(page)->text(QRectF());
            for (const QRegularExpressionMatch &match : numbered.globalMatch(text))
                ++seen[match.captured()];
        }
        return seen;
    }

    void expectEveryWordOnce(const NoteExportInput &input, int words, int minimumPages)
    {
        const auto document = pdfOf(input);
        ASSERT_TRUE(document);
        ASSERT_GE(document->numPages(), minimumPages);
        const QHash<QString, int> seen = writtenWords(*document);
        QStringList twice;
        for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
            if (it.value() != 1)
                twice.append(it.key());
        }
        twice.sort();
        EXPECT_TRUE(twice.isEmpty()) << twice.join(u' ').toStdString();
        EXPECT_EQ(seen.size(), words);
    }
};

TEST_F(PagedNote, AFivePageNoteWritesEachLineOnce)
{
    NoteExportInput input;
    input.note.title = u"Lunga"_s;
    input.note.rich = doc(numberedParagraphs(0, 24, 110));
    expectEveryWordOnce(input, 24 * 110, 5);
}

TEST_F(PagedNote, ANoteWithAPictureWritesEachLineOnce)
{
    const Attachment picture = storedImage(u"foto.png"_s, QSize(800, 500));
    Note note;
    note.title = u"Con foto"_s;
    note.setAttachments({picture});
    QList<RichPara> paras = numberedParagraphs(0, 3, 90);
    paras.append(para({attachment(reference(picture))}));
    paras.append(numberedParagraphs(3 * 90, 20, 100));
    note.rich = doc(paras);
    note = add(note);
    const std::optional<NoteExportInput> input = NoteExport::input(*store, note.id);
    ASSERT_TRUE(input);
    expectEveryWordOnce(*input, 3 * 90 + 20 * 100, 5);
}

class LinkedNote : public ExportFixture
{
protected:
    LinkedNote()
    {
        Note target;
        target.title = u"Spesa"_s;
        spesa = add(target);
        Note linking;
        linking.title = u"Appunti"_s;
        linking.rich = doc({para({run(u"Vedi "_s), link(u"il sito"_s, u"https://example.com/a"_s),
                                  run(u" e "_s), link(u"la lista"_s, u"nota:Spesa"_s),
                                  run(u" o "_s), link(u"niente"_s, u"nota:Nessuna"_s)})});
        appunti = add(linking);
    }

    NoteExportInput input() const { return *NoteExport::input(*store, appunti.id); }
    QString noteAddress() const
    {
        return u"plumora://note/"_s + spesa.id.toString(QUuid::WithoutBraces);
    }

    Note spesa;
    Note appunti;
};

TEST_F(LinkedNote, PdfLinksOpenTheAddressAndTheLinkedNote)
{
    const auto document = pdfOf(input());
    ASSERT_TRUE(document);
    const QList<Word> words = wordsOf(*document);
    QHash<QString, QRectF> linkAreas;
    for (const auto &annotation : document->page(0)->annotations()) {
        if (annotation->subType() != Poppler::Annotation::ALink)
            continue;
        const auto *linkAnnotation = static_cast<const Poppler::LinkAnnotation *>(annotation.get());
        const Poppler::Link *target = linkAnnotation->linkDestination();
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(target->linkType(), Poppler::Link::Browse);
        const QString url = static_cast<const Poppler::LinkBrowse *>(target)->url();
        // Normalised boundary: fractions of the page.
        const QRectF area = annotation->boundary();
        linkAreas[url] |=
                QRectF(area.x() * 595, area.y() * 842, area.width() * 595, area.height() * 842);
    }
    EXPECT_EQ(linkAreas.keys().size(), 2) << QStringList(linkAreas.keys()).join(u' ').toStdString();
    ASSERT_TRUE(linkAreas.contains(u"https://example.com/a"_s));
    ASSERT_TRUE(linkAreas.contains(noteAddress()));
    // Each link covers its own words.
    const std::optional<Word> sito = wordContaining(words, u"sito"_s);
    const std::optional<Word> lista = wordContaining(words, u"lista"_s);
    ASSERT_TRUE(sito && lista);
    EXPECT_TRUE(linkAreas.value(u"https://example.com/a"_s).intersects(sito->box));
    EXPECT_TRUE(linkAreas.value(noteAddress()).intersects(lista->box));
    EXPECT_FALSE(linkAreas.value(noteAddress()).intersects(sito->box));
}

TEST_F(LinkedNote, WordLinksAreHyperlinksToTheirAddresses)
{
    const std::optional<NoteExport::Rendered> word =
            NoteExport::data(input(), NoteFormat::Word, pagesPrintStyle());
    ASSERT_TRUE(word);
    const QHash<QString, QByteArray> parts = DocumentReading::unzip(word->bytes);
    ASSERT_TRUE(parts.contains(u"word/_rels/document.xml.rels"_s));

    QHash<QString, QString> targets; // relationship id to address
    QXmlStreamReader relationships(parts.value(u"word/_rels/document.xml.rels"_s));
    while (!relationships.atEnd()) {
        relationships.readNext();
        if (relationships.isStartElement() && relationships.name() == u"Relationship") {
            const auto attributes = relationships.attributes();
            EXPECT_TRUE(attributes.value(u"Type"_s).endsWith(u"/hyperlink"));
            EXPECT_EQ(attributes.value(u"TargetMode"_s), u"External");
            targets.insert(attributes.value(u"Id"_s).toString(),
                           attributes.value(u"Target"_s).toString());
        }
    }
    ASSERT_FALSE(relationships.hasError()) << relationships.errorString().toStdString();

    QHash<QString, QString> linkedText; // address to the text it covers
    QXmlStreamReader xml(parts.value(u"word/document.xml"_s));
    QString openAddress;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"hyperlink")
            openAddress = targets.value(xml.attributes().value(u"r:id"_s).toString());
        else if (xml.isEndElement() && xml.name() == u"hyperlink")
            openAddress.clear();
        else if (xml.isStartElement() && xml.name() == u"t" && !openAddress.isEmpty())
            linkedText[openAddress] += xml.readElementText();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(linkedText, (QHash<QString, QString>{{u"https://example.com/a"_s, u"il sito"_s},
                                                   {noteAddress(), u"la lista"_s}}));
}

TEST_F(LinkedNote, RtfLinksAreHyperlinkFieldsToTheirAddresses)
{
    const std::optional<NoteExport::Rendered> rtf =
            NoteExport::data(input(), NoteFormat::Rtf, pagesPrintStyle());
    ASSERT_TRUE(rtf);
    const QList<std::pair<QString, QString>> expected{{u"https://example.com/a"_s, u"il sito"_s},
                                                      {noteAddress(), u"la lista"_s}};
    EXPECT_EQ(DocumentReading::rtfLinks(rtf->bytes), expected);
    // The fields leave the text as it reads without them.
    EXPECT_EQ(DocumentReading::rtfText(rtf->bytes), u"Appunti\nVedi il sito e la lista o niente"_s);
}
