#include "pdf/engine/QpdfRules.h"

#include "pdf/engine/QpdfUpdate.h"

using Handle = QPDFObjectHandle;

namespace QpdfRules {

namespace {

// A signed signature field, or usage rights or a certification: something
// computed over the file's bytes.
bool isSigned(QPDF &pdf)
{
    Handle permissions = pdf.getRoot().getKey("/Perms");
    if (permissions.isDictionary() && !permissions.getKeys().empty())
        return true;
    QPDFAcroFormDocumentHelper form(pdf);
    if (!form.hasAcroForm())
        return false;
    for (QPDFFormFieldObjectHelper field : form.getFormFields()) {
        if (field.getFieldType() == "/Sig" && field.getValue().isDictionary())
            return true;
    }
    return false;
}

// The author certified the document allowing no changes, or only filling
// in its form and signing it: an annotation would break the certification.
bool certificationForbidsAnnotations(QPDF &pdf)
{
    Handle permissions = pdf.getRoot().getKey("/Perms");
    Handle certification =
            permissions.isDictionary() ? permissions.getKey("/DocMDP") : Handle::newNull();
    Handle references =
            certification.isDictionary() ? certification.getKey("/Reference") : Handle::newNull();
    if (!references.isArray())
        return false;
    for (Handle reference : references.getArrayAsVector()) {
        if (!reference.isDictionary() || !reference.getKey("/TransformMethod").isName()
            || reference.getKey("/TransformMethod").getName() != "/DocMDP")
            continue;
        Handle parameters = reference.getKey("/TransformParams");
        Handle level = parameters.isDictionary() ? parameters.getKey("/P") : Handle::newNull();
        // Without a level the document allows filling in and signing.
        return !level.isInteger() || level.getIntValue() < 3;
    }
    return false;
}

} // namespace

bool wasRebuilt(QPDF &pdf)
{
    bool rebuilt = false;
    for (const QPDFExc &warning : pdf.getWarnings()) {
        if (warning.getMessageDetail().find("reconstruct") != std::string::npos)
            rebuilt = true;
    }
    return rebuilt;
}

PDFWriteRules of(QPDF &pdf, QIODevice &file)
{
    PDFWriteRules rules;
    rules.isSigned = isSigned(pdf);
    rules.annotationsForbidden = (pdf.isEncrypted() && !pdf.allowModifyAnnotation())
                                 || certificationForbidsAnnotations(pdf);
    // An encrypted file's new objects would have to be encrypted as its own
    // are; a damaged one has no sound section to chain to.
    rules.appendable =
            !pdf.isEncrypted() && QpdfUpdate::lastSection(file).has_value() && !wasRebuilt(pdf);
    return rules;
}

} // namespace QpdfRules
