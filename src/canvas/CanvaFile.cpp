#include "canvas/CanvaFile.h"

#include "model/JsonFields.h"
#include "model/Models.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using Need = JsonFields::Need;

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

QJsonObject encodeDoc(const CanvaDoc &doc)
{
    QJsonObject object;
    if (doc.background)
        object.insert("background"_L1, colour(*doc.background));
    object.insert("createdAt"_L1, LibraryJson::dateText(doc.createdAt));
    QJsonArray elements;
    for (const CanvaElement &element : doc.elements)
        elements.append(encodeElement(element));
    object.insert("elements"_L1, elements);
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

// ----- Reading -----

// A number that is finite; JSON can write nothing else, but a reader may
// turn a huge literal such as 1e999 into infinity.
std::optional<double> finiteNumber(JsonFields &fields, QLatin1StringView key,
                                   Need need = Need::Required)
{
    const std::optional<double> value = fields.number(key, need);
    if (value && !std::isfinite(*value)) {
        fields.failKey(key, "not a finite number"_L1);
        return std::nullopt;
    }
    return value;
}

// A whole number within [low, high]; a number written with a fraction of
// zero (such as 7.0) counts as whole.
std::optional<qint64> wholeNumber(JsonFields &fields, QLatin1StringView key, Need need, qint64 low,
                                  qint64 high)
{
    const std::optional<QJsonValue> value = fields.value(key, need);
    if (!value)
        return std::nullopt;
    // toInteger() gives its fallback for fractions and for numbers beyond
    // the 64-bit range, so two fallbacks that disagree tell those apart.
    const bool isWhole = value->isDouble() && value->toInteger(0) == value->toInteger(1);
    const qint64 whole = value->toInteger(0);
    if (!isWhole || whole < low || whole > high) {
        fields.failKey(key, "not an integer in range"_L1);
        return std::nullopt;
    }
    return whole;
}

std::optional<QUuid> uuid(JsonFields &fields, QLatin1StringView key, Need need)
{
    const std::optional<QString> text = fields.string(key, need);
    if (!text)
        return std::nullopt;
    const std::optional<QUuid> id = LibraryJson::parseUuid(*text);
    if (!id)
        fields.failKey(key, "not a UUID"_L1);
    return id;
}

// An internet date-time with "Z" or a numeric offset and no fraction of a
// second.
std::optional<QDateTime> date(JsonFields &fields, QLatin1StringView key)
{
    const std::optional<QString> text = fields.string(key, Need::Required);
    if (!text)
        return std::nullopt;
    std::optional<QDateTime> date;
    if (!text->contains(u'.'))
        date = LibraryJson::parseDate(*text);
    if (!date)
        fields.failKey(key, "not a date"_L1);
    return date;
}

template<typename Enum>
std::optional<Enum> caseOf(JsonFields &fields, QLatin1StringView key, Need need,
                           std::optional<Enum> (*parse)(QStringView))
{
    const std::optional<QString> text = fields.string(key, need);
    if (!text)
        return std::nullopt;
    const std::optional<Enum> value = parse(*text);
    if (!value)
        fields.failKey(key, "not a known case"_L1);
    return value;
}

std::optional<CanvaPoint> decodePoint(const QJsonObject &object, const QString &path,
                                      QString *error)
{
    JsonFields fields(object, JsonFields::Wording::KeyColon, path);
    const std::optional<double> x = finiteNumber(fields, "x"_L1);
    const std::optional<double> y = finiteNumber(fields, "y"_L1);
    if (!fields.finish(error))
        return std::nullopt;
    return CanvaPoint{*x, *y};
}

// What the elements read so far leave of the limits.
struct DecodeBudget
{
    explicit DecodeBudget(const CanvaFile::DecodeLimits &limits)
        : limits(limits)
        , points(limits.points)
        , textCharacters(limits.textCharacters)
    { }

    // Records that the drawing holds more than limit things of what.
    void exceed(qsizetype limit, const QString &what)
    {
        exceeded = u"più di %1 %2"_s.arg(limit).arg(what);
    }

    const CanvaFile::DecodeLimits &limits;
    qsizetype points;
    qsizetype textCharacters;
    QString exceeded; // what went beyond its limit, in Italian
};

std::optional<CanvaElement> decodeElement(const QJsonObject &object, const QString &path,
                                          DecodeBudget &budget, QString *error)
{
    JsonFields fields(object, JsonFields::Wording::KeyColon, path);
    CanvaElement element;
    element.align = caseOf<CanvaAlign>(fields, "align"_L1, Need::Optional, &CanvaCases::align);
    element.bend = finiteNumber(fields, "bend"_L1, Need::Optional);
    element.endBinding = uuid(fields, "endBinding"_L1, Need::Optional);
    if (const auto fill = wholeNumber(fields, "fill"_L1, Need::Optional, 0, colourMax))
        element.fill = quint32(*fill);
    const auto fillStyle =
            caseOf<CanvaFill>(fields, "fillStyle"_L1, Need::Required, &CanvaCases::fill);
    const auto fontSize = finiteNumber(fields, "fontSize"_L1);
    const auto h = finiteNumber(fields, "h"_L1);
    const auto id = uuid(fields, "id"_L1, Need::Required);
    const auto kind =
            caseOf<CanvaElement::Kind>(fields, "kind"_L1, Need::Required, &CanvaElement::kindNamed);
    const auto opacity = finiteNumber(fields, "opacity"_L1);
    if (const auto points = fields.array("points"_L1, Need::Required)) {
        if (points->size() > budget.points) {
            budget.exceed(budget.limits.points, u"punti"_s);
            return std::nullopt;
        }
        budget.points -= points->size();
        element.points.reserve(points->size());
        for (qsizetype index = 0; index < points->size() && !fields.failed(); ++index) {
            const QString pointPath = JsonFields::elementPath("points"_L1, index);
            const QJsonValue value = points->at(index);
            QString why;
            const std::optional<CanvaPoint> point =
                    value.isObject() ? decodePoint(value.toObject(), pointPath, &why)
                                     : std::nullopt;
            if (!point)
                fields.fail(value.isObject() ? why : pointPath + u": not an object"_s);
            else
                element.points.append(*point);
        }
    }
    const auto roughness = finiteNumber(fields, "roughness"_L1);
    const auto seed =
            wholeNumber(fields, "seed"_L1, Need::Required, std::numeric_limits<qint64>::min(),
                        std::numeric_limits<qint64>::max());
    element.startBinding = uuid(fields, "startBinding"_L1, Need::Optional);
    const auto stroke = wholeNumber(fields, "stroke"_L1, Need::Required, 0, colourMax);
    const auto strokeWidth = finiteNumber(fields, "strokeWidth"_L1);
    const auto text = fields.string("text"_L1, Need::Required);
    if (text) {
        if (text->size() > budget.textCharacters) {
            budget.exceed(budget.limits.textCharacters, u"caratteri di testo"_s);
            return std::nullopt;
        }
        budget.textCharacters -= text->size();
    }
    const auto w = finiteNumber(fields, "w"_L1);
    const auto x = finiteNumber(fields, "x"_L1);
    const auto y = finiteNumber(fields, "y"_L1);
    if (!fields.finish(error))
        return std::nullopt;
    element.fillStyle = *fillStyle;
    element.fontSize = *fontSize;
    element.h = *h;
    element.id = *id;
    element.kind = *kind;
    element.opacity = *opacity;
    element.roughness = *roughness;
    element.seed = *seed;
    element.stroke = quint32(*stroke);
    element.strokeWidth = *strokeWidth;
    element.text = *text;
    element.w = *w;
    element.x = *x;
    element.y = *y;
    return element;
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
    QByteArray bytes = QJsonDocument(encodeDoc(doc)).toJson(QJsonDocument::Compact);
    bytes.replace('/', "\\/");
    return bytes;
}

bool isJson(const QByteArray &bytes)
{
    QJsonParseError parseError;
    QJsonDocument::fromJson(bytes, &parseError);
    return parseError.error == QJsonParseError::NoError;
}

std::optional<CanvaDoc> decode(const QByteArray &bytes, QString *error, DecodeFailure *failure,
                               const DecodeLimits &limits)
{
    if (failure)
        *failure = DecodeFailure::Malformed;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                  : u"not a JSON object"_s;
        return std::nullopt;
    }
    DecodeBudget budget(limits);
    const auto tooLarge = [&]() -> std::optional<CanvaDoc> {
        if (error)
            *error = budget.exceeded;
        if (failure)
            *failure = DecodeFailure::TooLarge;
        return std::nullopt;
    };
    const QJsonObject root = document.object(); // the fields read from it in place
    JsonFields fields(root);
    CanvaDoc doc;
    if (const auto background = wholeNumber(fields, "background"_L1, Need::Optional, 0, colourMax))
        doc.background = quint32(*background);
    const auto createdAt = date(fields, "createdAt"_L1);
    QList<CanvaElement> elements;
    if (const auto array = fields.array("elements"_L1, Need::Required)) {
        if (array->size() > limits.elements) {
            budget.exceed(limits.elements, u"elementi"_s);
            return tooLarge();
        }
        elements.reserve(array->size());
        for (qsizetype index = 0; index < array->size() && !fields.failed(); ++index) {
            const QString path = JsonFields::elementPath("elements"_L1, index);
            const QJsonValue value = array->at(index);
            if (!value.isObject()) {
                fields.fail(path + u": not an object"_s);
                break;
            }
            QString why;
            std::optional<CanvaElement> element =
                    decodeElement(value.toObject(), path, budget, &why);
            if (!budget.exceeded.isEmpty())
                return tooLarge();
            if (!element)
                fields.fail(why);
            else
                elements.append(std::move(*element));
        }
    }
    const auto id = uuid(fields, "id"_L1, Need::Required);
    const auto offsetX = finiteNumber(fields, "offsetX"_L1);
    const auto offsetY = finiteNumber(fields, "offsetY"_L1);
    doc.pattern = caseOf<CanvaPattern>(fields, "pattern"_L1, Need::Optional, &CanvaCases::pattern);
    const auto title = fields.string("title"_L1, Need::Required);
    const auto updatedAt = date(fields, "updatedAt"_L1);
    const auto zoom = finiteNumber(fields, "zoom"_L1);
    if (!fields.finish(error))
        return std::nullopt;
    doc.createdAt = *createdAt;
    doc.elements = std::move(elements);
    doc.id = *id;
    doc.offsetX = *offsetX;
    doc.offsetY = *offsetY;
    doc.title = *title;
    doc.updatedAt = *updatedAt;
    doc.zoom = *zoom;
    return doc;
}

} // namespace CanvaFile
