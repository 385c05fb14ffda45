#pragma once

#include "model/RichDoc.h"
#include "richtext/EditorStyle.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QTextBlock>

#include <optional>

class QPainter;
class QTextDocument;

// Draws what the characters themselves do not show, behind the text: code
// block backgrounds, quote bars, list markers with their numbers, check boxes
// and the fold chevrons of headings; and locates clicks on boxes and
// chevrons. Works on the document layout's geometry, in document coordinates
// (the text container's origin is the document's origin).
class RichLayoutManager
{
public:
    struct Fold
    {
        int location = 0; // first hidden character
        int length = 0; // hidden characters
        int head = 0; // where the heading paragraph starts
        bool operator==(const Fold &) const = default;
    };

    explicit RichLayoutManager(const QTextDocument *document = nullptr)
        : m_document(document)
    { }

    void setDocument(const QTextDocument *document) { m_document = document; }
    std::optional<EditorStyle> style;
    QList<Fold> folded; // kept up to date by the heading folds

    // Draws the decorations of the paragraphs that meet the exposed rectangle.
    void drawBackground(QPainter &painter, const QRectF &exposed) const;
    // Start of the heading whose chevron zone holds the point, if any.
    std::optional<int> foldToggle(QPointF point) const;
    // Start of the check item whose box zone holds the point, if any.
    std::optional<int> checkboxParagraph(QPointF point) const;
    // The number a numbered item shows, 0 for other paragraphs.
    int number(const QTextBlock &block) const;
    bool foldable(const QTextBlock &block) const;
    std::optional<QRectF> chevronRect(const QTextBlock &block) const;

private:
    bool hidden(int position) const;
    bool closed(int head) const;
    std::optional<QRectF> paragraphRect(const QTextBlock &first, const QTextBlock &last) const;
    std::optional<qreal> baseline(const QTextBlock &block) const;
    void drawMarker(QPainter &painter, const QTextBlock &block, const RichPara &para) const;
    void drawCheck(QPainter &painter, const QRectF &box, bool done) const;
    void drawChevron(QPainter &painter, const QRectF &box, bool closed) const;
    std::optional<QTextBlock> blockAt(QPointF point) const;
    QTextBlock firstExposed(qreal top) const;

    const QTextDocument *m_document = nullptr;
};
