#include "canvas/CanvaFile.h"

#include "model/Models.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 colourMax = 4294967295LL;

// ----- Writing -----

QJsonValue colour(quint32 value)
{
    return QJsonValue(qint64(value));
}

QJsonObject encodeElement(const CanvaElement &element)
{
    QJsonObject object;
    if (element.align)
        object.insert("align"_L1, CanvaCases::raw(*element.align));
    if (element.bend)
        object.insert("bend"_L1, *element.bend);
    if (element.endBinding)
        object.insert("endBinding"_L1, LibraryJson::uuidText(*element.endBinding));
    if (element.fill)
        object.insert("fill"_L1, colour(*element.fill));
    object.insert("fillStyle"_L1, CanvaCases::raw(element.fillStyle));
    object.insert("fontSize"_L1, element.fontSize);
    object.insert("h"_L1, element.h);
    object.insert("id"_L1, LibraryJson::uuidText(element.id));
    object.insert("kind"_L1, CanvaElement::raw(element.kind));
    object.insert("opacity"_L1, element.opacity);
    QJsonArray points;
    for (const CanvaPoint &point : element.points)
        points.append(QJsonObject{{"x"_L1, point.x}, {"y"_L1, point.y}});
    object.insert("points"_L1, points);
    object.insert("roughness"_L1, element.roughness);
    object.insert("seed"_L1, QJsonValue(element.seed));
    if (element.startBinding)
        object.insert("startBinding"_L1, LibraryJson::uuidText(*element.startBinding));
    object.insert("stroke"_L1, colour(element.stroke));
    object.insert("strokeWidth"_L1, element.strokeWidth);
    object.insert("text"_L1, element.text);
    object.insert("w"_L1, element.w);
    object.insert("x"_L1, element.x);
    object.insert("y"_L1, element.y);
    return object;
}

// Every member of the drawing but its elements, whose list is left empty.
QJsonObject encodeDocWithoutElements(const CanvaDoc &doc)
{
    QJsonObject object;
    if (doc.background)
        object.insert("background"_L1, colour(*doc.background));
    object.insert("createdAt"_L1, LibraryJson::dateText(doc.createdAt));
    object.insert("elements"_L1, QJsonArray());
    object.insert("id"_L1, LibraryJson::uuidText(doc.id));
    object.insert("offsetX"_L1, doc.offsetX);
    object.insert("offsetY"_L1, doc.offsetY);
    if (doc.pattern)
        object.insert("pattern"_L1, CanvaCases::raw(*doc.pattern));
    object.insert("title"_L1, doc.title);
    object.insert("updatedAt"_L1, LibraryJson::dateText(doc.updatedAt));
    object.insert("zoom"_L1, doc.zoom);
    return object;
}

bool finite(const CanvaElement &element)
{
    const auto ok = [](double value) {
        return std::isfinite(value);
    };
    if (!ok(element.x) || !ok(element.y) || !ok(element.w) || !ok(element.h)
        || !ok(element.fontSize) || !ok(element.strokeWidth) || !ok(element.roughness)
        || !ok(element.opacity) || (element.bend && !ok(*element.bend)))
        return false;
    for (const CanvaPoint &point : element.points) {
        if (!ok(point.x) || !ok(point.y))
            return false;
    }
    return true;
}

} // namespace

namespace CanvaFile {

bool isFinite(const CanvaDoc &doc)
{
    if (!std::isfinite(doc.offsetX) || !std::isfinite(doc.offsetY) || !std::isfinite(doc.zoom))
        return false;
    for (const CanvaElement &element : doc.elements) {
        if (!finite(element))
            return false;
    }
    return true;
}

std::optional<QByteArray> encode(const CanvaDoc &doc, QString *error)
{
    if (!isFinite(doc)) {
        if (error)
            *error = QStringLiteral("the drawing holds a number that is not finite");
        return std::nullopt;
    }
    // A JSON object keeps its keys sorted, and the compact form writes them
    // in that order without spaces or line breaks. A "/" can only stand in a
    // string, where it is written "\/" as in the library file.
    const auto compact = [](const QJsonObject &object) {
        return QJsonDocument(object).toJson(QJsonDocument::Compact).replace('/', "\\/");
    };
    // The elements are written one at a time into their place in the
    // drawing, so that the drawing is never held whole as a tree of JSON
    // values, which takes many times the size of its file.
    const QByteArray outer = compact(encodeDocWithoutElements(doc));
    const QByteArray emptyList = "\"elements\":[]";
    // No key before it holds a list, nor can a string hold it unescaped.
    const qsizetype close = outer.indexOf(emptyList) + emptyList.size() - 1;
    QByteArray bytes = outer.first(close);
    for (qsizetype index = 0; index < doc.elements.size(); ++index) {
        if (index > 0)
            bytes.append(',');
        bytes.append(compact(encodeElement(doc.elements.at(index))));
    }
    bytes.append(QByteArrayView(outer).sliced(close));
    return bytes;
}

} // namespace CanvaFile
