#include "model/RichDoc.h"

#include "model/JsonWriter.h"
#include "model/LibraryReader.h"
#include "model/LinkTitleTally.h"
#include "model/Models.h"
#include "model/RawValues.h"
#include "model/UnicodeText.h"

#include <QCoreApplication>
#include <QHashFunctions>

#include <algorithm>
#include <mutex>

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

// A plain run is its text (its bytes and which form they take), a pointer
// and a byte of flags; a paragraph its list of runs and one word more,
// besides a pointer.
static_assert(sizeof(void *) != 8 || sizeof(RichRun) == 48);
static_assert(sizeof(void *) != 8 || sizeof(RichPara) == 40);

bool RichRun::sameStyle(const RichRun &other) const
{
    return bold().value_or(false) == other.bold().value_or(false)
           && italic().value_or(false) == other.italic().value_or(false)
           && underline().value_or(false) == other.underline().value_or(false)
           && strike().value_or(false) == other.strike().value_or(false) && color() == other.color()
           && highlight() == other.highlight() && link() == other.link() && font() == other.font()
           && size() == other.size() && !isObject() && !other.isObject();
}

void RichPara::setLayout(qint64 indent, qint64 align)
{
    const bool small = indent == qint16(indent) && align == qint8(align);
    if (small) {
        m_wide.reset();
        m_indent = qint16(indent);
        m_align = qint8(align);
        return;
    }
    if (!m_wide)
        m_wide = new Wide;
    m_wide->indent = indent;
    m_wide->align = align;
    m_indent = 0;
    m_align = 0;
}

QString RichPara::text() const
{
    QString text;
    for (const RichRun &run : runs)
        run.text.appendTo(text);
    return text;
}

int RichPara::words() const
{
    // A word may go on from one run into the next.
    int count = 0;
    bool inWord = false;
    QString wide;
    for (const RichRun &run : runs) {
        count += run.text.readWide(
                wide, [&inWord](QStringView text) { return Note::wordsIn(text, inWord); });
    }
    for (const RichRun &run : runs) {
        if (!run.table())
            continue;
        for (const QStringList &row : *run.table()) {
            for (const QString &cell : row)
                count += Note::wordsIn(cell);
        }
    }
    return count;
}

RichDoc::RichDoc(const QList<RichPara> &paragraphs)
    : paras(paragraphs)
{
    if (paras.isEmpty())
        paras.append(RichPara{});
}

QString RichDoc::plain() const
{
    // Built in one piece: a long note is stored with its plain text on every
    // keystroke.
    qsizetype length = std::max<qsizetype>(paras.size() - 1, 0);
    for (const RichPara &para : paras) {
        for (const RichRun &run : para.runs)
            length += run.text.size();
    }
    QString text;
    text.reserve(length);
    appendPlain(paras.cbegin(), paras.cend(), text);
    return text;
}

bool RichDoc::plainEquals(QStringView text) const
{
    qsizetype at = 0;
    const bool prefix = allPlainPieces([&](QStringView piece) {
        if (piece.size() > text.size() - at || text.sliced(at, piece.size()) != piece)
            return false;
        at += piece.size();
        return true;
    });
    return prefix && at == text.size();
}

QString RichDoc::plainStart(qsizetype length) const
{
    QString text;
    allPlainPieces([&](QStringView piece) {
        text += piece.first(std::min(piece.size(), length - text.size()));
        return text.size() < length;
    });
    return text;
}

bool RichDoc::samePlain(const RichDoc &other) const
{
    const SharedParagraphEnds ends = SharedParagraphEnds::of(paras, other.paras);
    const qsizetype shared = ends.head + ends.tail;
    const qsizetype mine = paras.size() - shared;
    const qsizetype theirs = other.paras.size() - shared;
    // Paragraphs more, besides the same ones, are a line feed more each.
    if (mine == 0 || theirs == 0)
        return mine == theirs;
    // Around the paragraphs between, the texts are the same.
    const auto between = [&](const QList<RichPara> &list, qsizetype count) {
        return RichDoc(list.sliced(ends.head, count)).plain();
    };
    return between(paras, mine) == between(other.paras, theirs);
}

int RichDoc::words() const
{
    int count = 0;
    for (const RichPara &para : paras)
        count += para.words();
    return count;
}

bool RichDoc::isEmpty() const
{
    for (const RichPara &para : paras) {
        for (const RichRun &run : para.runs) {
            if (!run.text.isEmpty())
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
        switch (para.block) {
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
    // A long document is most likely the one being edited, asked again after
    // each keystroke: its titles are kept paragraph by paragraph.
    constexpr qsizetype keptFrom = 64;
    if (paras.size() >= keptFrom) {
        thread_local LinkTitleTally kept;
        return kept.titles(paras);
    }
    QStringList titles;
    for (const RichPara &para : paras)
        LinkTitleTally::appendTitles(para, titles);
    return titles;
}

QList<RichRun> RichDoc::merged(const QList<RichRun> &runs)
{
    QList<RichRun> result;
    for (const RichRun &run : runs) {
        if (run.text.isEmpty())
            continue;
        if (!result.isEmpty() && result.last().sameStyle(run))
            result.last().text += run.text;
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
    writer.optionalMember("a"_L1, run.attachment());
    writer.optionalMember("b"_L1, run.bold());
    writer.optionalMember("c"_L1, run.color());
    writer.optionalMember("f"_L1, run.font());
    writer.optionalMember("h"_L1, run.highlight());
    writer.optionalMember("i"_L1, run.italic());
    writer.optionalMember("l"_L1, run.link());
    writer.optionalMember("s"_L1, run.strike());
    writer.key("t"_L1);
    writer.value(run.text.toString());
    if (const auto &table = run.table()) {
        writer.key("tb"_L1);
        writer.beginArray();
        for (const QStringList &row : *table) {
            writer.beginArray();
            for (const QString &cell : row)
                writer.value(cell);
            writer.endArray();
        }
        writer.endArray();
    }
    if (const auto &widths = run.tableWidths()) {
        writer.key("tw"_L1);
        writer.beginArray();
        for (double width : *widths)
            writer.value(width);
        writer.endArray();
    }
    writer.optionalMember("u"_L1, run.underline());
    writer.optionalMember("z"_L1, run.size());
    writer.endObject();
}

void writePara(JsonWriter &writer, const RichPara &para)
{
    writer.beginObject();
    if (para.align() != 0) {
        writer.key("align"_L1);
        writer.value(para.align());
    }
    if (para.done) {
        writer.key("done"_L1);
        writer.value(true);
    }
    if (para.indent() != 0) {
        writer.key("indent"_L1);
        writer.value(para.indent());
    }
    if (para.block != RichBlock::Body) {
        writer.key("k"_L1);
        writer.value(int(para.block));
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

template<typename Optional>
size_t hashOptional(const Optional &value, size_t seed)
{
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}

} // namespace

namespace {

// The pairs of versions whose ends their makers told, one per maker.
struct ToldEnds
{
    const void *maker = nullptr;
    const RichPara *before = nullptr;
    qsizetype beforeSize = 0;
    const RichPara *now = nullptr;
    qsizetype nowSize = 0;
    SharedParagraphEnds ends;
};

struct ToldEndsRegistry
{
    std::mutex mutex;
    QList<ToldEnds> told;
};

ToldEndsRegistry &toldEnds()
{
    static ToldEndsRegistry registry;
    return registry;
}

} // namespace

void SharedParagraphEnds::remember(const QList<RichPara> &before, const QList<RichPara> &now,
                                   SharedParagraphEnds ends, const void *maker)
{
    ToldEndsRegistry &registry = toldEnds();
    const std::lock_guard lock(registry.mutex);
    registry.told.removeIf([maker](const ToldEnds &told) { return told.maker == maker; });
    registry.told.append(
            {maker, before.constData(), before.size(), now.constData(), now.size(), ends});
}

void SharedParagraphEnds::forget(const void *maker)
{
    ToldEndsRegistry &registry = toldEnds();
    const std::lock_guard lock(registry.mutex);
    registry.told.removeIf([maker](const ToldEnds &told) { return told.maker == maker; });
}

std::optional<SharedParagraphEnds> SharedParagraphEnds::told(const QList<RichPara> &before,
                                                             const QList<RichPara> &now)
{
    ToldEndsRegistry &registry = toldEnds();
    const std::lock_guard lock(registry.mutex);
    for (const ToldEnds &told : std::as_const(registry.told)) {
        if (told.before == before.constData() && told.beforeSize == before.size()
            && told.now == now.constData() && told.nowSize == now.size())
            return told.ends;
    }
    return std::nullopt;
}

bool SharedParagraphEnds::sameParagraphs(const QList<RichPara> &before, const QList<RichPara> &now)
{
    if (before.size() != now.size())
        return false;
    const std::optional<SharedParagraphEnds> ends = told(before, now);
    if (!ends)
        return before == now;
    return std::equal(before.cbegin() + ends->head, before.cend() - ends->tail,
                      now.cbegin() + ends->head);
}

SharedParagraphEnds SharedParagraphEnds::of(const QList<RichPara> &before,
                                            const QList<RichPara> &now)
{
    if (const std::optional<SharedParagraphEnds> ends = told(before, now))
        return *ends;
    // One list held twice: a list written into is never shared.
    if (before.constData() == now.constData() && before.size() == now.size())
        return {before.size(), 0};
    // Runs both sides hold are the same without reading them; others are
    // read, as after a note's text was read afresh from an editor, where
    // every paragraph is a copy of its own.
    const auto sameRuns = [](const RichPara &a, const RichPara &b) {
        return a.runs == b.runs;
    };
    const qsizetype shorter = std::min(before.size(), now.size());
    SharedParagraphEnds ends;
    while (ends.head < shorter && sameRuns(before.at(ends.head), now.at(ends.head)))
        ++ends.head;
    while (ends.tail < shorter - ends.head
           && sameRuns(before.at(before.size() - 1 - ends.tail),
                       now.at(now.size() - 1 - ends.tail)))
        ++ends.tail;
    return ends;
}

size_t qHash(const RichRun &run, size_t seed)
{
    seed = qHashMulti(seed, run.text);
    seed = hashOptional(run.bold(), seed);
    seed = hashOptional(run.italic(), seed);
    seed = hashOptional(run.underline(), seed);
    seed = hashOptional(run.strike(), seed);
    seed = hashOptional(run.color(), seed);
    seed = hashOptional(run.highlight(), seed);
    seed = hashOptional(run.link(), seed);
    seed = hashOptional(run.attachment(), seed);
    seed = hashOptional(run.table(), seed);
    seed = hashOptional(run.font(), seed);
    seed = hashOptional(run.size(), seed);
    return hashOptional(run.tableWidths(), seed);
}

size_t qHash(const RichPara &para, size_t seed)
{
    seed = qHashMulti(seed, int(para.block), int(para.list), para.done, para.indent(),
                      para.align());
    return qHashRange(para.runs.begin(), para.runs.end(), seed);
}

size_t qHash(const RichDoc &doc, size_t seed)
{
    return qHashRange(doc.paras.begin(), doc.paras.end(), seed);
}
