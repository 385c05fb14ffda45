#pragma once

// Opening a PDF that a password protects.

#include <QString>

#include <memory>

namespace Poppler {
class Document;
}

namespace PDFPassword {

// The document at path, opened with the password (none when empty): as the
// owner's or the user's password, written in UTF-8 as newer files want it or
// in Latin-1 as older ones do. Nothing when the file is no PDF; a locked
// document when the password is missing or wrong.
std::unique_ptr<Poppler::Document> open(const QString &path, const QString &password = {});

} // namespace PDFPassword
