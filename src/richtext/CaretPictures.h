#pragma once

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <array>
#include <optional>

// What the text view shows in the small area that the caret's blink
// repaints, kept as two pictures, one with the caret shown and one with it
// hidden: each is painted at the first blink of its kind, and every blink
// after shows it as it is, drawing no text. A picture serves only the place
// and the paint context it was painted for; the view forgets both as soon
// as anything else is painted or the text changes.
class CaretPictures
{
public:
    using PaintContext = QAbstractTextDocumentLayout::PaintContext;

    // Where a picture lies: the area of the viewport, the text's scroll, and
    // the pixels of the device it is shown on.
    struct Place
    {
        QRect area;
        QPoint scroll;
        qreal ratio = 1;
        QImage::Format format = QImage::Format_Invalid;
        bool operator==(const Place &) const = default;
    };

    // The picture painted for that place and context; a null image when
    // none was.
    QImage picture(const Place &place, const PaintContext &context) const;
    void keep(const Place &place, const PaintContext &context, const QImage &picture);
    void clear();
    // Where the pictures kept lie, when any are.
    const std::optional<Place> &place() const { return m_place; }

private:
    struct Kept
    {
        PaintContext context;
        QImage picture;
    };
    static qsizetype kind(const PaintContext &context) { return context.cursorPosition != -1; }
    static bool sameLook(const PaintContext &a, const PaintContext &b);

    std::optional<Place> m_place;
    std::array<std::optional<Kept>, 2> m_kept; // with the caret hidden, shown
};
