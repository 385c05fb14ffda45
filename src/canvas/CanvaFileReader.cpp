// Reading a drawing file: RapidJSON's reader sends one event per token and
// each value goes straight into the drawing being built, so a drawing of
// millions of points takes the memory of its points and no tree of the file
// beside them.
//
// A record (the drawing, an element, a point) keeps, for each key it knows,
// whether it holds a value, null or a failure. When a key comes twice the
// last one counts. The first fault in the order of the keys is the one told,
// once the record ends; a faulty element or point fails its list, whose
// remaining entries are then passed over.

#include "canvas/CanvaFile.h"

#include "canvas/CanvaFileKeys.h"
#include "model/JsonParseErrors.h"
#include "model/JsonStandIns.h"
#include "model/RapidJsonReader.h"

#include <QVarLengthArray>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

// A namespace of its own rather than an anonymous one: the sources of a
// folder are compiled together.
namespace CanvaFileReading {

// Iterative: nesting costs no call stack, however deep. What follows the
// drawing is checked apart.
constexpr unsigned parseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag
                                | rapidjson::kParseValidateEncodingFlag
                                | rapidjson::kParseStopWhenDoneFlag;

constexpr qint64 colourMax = 4294967295LL; // the largest colour, 0xAARRGGBB

class DrawingDecoder
{
public:
    DrawingDecoder(const CanvaFile::DecodeLimits &limits, bool standIns)
        : m_limits(limits)
        , m_standIns(standIns)
    {
        m_frames.append(Frame{Frame::Root});
    }

    // Once the parser has finished: the drawing, or the first fault.
    std::optional<CanvaDoc> drawing(QString *error)
    {
        std::optional<QString> fault = m_rootFault;
        if (!fault)
            fault = m_docKeys.fault(docKeys);
        if (fault) {
            *error = *fault;
            return std::nullopt;
        }
        return std::move(m_doc);
    }
    // Whether the document is a lone value, neither object nor list, which
    // JSON readers commonly refuse.
    bool scalarRoot() const { return m_scalarRoot; }
    // What went beyond its limit, in Italian; empty while nothing did.
    const QString &exceeded() const { return m_exceeded; }

    // ----- RapidJSON's events -----

    bool Null() { return scalar(Scalar()); }
    bool Bool(bool) { return scalar(Scalar(Scalar::Type::Bool)); }
    bool Int(int number) { return whole(number); }
    bool Uint(unsigned number) { return whole(number); }
    bool Int64(int64_t number) { return whole(number); }
    bool Uint64(uint64_t number)
    {
        if (number <= uint64_t(std::numeric_limits<qint64>::max()))
            return whole(qint64(number));
        return scalar(Scalar(Scalar::Type::Number, double(number)));
    }
    bool Double(double number)
    {
        Scalar value(Scalar::Type::Number, number);
        // Whole when it has no fraction and lies within the 64-bit range,
        // whose top bound 2^63 is itself out of it.
        if (std::trunc(number) == number && number >= -0x1p63 && number < 0x1p63)
            value.whole = qint64(number);
        return scalar(value);
    }
    bool RawNumber(const char *, rapidjson::SizeType, bool) { return false; }
    bool String(const char *text, rapidjson::SizeType length, bool)
    {
        Scalar value(Scalar::Type::String);
        value.text = QByteArrayView(text, qsizetype(length));
        return scalar(value);
    }
    bool Key(const char *text, rapidjson::SizeType length, bool)
    {
        Frame &frame = m_frames.last();
        const QByteArrayView name(text, qsizetype(length));
        switch (frame.kind) {
        case Frame::Doc:
            frame.key = keyIndex(docKeys, name);
            break;
        case Frame::Element:
            frame.key = keyIndex(elementKeys, name);
            break;
        case Frame::Point:
            frame.key = keyIndex(pointKeys, name);
            break;
        default:
            break;
        }
        return true;
    }
    bool StartObject() { return open(true); }
    bool StartArray() { return open(false); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    struct Frame
    {
        enum Kind { Root, Doc, Elements, Element, Points, Point, Skip };
        Kind kind = Root;
        int key = -1; // records: the known key whose value comes next
        qsizetype count = 0; // lists: the entries begun so far
        bool failed = false; // lists: an entry failed, the rest are passed over
        int depth = 0; // passed over: the containers still open
    };

    bool whole(qint64 number)
    {
        Scalar value(Scalar::Type::Number, double(number));
        value.whole = number;
        return scalar(value);
    }

    // ----- Containers -----

    bool open(bool object)
    {
        Frame &frame = m_frames.last();
        switch (frame.kind) {
        case Frame::Skip:
            ++frame.depth;
            return true;
        case Frame::Root:
            if (!object) {
                m_rootFault = u"not a JSON object"_s;
                return skip();
            }
            m_frames.append(Frame{Frame::Doc});
            return true;
        case Frame::Elements:
            if (frame.failed)
                return skip();
            if (!countEntry(frame))
                return false;
            if (!object) {
                failList(u"not an object"_s);
                return skip();
            }
            m_element = CanvaElement{};
            m_elementPoints = 0;
            m_elementText = 0;
            m_elementKeys.clear();
            m_frames.append(Frame{Frame::Element});
            return true;
        case Frame::Points:
            if (frame.failed)
                return skip();
            if (!countEntry(frame))
                return false;
            if (!object) {
                failList(u"not an object"_s);
                return skip();
            }
            m_point = CanvaPoint{};
            m_pointKeys.clear();
            m_frames.append(Frame{Frame::Point});
            return true;
        case Frame::Doc:
            if (frame.key == Elements && !object) {
                m_docKeys.read(Elements); // a fault of an entry fails it again
                m_doc.elements.clear();
                m_pointsLeft = m_limits.points;
                m_textLeft = m_limits.textCharacters;
                frame.key = -1;
                m_frames.append(Frame{Frame::Elements});
                return true;
            }
            return wrongContainer(m_docKeys, docKeys);
        case Frame::Element:
            if (frame.key == Points && !object) {
                m_elementKeys.read(Points);
                m_pointsLeft += m_elementPoints;
                m_elementPoints = 0;
                m_element.points.clear();
                frame.key = -1;
                m_frames.append(Frame{Frame::Points});
                return true;
            }
            return wrongContainer(m_elementKeys, elementKeys);
        case Frame::Point:
            return wrongContainer(m_pointKeys, pointKeys);
        }
        return true;
    }

    bool close()
    {
        Frame &frame = m_frames.last();
        if (frame.kind == Frame::Skip && --frame.depth > 0)
            return true;
        const Frame::Kind kind = frame.kind;
        m_frames.removeLast();
        if (kind == Frame::Element)
            endElement();
        else if (kind == Frame::Point)
            endPoint();
        else if (kind == Frame::Points) // the room left by the list's growth goes
            m_element.points.squeeze();
        else if (kind == Frame::Elements)
            m_doc.elements.squeeze();
        return true;
    }

    void endElement()
    {
        if (const std::optional<QString> fault = m_elementKeys.fault(elementKeys)) {
            failList(*fault);
            return;
        }
        m_doc.elements.append(std::move(m_element));
    }

    void endPoint()
    {
        if (const std::optional<QString> fault = m_pointKeys.fault(pointKeys)) {
            failList(*fault);
            return;
        }
        m_element.points.append(m_point);
    }

    // The entry of the list on top failed: the list fails with it, in the
    // record that holds it, and its other entries are passed over.
    void failList(const QString &why)
    {
        Frame &list = m_frames.last();
        list.failed = true;
        const bool elements = list.kind == Frame::Elements;
        const QString entry =
                u"%1[%2]: "_s.arg(elements ? "elements"_L1 : "points"_L1).arg(list.count - 1) + why;
        if (elements)
            m_docKeys.fail(Elements, entry);
        else
            m_elementKeys.fail(Points, entry);
    }

    bool skip()
    {
        m_frames.append(Frame{Frame::Skip, -1, 0, false, 1});
        return true;
    }

    template<size_t Count>
    bool wrongContainer(KeyStates &states, const KeySpec (&keys)[Count])
    {
        Frame &frame = m_frames.last();
        if (frame.key >= 0)
            states.fail(frame.key, keyError(keys[frame.key], keys[frame.key].wrongType));
        frame.key = -1;
        return skip();
    }

    // Counts one more entry of the list against the limits; false when it
    // passes one.
    bool countEntry(Frame &list)
    {
        ++list.count;
        if (list.kind == Frame::Elements && list.count > m_limits.elements)
            return exceed(m_limits.elements, u"elementi"_s);
        if (list.kind == Frame::Points) {
            ++m_elementPoints;
            if (--m_pointsLeft < 0)
                return exceed(m_limits.points, u"punti"_s);
        }
        return true;
    }

    bool exceed(qsizetype limit, const QString &what)
    {
        m_exceeded = u"più di %1 %2"_s.arg(limit).arg(what);
        return false; // stops the parser before the drawing takes more
    }

    // ----- Values -----

    bool scalar(const Scalar &value)
    {
        Frame &frame = m_frames.last();
        switch (frame.kind) {
        case Frame::Root:
            m_scalarRoot = true;
            return true;
        case Frame::Elements:
        case Frame::Points:
            if (frame.failed)
                return true;
            if (!countEntry(frame))
                return false;
            failList(u"not an object"_s);
            return true;
        case Frame::Doc:
            if (frame.key >= 0)
                docValue(DocKey(frame.key), value);
            break;
        case Frame::Element:
            if (frame.key >= 0)
                return elementValue(ElementKey(frame.key), value);
            break;
        case Frame::Point:
            if (frame.key >= 0)
                pointValue(PointKey(frame.key), value);
            break;
        case Frame::Skip:
            break;
        }
        frame.key = -1;
        return true;
    }

    template<typename T>
    static void take(T &field, const std::optional<T> &value)
    {
        if (value)
            field = *value;
    }

    void docValue(DocKey key, const Scalar &value)
    {
        const Reading<std::size(docKeys)> read{m_docKeys, docKeys, key, value};
        switch (key) {
        case Background:
            m_doc.background.reset();
            if (const auto colour = read.whole(0, colourMax))
                m_doc.background = quint32(*colour);
            break;
        case CreatedAt:
            take(m_doc.createdAt, read.date());
            break;
        case Elements:
            // Not a list: null or the wrong type.
            if (!read.isNull())
                read.fail<int>(notArray);
            m_doc.elements.clear();
            break;
        case DocId:
            take(m_doc.id, read.uuid());
            break;
        case OffsetX:
            take(m_doc.offsetX, read.finite());
            break;
        case OffsetY:
            take(m_doc.offsetY, read.finite());
            break;
        case Pattern:
            m_doc.pattern = read.caseOf<CanvaPattern>(&CanvaCases::pattern);
            break;
        case Title:
            take(m_doc.title, read.string(m_standIns));
            break;
        case UpdatedAt:
            take(m_doc.updatedAt, read.date());
            break;
        case Zoom:
            take(m_doc.zoom, read.finite());
            break;
        }
    }

    bool elementValue(ElementKey key, const Scalar &value)
    {
        CanvaElement &element = m_element;
        const Reading<std::size(elementKeys)> read{m_elementKeys, elementKeys, key, value};
        switch (key) {
        case Align:
            element.align = read.caseOf<CanvaAlign>(&CanvaCases::align);
            break;
        case Bend:
            element.bend = read.finite();
            break;
        case EndBinding:
            element.endBinding = read.uuid();
            break;
        case Fill:
            element.fill.reset();
            if (const auto colour = read.whole(0, colourMax))
                element.fill = quint32(*colour);
            break;
        case FillStyle:
            take(element.fillStyle, read.caseOf<CanvaFill>(&CanvaCases::fill));
            break;
        case FontSize:
            take(element.fontSize, read.finite());
            break;
        case H:
            take(element.h, read.finite());
            break;
        case ElementId:
            take(element.id, read.uuid());
            break;
        case Kind:
            take(element.kind, read.caseOf<CanvaElement::Kind>(&CanvaElement::kindNamed));
            break;
        case Opacity:
            take(element.opacity, read.finite());
            break;
        case Points:
            if (!read.isNull())
                read.fail<int>(notArray);
            m_pointsLeft += m_elementPoints;
            m_elementPoints = 0;
            element.points.clear();
            break;
        case Roughness:
            take(element.roughness, read.finite());
            break;
        case Seed:
            take(element.seed, read.whole(std::numeric_limits<qint64>::min(),
                                          std::numeric_limits<qint64>::max()));
            break;
        case StartBinding:
            element.startBinding = read.uuid();
            break;
        case Stroke:
            if (const auto colour = read.whole(0, colourMax))
                element.stroke = quint32(*colour);
            break;
        case StrokeWidth:
            take(element.strokeWidth, read.finite());
            break;
        case Text: {
            m_textLeft += m_elementText;
            m_elementText = 0;
            element.text.clear();
            std::optional<QString> text = read.string(m_standIns);
            if (text) {
                if (text->size() > m_textLeft)
                    return exceed(m_limits.textCharacters, u"caratteri di testo"_s);
                m_textLeft -= text->size();
                m_elementText = text->size();
                element.text = std::move(*text);
            }
            break;
        }
        case W:
            take(element.w, read.finite());
            break;
        case X:
            take(element.x, read.finite());
            break;
        case Y:
            take(element.y, read.finite());
            break;
        }
        m_frames.last().key = -1;
        return true;
    }

    void pointValue(PointKey key, const Scalar &value)
    {
        const Reading<std::size(pointKeys)> read{m_pointKeys, pointKeys, key, value};
        take(key == PointX ? m_point.x : m_point.y, read.finite());
    }

    const CanvaFile::DecodeLimits &m_limits;
    const bool m_standIns;
    QVarLengthArray<Frame, 8> m_frames;
    std::optional<QString> m_rootFault;
    bool m_scalarRoot = false;
    QString m_exceeded;
    qsizetype m_pointsLeft = 0;
    qsizetype m_textLeft = 0;
    // Of the element being read: the points counted (its last list's
    // entries) and the characters of its text.
    qsizetype m_elementPoints = 0;
    qsizetype m_elementText = 0;

    CanvaDoc m_doc;
    KeyStates m_docKeys;
    CanvaElement m_element;
    KeyStates m_elementKeys;
    CanvaPoint m_point;
    KeyStates m_pointKeys;
};

struct FileReading
{
    std::optional<CanvaDoc> doc;
    QString error;
    CanvaFile::DecodeFailure failure = CanvaFile::DecodeFailure::Malformed;
    bool escapedSurrogate = false; // the parser refused an escaped lone surrogate
};

FileReading read(const JsonPieceStream::NextPiece &next, bool standIns,
                 const CanvaFile::DecodeLimits &limits)
{
    FileReading reading;
    JsonPieceStream stream(next);
    DrawingDecoder decoder(limits, standIns);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<parseFlags>(stream, decoder);
    if (!decoder.exceeded().isEmpty()) {
        reading.failure = CanvaFile::DecodeFailure::TooLarge;
        reading.error = decoder.exceeded();
        return reading;
    }
    reading.failure = CanvaFile::DecodeFailure::NotJson;
    if (result.IsError()) {
        reading.error = JsonParseErrors::describe(result.Code(), qint64(result.Offset()));
        reading.escapedSurrogate =
                result.Code() == rapidjson::kParseErrorStringUnicodeSurrogateInvalid;
        return reading;
    }
    const qint64 end = qint64(stream.Tell());
    if (decoder.scalarRoot()) {
        reading.error = u"JSON non valido: il documento non è un oggetto né una lista"_s;
        return reading;
    }
    if (!stream.onlyWhitespaceLeft()) {
        reading.error =
                u"JSON non valido: dopo il valore principale segue altro (posizione %1)"_s.arg(end);
        return reading;
    }
    reading.failure = CanvaFile::DecodeFailure::Malformed;
    reading.doc = decoder.drawing(&reading.error);
    return reading;
}

JsonPieceStream::NextPiece whole(const QByteArray &bytes)
{
    return [&bytes, given = false]() mutable -> std::optional<QByteArrayView> {
        const QByteArrayView piece = given ? QByteArrayView() : QByteArrayView(bytes);
        given = true;
        return piece;
    };
}

void tell(const FileReading &reading, QString *error, CanvaFile::DecodeFailure *failure)
{
    if (reading.doc)
        return;
    if (error)
        *error = reading.error;
    if (failure)
        *failure = reading.failure;
}

} // namespace CanvaFileReading

namespace CanvaFile {

std::optional<CanvaDoc> decode(const QByteArray &bytes, QString *error, DecodeFailure *failure,
                               const DecodeLimits &limits)
{
    using namespace CanvaFileReading;
    FileReading reading = read(whole(bytes), false, limits);
    if (reading.escapedSurrogate && JsonStandIns::needed(QByteArrayView(bytes))) {
        const QByteArray standIns = JsonStandIns::apply(QByteArrayView(bytes));
        reading = read(whole(standIns), true, limits);
    }
    tell(reading, error, failure);
    return std::move(reading.doc);
}

std::optional<CanvaDoc> decode(const JsonPieceStream::NextPiece &next, bool *needsWholeBytes,
                               QString *error, DecodeFailure *failure, const DecodeLimits &limits)
{
    using namespace CanvaFileReading;
    FileReading reading = read(next, false, limits);
    *needsWholeBytes = reading.escapedSurrogate;
    tell(reading, error, failure);
    return std::move(reading.doc);
}

} // namespace CanvaFile
