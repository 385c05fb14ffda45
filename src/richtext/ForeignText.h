#pragma once

#include "model/RichDoc.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QTextDocument;

// Styled text from other programs turned into note paragraphs, and the
// target a clicked link opens. Foreign text keeps its words, bold, italic,
// underline, strike, links and centred or right alignment; every paragraph
// becomes body text, and sizes, fonts, colours, lists and images are left
// behind.
namespace ForeignText {

// The paragraphs of a document read by another reader.
RichDoc fromDocument(const QTextDocument &document);
// HTML, read without loading anything it refers to (no file, no network).
RichDoc fromHtml(const QString &html);
// RTF, read by our own reader of the control words that matter here;
// nothing when the data is not RTF.
std::optional<RichDoc> fromRtf(const QByteArray &rtf);

// The target to open for a stored link target: a note link whose title is
// the folder pictograph and a name opens that folder.
QString openTarget(const QString &target);

} // namespace ForeignText
