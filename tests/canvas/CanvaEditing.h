#pragma once

// A canvas library of its own with one drawing in it, on a clock that moves
// only when told to, for the editor's tests; and small element builders.

#include "CanvaSamples.h"

#include "canvas/CanvaFile.h"
#include "canvas/CanvaLibrary.h"
#include "canvas/CanvaModel.h"
#include "platform/Clock.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace CanvaEditing {

inline CanvaElement box(CanvaElement::Kind kind, double x, double y, double w, double h,
                        std::optional<quint32> fill = std::nullopt)
{
    CanvaElement element;
    element.kind = kind;
    element.x = x;
    element.y = y;
    element.w = w;
    element.h = h;
    element.fill = fill;
    return element;
}

inline CanvaElement rect(double x, double y, double w, double h,
                         std::optional<quint32> fill = std::nullopt)
{
    return box(CanvaElement::Kind::Rectangle, x, y, w, h, fill);
}

inline CanvaElement connector(QPointF from, QPointF to,
                              CanvaElement::Kind kind = CanvaElement::Kind::Arrow)
{
    CanvaElement element;
    element.kind = kind;
    element.x = from.x();
    element.y = from.y();
    element.points = {{0, 0}, {to.x() - from.x(), to.y() - from.y()}};
    return element;
}

// Two rectangles 200 apart, joined by an arrow bound to both.
struct BoundPair
{
    CanvaElement left = rect(0, 0, 100, 100);
    CanvaElement right = rect(300, 0, 100, 100);
    CanvaElement arrow = connector({106, 50}, {294, 50});

    BoundPair()
    {
        arrow.startBinding = left.id;
        arrow.endBinding = right.id;
    }
    QList<CanvaElement> all() const { return {left, right, arrow}; }
};

inline QPointF start(const CanvaElement &e)
{
    return {e.x + e.points.first().x, e.y + e.points.first().y};
}

inline QPointF end(const CanvaElement &e)
{
    return {e.x + e.points.last().x, e.y + e.points.last().y};
}

// The library holds one drawing, made before each test with the elements
// and view the test gives.
class LibraryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        library = std::make_unique<CanvaLibrary>(data.path(), clock);
        docID = library->create();
    }
    void setDoc(const QList<CanvaElement> &elements, double zoom = 1, QPointF offset = {})
    {
        CanvaDoc doc = *library->doc(docID);
        doc.elements = elements;
        doc.zoom = zoom;
        doc.offsetX = offset.x();
        doc.offsetY = offset.y();
        library->update(doc, false);
        library->flush();
    }
    // The drawing as its file holds it, after the pending write.
    CanvaDoc stored()
    {
        library->flush();
        QFile file(library->fileOf(docID));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return CanvaFile::decode(file.readAll()).value_or(CanvaDoc());
    }

    QTemporaryDir data;
    ManualClock clock;
    std::unique_ptr<CanvaLibrary> library;
    QUuid docID;
};

} // namespace CanvaEditing
