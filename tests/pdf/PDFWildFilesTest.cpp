#include "PDFWildFiles.h"
#include "PDFReaderFixture.h"

#include "appearance/Theme.h"
#include "pdf/PDFKeys.h"
#include "pdf/PDFTextBoxEditor.h"
#include "pdf/PDFTextBoxes.h"

#include <poppler-form.h>

#include <QLabel>

namespace {

// How the signatures of the file verify: one status each, the bytes they
// cover checked against the file (no certificate authority is asked).
QList<Poppler::SignatureValidationInfo::SignatureStatus> signatureStatuses(const QString &path)
{
    QList<Poppler::SignatureValidationInfo::SignatureStatus> statuses;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document)
        return statuses;
    for (const std::unique_ptr<Poppler::FormFieldSignature> &field : document->signatures())
        statuses.append(
                field
                        ->validate(Poppler::FormFieldSignature::ValidateOptions(
                                Poppler::FormFieldSignature::ValidateForceRevalidation
                                | Poppler::FormFieldSignature::ValidateWithoutOCSPRevocationCheck))
                        .signatureStatus());
    return statuses;
}

int popplerAnnotationCount(const QString &path, Poppler::Annotation::SubType kind)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document)
        return -1;
    int count = 0;
    for (const auto &annotation : document->page(0)->annotations())
        count += annotation->subType() == kind;
    return count;
}

} // namespace

class PDFWildFilesTest : public PDFReaderFixture
{
protected:
    void put(const QByteArray &bytes)
    {
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_TRUE(FileAccess::writeAtomically(file(), bytes));
    }
    QByteArray bytes() const { return FileAccess::readAll(file()).value_or(QByteArray()); }
    QLabel *notice() const
    {
        return reader->saveNotice() ? reader->saveNotice()->findChild<QLabel *>() : nullptr;
    }
};

// A signed contract is annotated as other readers annotate it: each write
// appends to the file and leaves the bytes the signature covers as they
// were, so the signature still verifies after a mark and after its erasure.
TEST_F(PDFWildFilesTest, ASignedPDFKeepsAValidSignatureWhenAnnotated)
{
    const QByteArray signedBytes = PDFWildFiles::signedContract();
    put(signedBytes);
    using Status = Poppler::SignatureValidationInfo::SignatureStatus;
    ASSERT_EQ(signatureStatuses(file()),
              QList<Status>{Poppler::SignatureValidationInfo::SignatureValid})
            << "the file as made verifies";

    makeReader();
    ASSERT_TRUE(doc().canAnnotate());
    EXPECT_EQ(reader->saveNotice(), nullptr);
    pickTool(PDFTool::Ink);
    drag(at(0, {100, 300}), at(0, {260, 360}));
    writeAndSettle();
    const QByteArray inked = bytes();
    EXPECT_TRUE(inked.startsWith(signedBytes)) << "the signed bytes stay as they were";
    EXPECT_GT(inked.size(), signedBytes.size());
    EXPECT_EQ(signatureStatuses(file()),
              QList<Status>{Poppler::SignatureValidationInfo::SignatureValid});
    EXPECT_EQ(popplerAnnotationCount(file(), Poppler::Annotation::AInk), 1);

    pickTool(PDFTool::Erase);
    QTest::mouseClick(surface(), Qt::LeftButton, {}, at(0, {180, 330}));
    ASSERT_TRUE(ofKind(0, PDFAnnotationKind::Ink).isEmpty());
    writeAndSettle();
    EXPECT_TRUE(bytes().startsWith(inked)) << "a second change appends again";
    EXPECT_EQ(signatureStatuses(file()),
              QList<Status>{Poppler::SignatureValidationInfo::SignatureValid});
    EXPECT_EQ(popplerAnnotationCount(file(), Poppler::Annotation::AInk), 0);
    const auto read = PDFAnnotationFile::read(file());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1);
    EXPECT_EQ(read->at(0).annotations.size(), 1) << "the signature's field, and nothing else";
}

// Every file that can take it gets its change appended, whichever kind of
// cross-references it ends with; an encrypted one is written anew, still
// encrypted. Each reads back with qpdf and poppler.
TEST_F(PDFWildFilesTest, AnnotationsAreAppendedWhereverTheFileCanTakeThem)
{
    const QString plain = file() + QStringLiteral(".tavola");
    QFile::copy(file(), plain);
    const QString streams = file() + QStringLiteral(".flussi");
    {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(plain).constData());
        const QByteArray name = QFile::encodeName(streams);
        QPDFWriter writer(pdf, name.constData());
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.write();
    }
    const QString encrypted = file() + QStringLiteral(".cifrato");
    {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(plain).constData());
        const QByteArray name = QFile::encodeName(encrypted);
        QPDFWriter writer(pdf, name.constData());
        writer.setR6EncryptionParameters("", "proprietario", true, true, true, true, true, true,
                                         qpdf_r3p_full, true);
        writer.write();
    }
    struct Case
    {
        const char *name;
        QString source;
        bool appended;
    };
    for (const Case &each :
         {Case{"a cross-reference table", plain, true},
          Case{"a cross-reference stream", streams, true}, Case{"encrypted", encrypted, false}}) {
        SCOPED_TRACE(each.name);
        const QByteArray before = *FileAccess::readAll(each.source);
        put(before);
        {
            auto opened = document();
            ASSERT_TRUE(opened->canAnnotate());
            opened->add(0, highlight(QRectF(72, 700, 200, 16)));
            ASSERT_TRUE(opened->flush());
        }
        const QByteArray after = bytes();
        EXPECT_EQ(after.startsWith(before), each.appended);
        const auto read = PDFAnnotationFile::read(file());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->at(0).annotations.size(), 1);
        EXPECT_EQ(popplerAnnotationCount(file(), Poppler::Annotation::AHighlight), 1);
        QPDF check;
        check.processFile(QFile::encodeName(file()).constData());
        EXPECT_EQ(check.isEncrypted(), !each.appended);
    }
}

// A PDF that takes no annotations says why in the banner of the protected
// ones, the tools that annotate are off while the others stay on, and the
// file is never written, even with a tool chosen in another reader.
TEST_F(PDFWildFilesTest, APDFThatTakesNoAnnotationsSaysWhyAndKeepsItsToolsOff)
{
    const QString source = file() + QStringLiteral(".sorgente");
    QFile::copy(file(), source);
    const QString forbidding = file() + QStringLiteral(".permessi");
    PDFWildFiles::writeWithoutAnnotating(source, forbidding);
    const QString signedEncrypted = file() + QStringLiteral(".firmato-cifrato");
    {
        const QString signedFile = file() + QStringLiteral(".firmato");
        FileAccess::writeAtomically(signedFile, PDFWildFiles::signedContract());
        QPDF pdf;
        pdf.processFile(QFile::encodeName(signedFile).constData());
        const QByteArray name = QFile::encodeName(signedEncrypted);
        QPDFWriter writer(pdf, name.constData());
        writer.setR6EncryptionParameters("", "proprietario", true, true, true, true, true, true,
                                         qpdf_r3p_full, true);
        writer.write();
    }
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString said;
    };
    for (const Case &each :
         {Case{"permissions without annotating", *FileAccess::readAll(forbidding),
               QStringLiteral("non permette di aggiungere annotazioni")},
          Case{"certified against changes", PDFWildFiles::signedContract(1),
               QStringLiteral("non permette di aggiungere annotazioni")},
          Case{"signed and encrypted", *FileAccess::readAll(signedEncrypted),
               QStringLiteral("firma digitale")},
          Case{"an attachment behind a password", PDFWildFiles::lockedAttachment(),
               QStringLiteral("allegato")}}) {
        SCOPED_TRACE(each.name);
        put(each.bytes);
        settings.setString(PDFKeys::tool, QStringLiteral("ink"));
        makeReader();
        ASSERT_NE(reader->pageView(), nullptr) << "the PDF reads";
        EXPECT_FALSE(doc().canAnnotate());
        ASSERT_NE(notice(), nullptr);
        EXPECT_TRUE(notice()->text().contains(each.said)) << notice()->text().toStdString();
        EXPECT_TRUE(notice()->text().contains(QStringLiteral("disattivat")));
        PDFReaderToolbar &bar = *reader->toolbar();
        EXPECT_TRUE(bar.toolButton(PDFTool::Select)->isEnabled());
        EXPECT_TRUE(bar.toolButton(PDFTool::Select)->isActive());
        for (PDFTool tool : {PDFTool::Highlight, PDFTool::Text, PDFTool::Ink, PDFTool::Erase})
            EXPECT_FALSE(bar.toolButton(tool)->isEnabled());
        drag(at(0, {100, 300}), at(0, {260, 360}));
        doc().add(0, highlight(QRectF(72, 700, 200, 16)));
        EXPECT_FALSE(doc().hasUnsavedChanges());
        EXPECT_TRUE(doc().flush());
        reader.reset();
        EXPECT_EQ(bytes(), each.bytes) << "the file stays as it was";
        EXPECT_EQ(settings.stringValue(PDFKeys::tool), QStringLiteral("ink"))
                << "the tool stays chosen for other PDFs";
    }
}

namespace {

// Where the pixels of a colour lie in a picture, antialiased edges too.
QRect extentOf(const QImage &picture, quint32 color)
{
    const QColor wanted = rgbColor(color);
    QRect extent;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (std::abs(pixel.red() - wanted.red()) + std::abs(pixel.green() - wanted.green())
                        + std::abs(pixel.blue() - wanted.blue())
                < 90)
                extent |= QRect(x, y, 1, 1);
        }
    }
    return extent;
}

} // namespace

// On a page that /Rotate turns, a text box reads across the page as it
// shows: typed into a wide box, drawn across by the reader, and written so
// that other readers draw it across too.
TEST_F(PDFWildFilesTest, ATextBoxOnATurnedPageReadsAcrossThePage)
{
    PDFWildFiles::rotatePages(file(), 90);
    makeReader();
    ASSERT_EQ(doc().annotations().geometry(0).rotation, 90);
    pickTool(PDFTool::Text);
    QTest::mouseClick(surface(), Qt::LeftButton, {}, at(0, {120, 200}));
    PDFTextBoxEditor *editor = reader->tools()->textBoxes().editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Una nota sulla pagina girata"));
    EXPECT_GT(editor->width(), 3 * editor->height()) << "the box being typed is wide";
    QTest::mouseClick(surface(), Qt::LeftButton, {}, at(0, {120, 600}));
    const QList<PDFAnnotation> boxes = ofKind(0, PDFAnnotationKind::FreeText);
    ASSERT_EQ(boxes.size(), 1);
    const QRectF shown = doc().annotations().geometry(0).displayRect(boxes[0].rect);
    EXPECT_GT(shown.width(), 3 * shown.height());
    EXPECT_NEAR(shown.left(), 120, 1);
    EXPECT_NEAR(shown.top(), 200, 1);
    EXPECT_EQ(boxes[0].rotation, 90);

    const quint32 color = boxes[0].textStyle.color;
    const QRect drawn =
            extentOf(pages().grab(pages().pageRect(0).toAlignedRect()).toImage(), color);
    EXPECT_GT(drawn.width(), 3 * drawn.height()) << "the reader draws it across";

    writeAndSettle();
    const std::unique_ptr<Poppler::Document> written = Poppler::Document::load(file());
    ASSERT_TRUE(written);
    const QRect other = extentOf(written->page(0)->renderToImage(72, 72), color);
    EXPECT_GT(other.width(), 3 * other.height()) << "another reader draws it across";
    EXPECT_TRUE(QRect(115, 195, 60, 30).contains(other.topLeft())) << "where it was typed";
    const auto read = PDFAnnotationFile::read(file());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->at(0).annotations.size(), 1);
    EXPECT_EQ(read->at(0).annotations[0].rotation, 90);
    EXPECT_EQ(read->at(0).annotations[0].contents, QStringLiteral("Una nota sulla pagina girata"));
}
