/*
 * Writes annotations through the document object or the file layer and then inspects the PDF on
 * disk, so a passing check speaks for the stored bytes and not for state in memory. Tests that
 * edit add marks in page space, call flush() to put them in the file, and read them back with
 * poppler, with qpdf or with PDFAnnotationFile::read. Others call PDFAnnotationFile::replace
 * directly with plain bytes to see what becomes of the target when writing fails, meets a link or
 * finds a read-only file. The fixture supplies the two-page PDF, the library whose count is
 * compared, and the search for temporary files left behind.
 */
#include "PDFAnnotationFixture.h"
#include "support/ItalianNumbers.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

using namespace PDFAnnotated;

namespace {

// Reads the file back with poppler: the annotations of a page by kind.
struct PopplerView
{
    // Declared before the annotations, so it is destroyed after them.
    std::unique_ptr<Poppler::Document> document;
    std::vector<std::unique_ptr<Poppler::Annotation>> annotations;
    QSizeF size;

    PopplerView(const QString &path, int page)
        : document(Poppler::Document::load(path))
    {
        // A file poppler can't load leaves the list empty, so a test that first asserts the number
        // of annotations stops there.
        if (!document)
            return;
        // The page object lives only to the end of the constructor; its size and annotations are
        // kept for the checks.
        const std::unique_ptr<Poppler::Page> source = document->page(page);
        size = source->pageSizeF();
        annotations = source->annotations();
    }
    // Gives the first annotation of that type, or null. The view still owns it, so the pointer
    // must not outlive the view.
    Poppler::Annotation *of(Poppler::Annotation::SubType type) const
    {
        for (const auto &annotation : annotations) {
            if (annotation->subType() == type)
                return annotation.get();
        }
        return nullptr;
    }
    // The boundary in points, page space (y up), on an upright A4 page.
    QRectF pageRect(const Poppler::Annotation &annotation) const
    {
        // Poppler gives the boundary as fractions of the page with y down. A mark at y 730 to 746
        // on a page 842 high has its bottom at 112/842, and 842 - 112 gives back 730. The result's
        // top() is therefore the lower edge on paper, just as in the rectangles the tests pass in.
        const QRectF b = annotation.boundary();
        return QRectF(b.left() * size.width(), size.height() - b.bottom() * size.height(),
                      b.width() * size.width(), b.height() * size.height());
    }
};

// Compares the four edges, not the sizes, so a shifted rectangle fails as well as a stretched one.
// The default allows for the trip through fractions of the page.
bool near(const QRectF &a, const QRectF &b, qreal tolerance = 0.05)
{
    return std::abs(a.left() - b.left()) < tolerance && std::abs(a.top() - b.top()) < tolerance
           && std::abs(a.right() - b.right()) < tolerance
           && std::abs(a.bottom() - b.bottom()) < tolerance;
}

// Limits the size of files this process writes, so a write fails for real.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Without this the signal sent at the limit would end the test process; ignored, it lets
        // the write return an error that the code under test must handle.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Only the soft limit is lowered. The hard one stays as it was, so the destructor may
        // raise the soft limit again without privileges.
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    // The limit is the whole process's, so it also holds for a write made on another thread while
    // this object lives.
    rlimit m_old{};
};

} // namespace

using PDFAnnotationFileTest = PDFAnnotationFixture;

// Under an Italian desktop the C library reads "0.45" as 0: the marks'
// numbers (colour, opacity, width, place) still read back as written.
TEST_F(PDFAnnotationFileTest, NumbersReadBackTheSameUnderAnItalianDesktop)
{
    // Stays in force to the end of the test, so both the writing and the reading happen under it.
    const ItalianNumbers italian;
    if (!italian.active())
        GTEST_SKIP() << "no Italian locale on this system";
    auto doc = document();
    // The fractions matter: a number cut at its point would turn 72.25 into 72, well outside the
    // 0.01 allowed below.
    const QRectF line(72.25, 730.5, 200.75, 16.25);
    doc->add(0, highlight(line));
    doc->add(0, ink(QPolygonF({QPointF(100.5, 400), QPointF(160, 430.5), QPointF(220, 410)})));
    ASSERT_TRUE(doc->flush());
    const auto pages = PDFAnnotationFile::read(file());
    ASSERT_TRUE(pages);
    ASSERT_EQ((*pages)[0].annotations.size(), 2);
    const PDFAnnotation &h = (*pages)[0].annotations[0];
    EXPECT_EQ(h.color, 0xFFE066u);
    // The opacity and the ink's width of 2.5 are not set here; they come from the fixture's
    // highlight() and ink().
    EXPECT_DOUBLE_EQ(h.opacity, 0.45);
    EXPECT_TRUE(near(h.rect, line, 0.01)) << h.rect.left() << " " << h.rect.top();
    const PDFAnnotation &i = (*pages)[0].annotations[1];
    EXPECT_DOUBLE_EQ(i.width, 2.5);
    EXPECT_EQ(i.color, 0x1971C2u);
}

TEST_F(PDFAnnotationFileTest, EachKindReadsBackWithPopplerAndQpdf)
{
    auto doc = document();
    const QRectF line(72, 730, 200, 16);
    doc->add(0, highlight(line));
    doc->add(0, ink(QPolygonF({QPointF(100, 400), QPointF(160, 430), QPointF(220, 410)})));
    PDFTextStyle style;
    style.font = QStringLiteral("Times-Roman");
    style.size = 12.5;
    style.color = 0x1971C2;
    style.align = PDFTextAlign::Center;
    doc->add(1, textBox(QStringLiteral("Ciao\nmondo"), style, QPointF(100, 500)));
    ASSERT_TRUE(doc->flush());
    EXPECT_TRUE(leftovers().isEmpty());
    // Two marks on the first page and one on the second.
    EXPECT_EQ(library->item(id)->annotationCount, 3);
    EXPECT_EQ(library->item(id)->pageCount, 2);

    // poppler, page 1: the highlight and the ink.
    const PopplerView first(file(), 0);
    ASSERT_EQ(first.annotations.size(), 2u);
    Poppler::Annotation *marked = first.of(Poppler::Annotation::AHighlight);
    ASSERT_TRUE(marked);
    EXPECT_TRUE(near(first.pageRect(*marked), line)) << first.pageRect(*marked).top();
    EXPECT_EQ(marked->style().color().rgb(), QColor(0xFF, 0xE0, 0x66).rgb());
    EXPECT_DOUBLE_EQ(marked->style().opacity(), 0.45);
    ASSERT_EQ(static_cast<Poppler::HighlightAnnotation *>(marked)->highlightQuads().size(), 1u);
    Poppler::Annotation *drawn = first.of(Poppler::Annotation::AInk);
    ASSERT_TRUE(drawn);
    EXPECT_DOUBLE_EQ(drawn->style().width(), 2.5);
    EXPECT_EQ(drawn->style().color().rgb(), QColor(0x19, 0x71, 0xC2).rgb());
    // The points span 100 to 220 by 400 to 430; ink() widens that by 5 on each side, which gives
    // 95, 395 and a size of 130 by 40.
    EXPECT_TRUE(near(first.pageRect(*drawn), QRectF(95, 395, 130, 40)));
    ASSERT_EQ(static_cast<Poppler::InkAnnotation *>(drawn)->inkPaths().size(), 1u);
    EXPECT_EQ(static_cast<Poppler::InkAnnotation *>(drawn)->inkPaths().front().size(), 3);

    // poppler, page 2: the text box.
    const PopplerView second(file(), 1);
    ASSERT_EQ(second.annotations.size(), 1u);
    // Poppler uses one class for notes and for text written on the page, so the type alone doesn't
    // tell them apart; textType() below does.
    auto *text = static_cast<Poppler::TextAnnotation *>(second.of(Poppler::Annotation::AText));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->textType(), Poppler::TextAnnotation::InPlace);
    EXPECT_EQ(text->contents(), QStringLiteral("Ciao\nmondo"));
    EXPECT_EQ(text->textColor().rgb(), QColor(0x19, 0x71, 0xC2).rgb());
    EXPECT_EQ(text->inplaceAlign(), Poppler::TextAnnotation::InplaceAlignCenter);
    EXPECT_TRUE(text->uniqueName().startsWith(PDFAnnotation::namePrefix()));

    // qpdf: the same, with the private entry and the appearances.
    const auto pagesRead = PDFAnnotationFile::read(file());
    ASSERT_TRUE(pagesRead);
    ASSERT_EQ((*pagesRead)[0].annotations.size(), 2);
    const PDFAnnotation &h = (*pagesRead)[0].annotations[0];
    EXPECT_EQ(h.kind, PDFAnnotationKind::Highlight);
    EXPECT_EQ(h.color, 0xFFE066u);
    EXPECT_DOUBLE_EQ(h.opacity, 0.45);
    EXPECT_TRUE(near(h.rect, line));
    const PDFAnnotation &i = (*pagesRead)[0].annotations[1];
    EXPECT_EQ(i.kind, PDFAnnotationKind::Ink);
    EXPECT_DOUBLE_EQ(i.width, 2.5);
    ASSERT_EQ((*pagesRead)[1].annotations.size(), 1);
    const PDFAnnotation &t = (*pagesRead)[1].annotations[0];
    EXPECT_TRUE(t.textBox);
    // Compares the whole style at once: font, size, colour and alignment must all survive the
    // file.
    EXPECT_EQ(t.textStyle, style);
    QPDF pdf;
    pdf.processFile(QFile::encodeName(file()).constData());
    Handle secondPage = pdf.getAllPages().at(1);
    Handle box = secondPage.getKey("/Annots").getArrayItem(0);
    // The entry joins font, size, colour in hex and alignment with bars. Files already written
    // carry this form, so changing it changes what a reader has to understand.
    EXPECT_EQ(box.getKey(PDFStyleEntry::key).getUTF8Value(), "Times-Roman|12.5|1971C2|2");
    for (Handle annotation : firstPage(pdf).getKey("/Annots").getArrayAsVector())
        EXPECT_TRUE(annotation.getKey("/AP").getKey("/N").isStream());
    EXPECT_TRUE(box.getKey("/AP").getKey("/N").isStream());
}

TEST_F(PDFAnnotationFileTest, ViewersDrawTheAnnotationsFromTheirAppearances)
{
    auto doc = document();
    // At y 300 to 320 the mark lies below the page's printed lines, so the pixel checked later has
    // only white paper under it.
    doc->add(0, highlight(QRectF(300, 300, 120, 20), 0x74C0FC));
    doc->add(0, ink(QPolygonF({QPointF(100, 200), QPointF(250, 200)}), 0x2B8A3E));
    PDFTextStyle style;
    style.size = 30;
    doc->add(0, textBox(QStringLiteral("MMMM"), style, QPointF(100, 600)));
    ASSERT_TRUE(doc->flush());

    // poppler as other programs use it, annotations drawn.
    std::unique_ptr<Poppler::Document> rendered = Poppler::Document::load(file());
    // At 72 dots per inch a pixel is a point, so only y needs turning: page point (360, 310) is
    // pixel (360, 532).
    const QImage page = rendered->page(0)->renderToImage(72, 72);
    auto at = [&page](qreal x, qreal y) {
        return page.pixelColor(int(x), int(842 - y));
    };
    // On white, red 0x74 at opacity 0.45 comes to 0.45 * 116 + 0.55 * 255, about 192, while blue
    // stays near 254. Bare paper would fail the check on red.
    EXPECT_GT(at(360, 310).blue(), 200);
    EXPECT_LT(at(360, 310).red(), 200);
    // The stroke is 2.5 points wide around y = 200, so this point is inside it. Its red is 0x2B
    // and its green 0x8A; white paper fails the second check.
    EXPECT_GT(at(175, 200).green(), 100);
    EXPECT_LT(at(175, 200).red(), 100);
    // The text box's text in its colour (raspberry) somewhere in its box.
    bool raspberry = false;
    // The box hangs down from y = 600, which is row 242. Black lines of the page at rows 260 and
    // 300 cross this area, but a grey pixel has equal channels and can't have red over 150 with
    // green under 100.
    for (int y = 842 - 600; y < 842 - 600 + 60 && !raspberry; ++y) {
        for (int x = 100; x < 260 && !raspberry; ++x) {
            const QColor c = page.pixelColor(x, y);
            raspberry = c.red() > 150 && c.green() < 100 && c.blue() > 60;
        }
    }
    EXPECT_TRUE(raspberry);
}

TEST_F(PDFAnnotationFileTest, OtherProgramsAnnotationsSurviveAnUnrelatedEditByteForByte)
{
    addForeignAnnotations(file());
    // Keyed "altro-1", "/Popup", "altro-2" and "/Link". The dumps hold contents and raw stream
    // bytes but no object numbers, so renumbering passes and recompressing a stream does not.
    const auto before = annotationDumps(file());
    ASSERT_EQ(before.size(), 4u);

    auto doc = document();
    ASSERT_EQ(doc->annotations().annotations(0).size(), 4);
    // The list keeps the order of the page's array: text, pop-up, highlight, link. The highlight
    // is therefore at index 2 further down.
    const PDFAnnotation &foreignText = doc->annotations().annotations(0)[0];
    EXPECT_EQ(foreignText.kind, PDFAnnotationKind::FreeText);
    EXPECT_FALSE(foreignText.textBox);
    // Font and colour agree with the annotation's /DA string, "/Helv 11 Tf 0 0 1 rg", where 0 0 1
    // is pure blue.
    EXPECT_EQ(foreignText.textStyle.font, QStringLiteral("Helvetica"));
    EXPECT_EQ(foreignText.textStyle.color, 0x0000FFu);
    doc->add(0, ink(QPolygonF({QPointF(100, 100), QPointF(200, 120)})));
    ASSERT_TRUE(doc->flush());

    const auto after = annotationDumps(file());
    ASSERT_EQ(after.size(), 5u);
    for (const auto &[name, text] : before)
        EXPECT_EQ(after.at(name), text) << name;

    // Erasing the other program's highlight takes it alone.
    const PDFAnnotation &foreignHighlight = doc->annotations().annotations(0)[2];
    ASSERT_EQ(foreignHighlight.kind, PDFAnnotationKind::Highlight);
    ASSERT_TRUE(doc->remove(0, foreignHighlight.uid));
    ASSERT_TRUE(doc->flush());
    const auto erased = annotationDumps(file());
    EXPECT_EQ(erased.size(), 4u);
    EXPECT_EQ(erased.count("altro-2"), 0u);
    EXPECT_EQ(erased.at("altro-1"), before.at("altro-1"));
    // The other program's text box and the ink; its pop-up and link are no
    // marks of a reader.
    EXPECT_EQ(library->item(id)->annotationCount, 2);
}

// The count the library shows counts what readers put on the pages: not the
// document's own links, form fields and pop-ups.
TEST_F(PDFAnnotationFileTest, TheCountIsOfTheReadersMarksAlone)
{
    {
        using namespace PDFAnnotated;
        QPDF pdf;
        pdf.processFile(QFile::encodeName(file()).constData());
        Handle page = firstPage(pdf);
        std::vector<Handle> annotations;
        // Only the last two are marks of a reader. None has a /NM, so the count can't depend on a
        // name.
        for (const char *subtype : {"/Link", "/Link", "/Widget", "/Popup", "/Text", "/Square"})
            annotations.push_back(pdf.makeIndirectObject(
                    Handle::parse(std::string("<< /Type /Annot /Subtype ") + subtype
                                  + " /Rect [72 500 200 520] >>")));
        for (Handle annotation : annotations)
            annotation.replaceKey("/P", page);
        page.replaceKey("/Annots", Handle::newArray(annotations));
        const QByteArray temporary = QFile::encodeName(file() + QStringLiteral(".tmp"));
        // qpdf reads objects from the source while it writes, so the output needs a file of its
        // own.
        QPDFWriter writer(pdf, temporary.constData());
        writer.write();
        // QFile::rename doesn't overwrite, so the old file has to go first.
        QFile::remove(file());
        QFile::rename(QString::fromLocal8Bit(temporary), file());
    }
    auto doc = document();
    // Counted as soon as the file is read: another program's note and square.
    EXPECT_EQ(library->item(id)->annotationCount, 2);
    doc->add(0, highlight(QRectF(72, 730, 200, 16)));
    doc->add(0, textBox(QStringLiteral("Nota"), PDFTextStyle(), QPointF(100, 300)));
    doc->add(1, ink(QPolygonF({QPointF(100, 100), QPointF(200, 120)})));
    ASSERT_TRUE(doc->flush());
    // Three marks of ours besides them.
    EXPECT_EQ(doc->annotations().annotations(0).size(), 8);
    // The page's list holds all eight, six foreign and two new; the count takes two of the foreign
    // ones and the three added here.
    EXPECT_EQ(library->item(id)->annotationCount, 5);
}

TEST_F(PDFAnnotationFileTest, AFailedWriteLeavesTheFileAndTheChanges)
{
    auto doc = document();
    const QByteArray original = *FileAccess::readAll(file());
    doc->add(0, highlight(QRectF(72, 730, 200, 16)));
    {
        // Real: the new file cannot grow past a few bytes.
        const FileSizeLimit limit(512);
        EXPECT_FALSE(doc->flush());
    }
    EXPECT_EQ(FileAccess::readAll(file()), original);
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_TRUE(doc->hasUnsavedChanges());
    EXPECT_FALSE(doc->writeError().isEmpty());
    EXPECT_EQ(library->item(id)->annotationCount, 0); // nothing unsaved is counted

    // Tried again a little later, by itself.
    clock.advance(PDFReaderDocument::retryDelayMs);
    settle(*doc);
    EXPECT_FALSE(doc->hasUnsavedChanges());
    EXPECT_TRUE(doc->writeError().isEmpty());
    EXPECT_EQ(library->item(id)->annotationCount, 1);
    EXPECT_NE(FileAccess::readAll(file()), original);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(PDFAnnotationFileTest, ReplacingKeepsTheTargetWhenTheNewFileCannotBeWritten)
{
    const QByteArray original = *FileAccess::readAll(file());
    QString error;
    {
        // Scoped like the size limit above, so the second replace() runs without the failure.
        FileAccess::InjectedWriteFailure full(ENOSPC);
        EXPECT_FALSE(PDFAnnotationFile::replace(file(), QByteArray(4096, 'x'), &error));
    }
    EXPECT_EQ(error, QStringLiteral("spazio esaurito sul disco (ENOSPC)"));
    EXPECT_EQ(FileAccess::readAll(file()), original);
    EXPECT_TRUE(leftovers().isEmpty());

    // The bytes need not form a valid PDF: replace() stores them as given.
    EXPECT_TRUE(PDFAnnotationFile::replace(file(), "%PDF-1.4 new", &error));
    EXPECT_EQ(FileAccess::readAll(file()), QByteArray("%PDF-1.4 new"));
    EXPECT_TRUE(leftovers().isEmpty());
}

// Links planted in the library's folder, at the name of a temporary file of
// an older writer and at the PDF's own name, lead no write out of the folder.
TEST_F(PDFAnnotationFileTest, ReplacingNeverWritesThroughALink)
{
    QTemporaryDir outside;
    const QString victim = QDir(outside.path()).filePath(QStringLiteral("privato.txt"));
    ASSERT_TRUE(FileAccess::writeAtomically(victim, "del proprietario"));
    const QFileInfo info(file());
    // For "a.pdf" this is ".a-saving.pdf" in the same folder.
    const QString oldTemporary =
            info.dir().filePath(QLatin1Char('.') + info.completeBaseName() + "-saving.pdf");
    ASSERT_TRUE(QFile::link(victim, oldTemporary));
    ASSERT_TRUE(PDFAnnotationFile::replace(file(), "%PDF-1.4 primo"));
    EXPECT_EQ(FileAccess::readAll(victim), QByteArray("del proprietario"));
    // Removes the link and not the file it points to, so the second half starts with the PDF's own
    // name as the only link.
    QFile::remove(oldTemporary);

    ASSERT_TRUE(QFile::remove(file()));
    ASSERT_TRUE(QFile::link(victim, file()));
    ASSERT_TRUE(PDFAnnotationFile::replace(file(), "%PDF-1.4 secondo"));
    EXPECT_EQ(FileAccess::readAll(victim), QByteArray("del proprietario"));
    // The new content takes the place of the link itself, leaving a regular file in the library.
    EXPECT_FALSE(QFileInfo(file()).isSymLink());
    EXPECT_EQ(FileAccess::readAll(file()), QByteArray("%PDF-1.4 secondo"));
}

TEST_F(PDFAnnotationFileTest, ReplacingKeepsAReadOnlyFileReadOnly)
{
    ASSERT_TRUE(
            QFile::setPermissions(file(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(PDFAnnotationFile::replace(file(), "%PDF-1.4 annotato"));
    // The keyword is needed because a function has the same name; the braces zero the fields.
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(file()).constData(), &info), 0);
    // The mask drops the file type and keeps the permission bits, so 0444 means read for owner,
    // group and others and nothing more.
    EXPECT_EQ(info.st_mode & 07777, 0444u);
}
