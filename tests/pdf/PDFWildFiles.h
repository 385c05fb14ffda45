#pragma once

// PDFs as they come from the world, written by the test: one signed with a
// certificate made on the spot, one certified against changes, one whose
// permissions forbid annotations, one whose attachments a password we do not
// know protects, pages turned by /Rotate, and pages whose content inflates
// far beyond what a page needs.

#include "pdf/engine/QpdfHeaders.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace PDFWildFiles {

// The bytes of a PDF of these objects, numbered from 1, the first the
// catalogue, with a cross-reference table and these extra trailer entries.
inline QByteArray assemble(const QList<QByteArray> &objects, const QByteArray &trailerExtras = {})
{
    QByteArray out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype table = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R"
           + trailerExtras + " >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    return out;
}

inline QByteArray stream(const QByteArray &dictionary, const QByteArray &data)
{
    return "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n"
           + data + "\nendstream";
}

// A page of text with a signature field, its ByteRange and Contents filled
// in over the file's bytes. certification: 0 for a plain signature, else the
// level of changes a certification allows (1 none, 2 forms, 3 annotations).
inline QByteArray signedContract(int certification = 0)
{
    const QByteArray placeholder(8192, '0');
    const QByteArray blankRange = "[0 0000000000 0000000000 0000000000]";
    const QByteArray reference =
            certification > 0 ? " /Reference [<< /Type /SigRef /TransformMethod /DocMDP "
                                "/TransformParams << /Type /TransformParams /P "
                                        + QByteArray::number(certification) + " /V /1.2 >> >>]"
                              : QByteArray();
    const auto build = [&](const QByteArray &range, const QByteArray &contents) {
        return assemble(
                {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] /SigFlags 3 >>"
                         + (certification > 0 ? QByteArray(" /Perms << /DocMDP 6 0 R >>")
                                              : QByteArray())
                         + " >>",
                 "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
                 "/Annots [5 0 R] /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
                 "/BaseFont /Helvetica >> >> >> >>",
                 stream("", "BT /F1 18 Tf 72 760 Td (Contratto di prova, firmato) Tj ET"),
                 "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Firma1) /Rect [0 0 0 0] /F 132 "
                 "/P 3 0 R /V 6 0 R >>",
                 "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached "
                 "/ByteRange "
                         + range + reference + " /Contents <" + contents + "> >>"},
                " /ID [<00112233445566778899AABBCCDDEEFF> <00112233445566778899AABBCCDDEEFF>]");
    };
    QByteArray file = build(blankRange, placeholder);
    const qsizetype start = file.indexOf("/Contents <") + 10;
    const qsizetype end = start + placeholder.size() + 2;
    const QByteArray range = "[0 " + QByteArray::number(start).rightJustified(10, '0') + ' '
                             + QByteArray::number(end).rightJustified(10, '0') + ' '
                             + QByteArray::number(file.size() - end).rightJustified(10, '0') + ']';
    file = build(range, placeholder);
    const QByteArray covered = file.left(start) + file.mid(end);

    // A key and a certificate of its own, and the signature over the bytes.
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *certificate = X509_new();
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600L * 24 * 365);
    X509_set_pubkey(certificate, key);
    X509_NAME *name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>("Firmatario di prova"), -1,
                               -1, 0);
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());
    BIO *data = BIO_new_mem_buf(covered.constData(), int(covered.size()));
    CMS_ContentInfo *signature =
            CMS_sign(certificate, key, nullptr, data, CMS_DETACHED | CMS_BINARY);
    unsigned char *der = nullptr;
    const int length = signature ? i2d_CMS_ContentInfo(signature, &der) : 0;
    const QByteArray hex =
            QByteArray(reinterpret_cast<const char *>(der), qMax(length, 0)).toHex().toUpper();
    OPENSSL_free(der);
    CMS_ContentInfo_free(signature);
    BIO_free(data);
    X509_free(certificate);
    EVP_PKEY_free(key);
    if (hex.isEmpty() || hex.size() > placeholder.size())
        return {};
    file.replace(start + 1, hex.size(), hex);
    return file;
}

// One page of text whose attachments a password protects that nobody here
// knows: readers show it without asking, qpdf will not open it.
inline QByteArray lockedAttachment()
{
    const QByteArray zeros(64, '0');
    return assemble(
            {"<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names "
             "[(allegato.txt) 5 0 R] >> >> >>",
             "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources "
             "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
             stream("", "BT /F1 18 Tf 72 760 Td (Un PDF con un allegato protetto) Tj ET"),
             "<< /Type /Filespec /F (allegato.txt) /UF (allegato.txt) /EF << /F 6 0 R >> >>",
             stream("/Type /EmbeddedFile", "contenuto segreto"),
             "<< /Filter /Standard /V 4 /R 4 /Length 128 /CF << /StdCF << /CFM /AESV2 "
             "/AuthEvent /EFOpen /Length 16 >> >> /StmF /Identity /StrF /Identity /EFF /StdCF "
             "/O <" + zeros
                     + "> /U <" + zeros + "> /P -4 >>"},
            " /Encrypt 7 0 R /ID [<000102030405060708090A0B0C0D0E0F> "
            "<000102030405060708090A0B0C0D0E0F>]");
}

// The PDF at source written to target with permissions that let anyone open
// it but not annotate it (the owner's password is not empty, the user's is).
inline void writeWithoutAnnotating(const QString &source, const QString &target)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(source).constData());
    const QByteArray targetName = QFile::encodeName(target);
    QPDFWriter writer(pdf, targetName.constData());
    writer.setR6EncryptionParameters("", "proprietario", true, true, true, false, true, false,
                                     qpdf_r3p_full, true);
    writer.write();
}

// Turns every page of the file by degrees with /Rotate, in place.
inline void rotatePages(const QString &path, int degrees)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    for (QPDFObjectHandle page : pdf.getAllPages())
        page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(degrees));
    const QByteArray temporary = QFile::encodeName(path + QStringLiteral(".tmp"));
    {
        QPDFWriter writer(pdf, temporary.constData());
        writer.write();
    }
    QFile::remove(path);
    QFile::rename(QFile::decodeName(temporary), path);
}

// One page whose content stream is this operation repeated until it
// inflates to inflated bytes: a few kilobytes in the file.
inline QByteArray inflatingPage(const QByteArray &operation, qsizetype inflated)
{
    QByteArray content;
    content.reserve(inflated);
    while (content.size() + operation.size() <= inflated)
        content += operation;
    QByteArray deflated = qCompress(content, 9);
    deflated.remove(0, 4); // qCompress puts the length before the zlib stream
    return assemble({"<< /Type /Catalog /Pages 2 0 R >>",
                     "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
                     "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont "
                     "/Helvetica >> >> >> >>",
                     stream("/Filter /FlateDecode", deflated)});
}

// Each "q" keeps a copy of the drawing state until its "Q", which never
// comes: memory grows by hundreds of bytes an operation, gigabytes in all.
inline QByteArray stateBomb()
{
    return inflatingPage("q ", 24 << 20);
}

// Text drawn millions of times over: little memory, minutes of drawing.
inline QByteArray textBomb()
{
    return inflatingPage("BT /F1 9 Tf 20 20 Td (Plumora, Plumora, Plumora) Tj ET ", 96 << 20);
}

} // namespace PDFWildFiles
