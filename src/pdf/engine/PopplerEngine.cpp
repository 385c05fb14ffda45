// The PDF engine of the program's module: poppler reads and draws the
// documents, qpdf reads and writes their annotations.

#include "pdf/PDFEngine.h"
#include "pdf/engine/PDFPassword.h"
#include "pdf/engine/PopplerDocument.h"
#include "pdf/engine/PopplerLog.h"
#include "pdf/engine/QpdfAnnotations.h"

#include <poppler-qt6.h>

namespace {

class PopplerEngine : public PDFEngine
{
public:
    PopplerEngine() { PopplerLog::install(); }

    std::unique_ptr<PDFEngineDocument> open(const QString &path, const QString &password) override
    {
        return openDocument(path, password, false);
    }

    std::unique_ptr<PDFEngineReaderDocument> openForReader(const QString &path,
                                                           const QString &password) override
    {
        return openDocument(path, password, true);
    }

    std::optional<PDFFileAnnotations> readAnnotations(const QString &path,
                                                      PDFEngineFailure *failure) override
    {
        return QpdfAnnotations::read(path, failure);
    }

    std::optional<QByteArray> applyAnnotations(const QString &path, const PDFWritePlan &plan,
                                               PDFEngineFailure *failure) override
    {
        return QpdfAnnotations::apply(path, plan, failure);
    }

private:
    static std::unique_ptr<PopplerDocument>
    openDocument(const QString &path, const QString &password, bool readerMarksHidden)
    {
        std::unique_ptr<Poppler::Document> document = PDFPassword::open(path, password);
        if (!document)
            return nullptr;
        return std::make_unique<PopplerDocument>(std::move(document), readerMarksHidden);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT PDFEngine *plumora_pdf_engine()
{
    static PopplerEngine engine;
    return &engine;
}
