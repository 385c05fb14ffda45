#include "model/RichDoc.h"

#include "model/JsonFields.h"
#include "model/RawValues.h"
#include "model/UnicodeText.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

using namespace Qt::Literals::StringLiterals;

// ---------------------------------------------------------------------------
// Block and list kinds, palette

namespace {

// Stored as their numbers; the names say which case is which.
constexpr RawValueTable<RichBlock, 6> richBlocks{
        {{
                {RichBlock::Body, "body", QT_TRANSLATE_NOOP("RichBlock", "Corpo")},
                {RichBlock::Title, "title", QT_TRANSLATE_NOOP("RichBlock", "Titolo")},
                {RichBlock::Heading, "heading", QT_TRANSLATE_NOOP("RichBlock", "Intestazione")},
                {RichBlock::Subheading, "subheading",
                 QT_TRANSLATE_NOOP("RichBlock", "Sottotitolo")},
                {RichBlock::Mono, "mono", QT_TRANSLATE_NOOP("RichBlock", "Monospaziato")},
                {RichBlock::Quote, "quote", QT_TRANSLATE_NOOP("RichBlock", "Citazione")},
        }},
        "RichBlock"};
constexpr int blockCount = int(richBlocks.entries.size());
constexpr int listCount = 5;

constexpr const char *textColourNames[] = {
        QT_TRANSLATE_NOOP("RichPalette", "Viola"),     QT_TRANSLATE_NOOP("RichPalette", "Rosa"),
        QT_TRANSLATE_NOOP("RichPalette", "Arancione"), QT_TRANSLATE_NOOP("RichPalette", "Verde"),
        QT_TRANSLATE_NOOP("RichPalette", "Blu"),       QT_TRANSLATE_NOOP("RichPalette", "Grigio"),
};
constexpr const char *highlightColourNames[] = {
        QT_TRANSLATE_NOOP("RichPalette", "Giallo"),  QT_TRANSLATE_NOOP("RichPalette", "Verde"),
        QT_TRANSLATE_NOOP("RichPalette", "Azzurro"), QT_TRANSLATE_NOOP("RichPalette", "Rosa"),
        QT_TRANSLATE_NOOP("RichPalette", "Lilla"),
};

template<size_t N>
QString clampedName(const char *const (&names)[N], int index)
{
    const int last = int(N) - 1;
    return QCoreApplication::translate("RichPalette", names[std::clamp(index, 0, last)]);
}

} // namespace

std::optional<RichBlock> richBlockFromRaw(int raw)
{
    if (raw < 0 || raw >= blockCount)
        return std::nullopt;
    return RichBlock(raw);
}

std::optional<RichList> richListFromRaw(int raw)
{
    if (raw < 0 || raw >= listCount)
        return std::nullopt;
    return RichList(raw);
}

QString richBlockLabel(RichBlock block)
{
    return richBlocks.label(block);
}

bool richBlockIsHeading(RichBlock block)
{
    return block == RichBlock::Title || block == RichBlock::Heading
           || block == RichBlock::Subheading;
}

QList<RichBlock> allRichBlocks()
{
    const auto all = richBlocks.all();
    return {all.begin(), all.end()};
}

namespace RichPalette {

QString textName(int index)
{
    return clampedName(textColourNames, index);
}

QString highlightName(int index)
{
    return clampedName(highlightColourNames, index);
}

} // namespace RichPalette

// ---------------------------------------------------------------------------
// Values

bool RichRun::sameStyle(const RichRun &other) const
{
    return b.value_or(false) == other.b.value_or(false)
           && i.value_or(false) == other.i.value_or(false)
           && u.value_or(false) == other.u.value_or(false)
           && s.value_or(false) == other.s.value_or(false) && c == other.c && h == other.h
           && l == other.l && f == other.f && z == other.z && !isObject() && !other.isObject();
}

QString RichPara::text() const
{
    QString text;
    for (const RichRun &run : runs)
        text += run.t;
    return text;
}

RichDoc::RichDoc(const QList<RichPara> &paragraphs)
    : paras(paragraphs)
{
    if (paras.isEmpty())
        paras.append(RichPara{});
}

QString RichDoc::plain() const
{
    QStringList texts;
    texts.reserve(paras.size());
    for (const RichPara &para : paras)
        texts.append(para.text());
    return texts.join(u'\n');
}

bool RichDoc::isEmpty() const
{
    for (const RichPara &para : paras) {
        for (const RichRun &run : para.runs) {
            if (!run.t.isEmpty())
                return false;
        }
    }
    return true;
}

QList<RichHeading> RichDoc::headings() const
{
    QList<RichHeading> entries;
    int offset = 0;
    for (const RichPara &para : paras) {
        const QString text = para.text();
        int level = 0;
        switch (para.k) {
        case RichBlock::Title:
            level = 1;
            break;
        case RichBlock::Heading:
            level = 2;
            break;
        case RichBlock::Subheading:
            level = 3;
            break;
        default:
            break;
        }
        if (level > 0 && !UnicodeText::trimSpacesAndTabs(text).isEmpty())
            entries.append(RichHeading{text, level, offset});
        offset += int(text.size()) + 1;
    }
    return entries;
}

QStringList RichDoc::linkTitles() const
{
    static const QString notePrefix = u"nota:"_s;
    QStringList titles;
    for (const RichPara &para : paras) {
        for (const RichRun &run : para.runs) {
            if (run.l && run.l->startsWith(notePrefix))
                titles.append(run.l->sliced(notePrefix.size()));
        }
    }
    return titles;
}

QList<RichRun> RichDoc::merged(const QList<RichRun> &runs)
{
    QList<RichRun> result;
    for (const RichRun &run : runs) {
        if (run.t.isEmpty())
            continue;
        if (!result.isEmpty() && result.last().sameStyle(run))
            result.last().t += run.t;
        else
            result.append(run);
    }
    return result;
}

// ---------------------------------------------------------------------------
// JSON form

namespace {

QJsonObject encodeRun(const RichRun &run)
{
    QJsonObject object;
    object.insert("t"_L1, run.t);
    const auto putBool = [&](QLatin1StringView key, const std::optional<bool> &value) {
        if (value)
            object.insert(key, *value);
    };
    putBool("b"_L1, run.b);
    putBool("i"_L1, run.i);
    putBool("u"_L1, run.u);
    putBool("s"_L1, run.s);
    if (run.c)
        object.insert("c"_L1, *run.c);
    if (run.h)
        object.insert("h"_L1, *run.h);
    if (run.l)
        object.insert("l"_L1, *run.l);
    if (run.a)
        object.insert("a"_L1, *run.a);
    if (run.tb) {
        QJsonArray rows;
        for (const QStringList &row : *run.tb)
            rows.append(QJsonArray::fromStringList(row));
        object.insert("tb"_L1, rows);
    }
    if (run.f)
        object.insert("f"_L1, *run.f);
    if (run.z)
        object.insert("z"_L1, *run.z);
    if (run.tw) {
        QJsonArray widths;
        for (double width : *run.tw)
            widths.append(width);
        object.insert("tw"_L1, widths);
    }
    return object;
}

QJsonObject encodePara(const RichPara &para)
{
    QJsonObject object;
    if (para.k != RichBlock::Body)
        object.insert("k"_L1, int(para.k));
    if (para.list != RichList::None)
        object.insert("list"_L1, int(para.list));
    if (para.done)
        object.insert("done"_L1, true);
    if (para.indent != 0)
        object.insert("indent"_L1, para.indent);
    if (para.align != 0)
        object.insert("align"_L1, para.align);
    if (!para.runs.isEmpty()) {
        QJsonArray runs;
        for (const RichRun &run : para.runs)
            runs.append(encodeRun(run));
        object.insert("runs"_L1, runs);
    }
    return object;
}

using Need = JsonFields::Need;

std::optional<QList<QStringList>> cells(JsonFields &fields, QLatin1StringView key)
{
    const auto rows = fields.array(key);
    if (!rows)
        return std::nullopt;
    QList<QStringList> cells;
    for (const QJsonValue &rowValue : *rows) {
        if (!rowValue.isArray()) {
            fields.failKey(key, "not an array of arrays of strings"_L1);
            return std::nullopt;
        }
        QStringList row;
        for (const QJsonValue &cell : rowValue.toArray()) {
            if (!cell.isString()) {
                fields.failKey(key, "not an array of arrays of strings"_L1);
                return std::nullopt;
            }
            row.append(cell.toString());
        }
        cells.append(row);
    }
    return cells;
}

std::optional<QList<double>> numbers(JsonFields &fields, QLatin1StringView key)
{
    const auto values = fields.array(key);
    if (!values)
        return std::nullopt;
    QList<double> numbers;
    for (const QJsonValue &value : *values) {
        if (!value.isDouble()) {
            fields.failKey(key, "not an array of numbers"_L1);
            return std::nullopt;
        }
        numbers.append(value.toDouble());
    }
    return numbers;
}

// The path of a paragraph's run in error texts: "paras[1].runs[2]".
QString runPath(qsizetype para, qsizetype run)
{
    return JsonFields::elementPath("paras"_L1, para) + u'.'
           + JsonFields::elementPath("runs"_L1, run);
}

// The error texts name the element they are about; the paths are only built
// once something failed.
std::optional<RichRun> decodeRun(const QJsonObject &object, qsizetype paraIndex, qsizetype runIndex,
                                 QString *error)
{
    JsonFields fields(object, JsonFields::Wording::KeyIs);
    RichRun run;
    run.t = fields.string("t"_L1, Need::Required).value_or(QString());
    run.b = fields.boolean("b"_L1);
    run.i = fields.boolean("i"_L1);
    run.u = fields.boolean("u"_L1);
    run.s = fields.boolean("s"_L1);
    run.c = fields.integer("c"_L1);
    run.h = fields.integer("h"_L1);
    run.l = fields.string("l"_L1);
    run.a = fields.string("a"_L1);
    run.tb = cells(fields, "tb"_L1);
    run.f = fields.string("f"_L1);
    run.z = fields.number("z"_L1);
    run.tw = numbers(fields, "tw"_L1);
    if (fields.failed()) {
        *error = runPath(paraIndex, runIndex) + u": "_s + fields.error();
        return std::nullopt;
    }
    return run;
}

std::optional<RichPara> decodePara(const QJsonObject &object, qsizetype paraIndex, QString *error)
{
    JsonFields fields(object, JsonFields::Wording::KeyIs);
    RichPara para;
    if (const auto raw = fields.integer("k"_L1)) {
        if (const auto block = richBlockFromRaw(*raw))
            para.k = *block;
        else
            fields.fail(u"\"k\" %1 is not a block kind"_s.arg(*raw));
    }
    if (const auto raw = fields.integer("list"_L1)) {
        if (const auto list = richListFromRaw(*raw))
            para.list = *list;
        else
            fields.fail(u"\"list\" %1 is not a list kind"_s.arg(*raw));
    }
    para.done = fields.boolean("done"_L1).value_or(false);
    para.indent = fields.integer("indent"_L1).value_or(0);
    para.align = fields.integer("align"_L1).value_or(0);
    const auto runs = fields.array("runs"_L1);
    if (fields.failed()) {
        *error = JsonFields::elementPath("paras"_L1, paraIndex) + u": "_s + fields.error();
        return std::nullopt;
    }
    if (runs) {
        para.runs.reserve(runs->size());
        for (qsizetype index = 0; index < runs->size(); ++index) {
            const QJsonValue value = runs->at(index);
            if (!value.isObject()) {
                *error = runPath(paraIndex, index) + u": not an object"_s;
                return std::nullopt;
            }
            auto run = decodeRun(value.toObject(), paraIndex, index, error);
            if (!run)
                return std::nullopt;
            para.runs.append(std::move(*run));
        }
    }
    return para;
}

} // namespace

QJsonObject RichDoc::toJson() const
{
    QJsonArray array;
    for (const RichPara &para : paras)
        array.append(encodePara(para));
    QJsonObject object;
    object.insert("paras"_L1, array);
    return object;
}

namespace {

void writeRun(JsonWriter &writer, const RichRun &run)
{
    writer.beginObject();
    writer.optionalMember("a"_L1, run.a);
    writer.optionalMember("b"_L1, run.b);
    writer.optionalMember("c"_L1, run.c);
    writer.optionalMember("f"_L1, run.f);
    writer.optionalMember("h"_L1, run.h);
    writer.optionalMember("i"_L1, run.i);
    writer.optionalMember("l"_L1, run.l);
    writer.optionalMember("s"_L1, run.s);
    writer.key("t"_L1);
    writer.value(run.t);
    if (run.tb) {
        writer.key("tb"_L1);
        writer.beginArray();
        for (const QStringList &row : *run.tb) {
            writer.beginArray();
            for (const QString &cell : row)
                writer.value(cell);
            writer.endArray();
        }
        writer.endArray();
    }
    if (run.tw) {
        writer.key("tw"_L1);
        writer.beginArray();
        for (double width : *run.tw)
            writer.value(width);
        writer.endArray();
    }
    writer.optionalMember("u"_L1, run.u);
    writer.optionalMember("z"_L1, run.z);
    writer.endObject();
}

void writePara(JsonWriter &writer, const RichPara &para)
{
    writer.beginObject();
    if (para.align != 0) {
        writer.key("align"_L1);
        writer.value(para.align);
    }
    if (para.done) {
        writer.key("done"_L1);
        writer.value(true);
    }
    if (para.indent != 0) {
        writer.key("indent"_L1);
        writer.value(para.indent);
    }
    if (para.k != RichBlock::Body) {
        writer.key("k"_L1);
        writer.value(int(para.k));
    }
    if (para.list != RichList::None) {
        writer.key("list"_L1);
        writer.value(int(para.list));
    }
    if (!para.runs.isEmpty()) {
        writer.key("runs"_L1);
        writer.beginArray();
        for (const RichRun &run : para.runs)
            writeRun(writer, run);
        writer.endArray();
    }
    writer.endObject();
}

} // namespace

void RichDoc::writeJson(JsonWriter &writer) const
{
    writer.beginObject();
    writer.key("paras"_L1);
    writer.beginArray();
    for (const RichPara &para : paras)
        writePara(writer, para);
    writer.endArray();
    writer.endObject();
}

std::optional<RichDoc> RichDoc::fromJson(const QJsonObject &object, QString *error)
{
    QString message;
    const auto failed = [&](const QString &text) -> std::optional<RichDoc> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    JsonFields fields(object, JsonFields::Wording::KeyIs);
    const auto array = fields.array("paras"_L1, Need::Required);
    if (!array)
        return failed(fields.error());
    RichDoc doc;
    doc.paras.clear();
    doc.paras.reserve(array->size());
    for (qsizetype index = 0; index < array->size(); ++index) {
        const QJsonValue element = array->at(index);
        if (!element.isObject())
            return failed(JsonFields::elementPath("paras"_L1, index) + u": not an object"_s);
        auto para = decodePara(element.toObject(), index, &message);
        if (!para)
            return failed(message);
        doc.paras.append(std::move(*para));
    }
    return doc;
}

// ---------------------------------------------------------------------------
// Hashing

namespace {

template<typename T>
size_t hashOptional(const std::optional<T> &value, size_t seed)
{
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}

} // namespace

size_t qHash(const RichRun &run, size_t seed)
{
    seed = qHashMulti(seed, run.t);
    seed = hashOptional(run.b, seed);
    seed = hashOptional(run.i, seed);
    seed = hashOptional(run.u, seed);
    seed = hashOptional(run.s, seed);
    seed = hashOptional(run.c, seed);
    seed = hashOptional(run.h, seed);
    seed = hashOptional(run.l, seed);
    seed = hashOptional(run.a, seed);
    seed = hashOptional(run.tb, seed);
    seed = hashOptional(run.f, seed);
    seed = hashOptional(run.z, seed);
    return hashOptional(run.tw, seed);
}

size_t qHash(const RichPara &para, size_t seed)
{
    seed = qHashMulti(seed, int(para.k), int(para.list), para.done, para.indent, para.align);
    return qHashRange(para.runs.begin(), para.runs.end(), seed);
}

size_t qHash(const RichDoc &doc, size_t seed)
{
    return qHashRange(doc.paras.begin(), doc.paras.end(), seed);
}
