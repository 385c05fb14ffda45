#include "pdf/engine/PDFPassword.h"

#include <poppler-qt6.h>

namespace PDFPassword {

std::unique_ptr<Poppler::Document> open(const QString &path, const QString &password)
{
    if (password.isEmpty())
        return Poppler::Document::load(path);
    const QByteArray utf8 = password.toUtf8();
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path, utf8, utf8);
    const QByteArray latin1 = password.toLatin1();
    if (document && document->isLocked() && latin1 != utf8)
        document = Poppler::Document::load(path, latin1, latin1);
    return document;
}

} // namespace PDFPassword
