#pragma once

#include "model/RichDoc.h"
#include "richtext/EditorStyle.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QTextCharFormat>
#include <QTextFormat>
#include <QUrl>

#include <array>
#include <functional>
#include <optional>

class QPainter;
class QTextDocument;
class QTextBlock;
class QTextCursor;

// The colours that a run's text colour and highlight indices select, 0xRRGGBB.
namespace RichPalette {
inline constexpr std::array<quint32, 6> text{0xA25DDC, 0xE0457B, 0xE8833A,
                                             0x3FA34D, 0x3B82F6, 0x8E8E93};
inline constexpr std::array<quint32, 5> highlight{0xFFD84D, 0x7BDC8C, 0x7CB8FF, 0xFF97BD, 0xC6AEFF};
} // namespace RichPalette

// What the looks of a text need to know about the note around it.
struct NoteLookups
{
    // Whether a note with the given title exists; missing ones draw faded.
    std::function<bool(const QString &title)> linkExists = [](const QString &) {
        return true;
    };
    // File of an image attachment by reference; empty for none.
    std::function<QUrl(const QString &reference)> imageURL = [](const QString &) {
        return QUrl();
    };
    // Display name of an attachment by reference, shown on its file chip.
    std::function<std::optional<QString>(const QString &reference)> attachmentName =
            [](const QString &) {
                return std::nullopt;
            };
};

// What one conversion or styling pass needs to know. Built afresh by the
// caller for each pass.
struct RichContext
{
    NoteLookups note;
    qreal width = 400; // layout width available to images and tables
    // Character range (start, length) of the paragraph that stays at full
    // strength while all the others are dimmed; none means no dimming.
    std::optional<std::pair<int, int>> focusParagraph;
    // True: a table is a placeholder covered by a live table view.
    // False: the table is drawn as a picture.
    bool inlineTables = true;
};

// Conversion between a rich document and the text of a QTextDocument, and
// the derived looks of that text.
//
// The model lives in the document as user properties: paragraph keys on each
// block's QTextBlockFormat, run keys on the QTextCharFormat of the run's
// characters. An attachment or a table is one U+FFFC whose char format also
// carries `objectType`, drawn by RichObjectHandler. Looks (fonts, colours,
// underlines, backgrounds, dimming) are never stored in the document: the
// RichHighlighter derives them as additional layout formats, so they stay out
// of the undo stack and the clipboard. Only the paragraph layout (margins,
// line height, alignment) lives in the block format, because the document
// layout reads it from there.
namespace RichText {

// Property ids. The names in quotes are the keys of the stored model.
enum Key : int {
    rBlock = QTextFormat::UserProperty + 1, // "plumora.block": int, RichBlock raw value
    rList, // "plumora.list": int, RichList raw value
    rDone, // "plumora.done": bool true, only when done
    rIndent, // "plumora.indent": int, indent level
    rAlign, // "plumora.align": int, 0 natural, 1 centre, 2 right, 3 justified
    rBold, // "plumora.bold": bool true, only when true
    rItalic, // "plumora.italic": bool true
    rUnder, // "plumora.under": bool true
    rStrike, // "plumora.strike": bool true
    rColor, // "plumora.color": int, text colour index
    rHigh, // "plumora.high": int, highlight colour index
    rLink, // "plumora.link": string, link target
    rAttach, // "plumora.attach": string, attachment reference
    rTable, // "plumora.table": QList<QStringList>, the cells, row 0 the header
    rTableW, // "plumora.tablew": QList<double>, column widths
    rFont, // "plumora.font": string, FontStyle raw value
    rSize, // "plumora.size": double, relative size factor, never 1
};

// Object type of the U+FFFC that stands for an attachment or a table.
inline constexpr int objectType = QTextFormat::UserObject + 1;
inline const QChar objectChar = QChar(0xFFFC);

const QList<int> &paraKeys();
const QList<int> &runKeys();
QString keyName(int key);

// Fills `target` with the document: one block per paragraph, semantic keys
// and paragraph layout included. Resets the target's undo history.
void attributed(const RichDoc &doc, const EditorStyle &style, QTextDocument *target);
// Writes paragraphs at the cursor, the first into the cursor's block (empty),
// the others into blocks of their own after it.
void writeParas(QTextCursor &cursor, const QList<RichPara> &paras, const EditorStyle &style);
// Writes the paragraphs from..to (not included) each into a block of its own
// after the cursor's.
void appendParas(QTextCursor &cursor, const QList<RichPara> &paras, qsizetype from, qsizetype to,
                 const EditorStyle &style);
// Replaces count blocks from block number first with the paragraphs, as
// attributed() would have written them; at least one of each. Resets the
// target's undo history.
void replaceParas(QTextDocument *target, int first, int count, const QList<RichPara> &paras,
                  const EditorStyle &style);
// The document held by the text; the last block, even when empty, is a
// paragraph of its own.
RichDoc doc(const QTextDocument &text);
// The paragraph one block holds.
RichPara blockPara(const QTextBlock &block);
// The paragraph as a block written from it gives it back: runs coalesced,
// empty ones dropped, breaks inside them turned into line separators, flags
// that are false and a size factor of 1 left out. A paragraph read from a
// block is its own.
RichPara asRead(const RichPara &para);
// Whether asRead() gives the paragraph back unchanged.
bool isAsRead(const RichPara &para);
// The runs of one block, coalesced.
QList<RichRun> runs(const QTextBlock &block);
// The character format of the character at a position.
QTextCharFormat formatAt(const QTextDocument &text, int position);

RichPara para(const QTextFormat &format);
RichRun run(const QString &text, const QTextFormat &format);
QTextCharFormat runAttrs(const RichRun &run);
QTextCharFormat semanticRun(const QTextFormat &format);
QTextBlockFormat semanticPara(const QTextFormat &format);
// The block format of a paragraph: its keys plus its layout.
QTextBlockFormat blockFormat(const RichPara &para, const EditorStyle &style);
// Adds the paragraph's keys and layout to an existing block format.
void applyPara(QTextBlockFormat &format, const RichPara &para, const EditorStyle &style);

// Run text as the document can hold it: line and paragraph breaks inside a
// run become line separators (U+2028), frame marks become U+FFFD.
QString storableText(const QString &text);

// --- Looks ---

qreal blockSize(RichBlock block, qreal base);
QFont blockFont(RichBlock block, const EditorStyle &style);
qreal indentStep(const EditorStyle &style);
// The display format of a run: font, colours, underline, strike, background.
QTextCharFormat visual(const QTextFormat &runFormat, const RichPara &para, const EditorStyle &style,
                       const RichContext &ctx, bool dim);
// x offset of the paragraph's text from the container's left edge.
qreal textStart(const RichPara &para, const EditorStyle &style);
bool isDark(const EditorStyle &style);
QColor paletteColor(quint32 rgb);

// Typed readers shared by the engine; a value of another type is missing.
std::optional<qint64> intValue(const QTextFormat &format, int key);
std::optional<QString> stringValue(const QTextFormat &format, int key);
bool flag(const QTextFormat &format, int key);
std::optional<QList<QStringList>> tableRows(const QTextFormat &format);
std::optional<QList<double>> tableWidths(const QTextFormat &format);
std::optional<double> sizeFactor(const QTextFormat &format);

} // namespace RichText
