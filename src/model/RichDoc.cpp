#include "model/RichDoc.h"

#include "model/JsonWriter.h"
#include "model/LibraryReader.h"
#include "model/RawValues.h"
#include "model/UnicodeText.h"

#include <QCoreApplication>
#include <QHashFunctions>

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

QByteArray RichDoc::toJson() const
{
    JsonWriter writer;
    writeJson(writer);
    return writer.take();
}

std::optional<RichDoc> RichDoc::fromJson(const QByteArray &json, QString *error)
{
    return LibraryReader::richDoc(json, error);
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
