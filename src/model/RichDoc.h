#pragma once

#include "model/RareValues.h"
#include "model/RunText.h"

#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>

// The character that stands for a table or an attachment in a run's text.
inline const QString richAttachmentChar = QString(QChar(0xFFFC));

// A byte each, so that a paragraph's kind, list and check mark share one word.
enum class RichBlock : quint8 {
    Body = 0,
    Title = 1,
    Heading = 2,
    Subheading = 3,
    Mono = 4,
    Quote = 5
};
enum class RichList : quint8 { None = 0, Bullet = 1, Dash = 2, Number = 3, Check = 4 };

std::optional<RichBlock> richBlockFromRaw(int raw);
std::optional<RichList> richListFromRaw(int raw);
QString richBlockLabel(RichBlock block);
bool richBlockIsHeading(RichBlock block);
QList<RichBlock> allRichBlocks();

// Names of the colours that a run's text colour and highlight indices select.
namespace RichPalette {
QString textName(int index);
QString highlightName(int index);
} // namespace RichPalette

// A styled piece of a paragraph's text. Every style is optional: absent means
// "not set". The file stores each under a short key, named beside it. A
// library holds hundreds of thousands of runs and most set no style but bold
// or italic: the four flags share one byte, and the rarer styles live in one
// block, absent for a plain run and shared by copies until one is changed,
// so that a plain run is its text and a few bytes.
class RichRun
{
public:
    RunText text; // "t"; a table or an attachment is one U+FFFC

    std::optional<bool> bold() const { return flag(Bold); } // "b"
    std::optional<bool> italic() const { return flag(Italic); } // "i"
    std::optional<bool> underline() const { return flag(Underline); } // "u"
    std::optional<bool> strike() const { return flag(Strike); } // "s"
    void setBold(std::optional<bool> on) { setFlag(Bold, on); }
    void setItalic(std::optional<bool> on) { setFlag(Italic, on); }
    void setUnderline(std::optional<bool> on) { setFlag(Underline, on); }
    void setStrike(std::optional<bool> on) { setFlag(Strike, on); }

    // "c": index into the text colours
    const std::optional<qint64> &color() const { return m_rare.get().color; }
    // "h": index into the highlight colours
    const std::optional<qint64> &highlight() const { return m_rare.get().highlight; }
    // "l": "nota:" and a title, or an address
    const std::optional<QString> &link() const { return m_rare.get().link; }
    // "a": the attachment's id
    const std::optional<QString> &attachment() const { return m_rare.get().attachment; }
    // "tb": cells row by row, row 0 the header
    const std::optional<QList<QStringList>> &table() const { return m_rare.get().table; }
    // "f": a FontStyle raw value
    const std::optional<QString> &font() const { return m_rare.get().font; }
    // "z": size factor, absent means 1
    const std::optional<double> &size() const { return m_rare.get().size; }
    // "tw": column widths in points
    const std::optional<QList<double>> &tableWidths() const { return m_rare.get().tableWidths; }
    void setColor(std::optional<qint64> index) { m_rare.set(&Rare::color, std::move(index)); }
    void setHighlight(std::optional<qint64> index)
    {
        m_rare.set(&Rare::highlight, std::move(index));
    }
    void setLink(std::optional<QString> link) { m_rare.set(&Rare::link, std::move(link)); }
    void setAttachment(std::optional<QString> id) { m_rare.set(&Rare::attachment, std::move(id)); }
    void setTable(std::optional<QList<QStringList>> rows)
    {
        m_rare.set(&Rare::table, std::move(rows));
    }
    void setFont(std::optional<QString> font) { m_rare.set(&Rare::font, std::move(font)); }
    void setSize(std::optional<double> factor) { m_rare.set(&Rare::size, std::move(factor)); }
    void setTableWidths(std::optional<QList<double>> widths)
    {
        m_rare.set(&Rare::tableWidths, std::move(widths));
    }

    bool sameStyle(const RichRun &other) const;
    bool isObject() const { return attachment().has_value() || table().has_value(); }

    friend bool operator==(const RichRun &a, const RichRun &b)
    {
        return a.text == b.text && a.m_flags == b.m_flags && a.m_rare == b.m_rare;
    }

private:
    enum Flag : quint8 { Bold = 0, Italic = 2, Underline = 4, Strike = 6 };
    // Two bits a flag, at its shift: 0 not set, 1 false, 2 true.
    std::optional<bool> flag(Flag shift) const
    {
        const int bits = (m_flags >> shift) & 3;
        return bits ? std::optional<bool>(bits == 2) : std::nullopt;
    }
    void setFlag(Flag shift, std::optional<bool> on)
    {
        const int bits = on ? (*on ? 2 : 1) : 0;
        m_flags = quint8((m_flags & ~(3 << shift)) | (bits << shift));
    }

    struct Rare
    {
        std::optional<qint64> color;
        std::optional<qint64> highlight;
        std::optional<QString> link;
        std::optional<QString> attachment;
        std::optional<QList<QStringList>> table;
        std::optional<QString> font;
        std::optional<double> size;
        std::optional<QList<double>> tableWidths;

        bool operator==(const Rare &) const = default;
    };
    RareValues<Rare> m_rare;
    quint8 m_flags = 0;
};
Q_DECLARE_TYPEINFO(RichRun, Q_RELOCATABLE_TYPE);

// A paragraph. Its indent and alignment are small numbers, held in a few
// bits; a file may hold any integer there, which a paragraph keeps exactly,
// apart, to be written back as it was read.
class RichPara
{
public:
    qint64 indent() const { return m_wide ? m_wide->indent : m_indent; } // shown from 0 to 6
    // 0 natural, 1 centre, 2 right, 3 justified
    qint64 align() const { return m_wide ? m_wide->align : m_align; }
    void setIndent(qint64 indent) { setLayout(indent, align()); }
    void setAlign(qint64 align) { setLayout(indent(), align); }

    QString text() const;
    // The words a reader sees: those of its text, where a table or an
    // attachment parts words, and those of a table's cells.
    int words() const;

    friend bool operator==(const RichPara &a, const RichPara &b)
    {
        return a.block == b.block && a.list == b.list && a.done == b.done
               && a.indent() == b.indent() && a.align() == b.align() && a.runs == b.runs;
    }

    // The small fields come first, to share one word.
    RichBlock block = RichBlock::Body; // "k"
    RichList list = RichList::None;
    bool done = false;

private:
    struct Wide : QSharedData
    {
        qint64 indent = 0;
        qint64 align = 0;
    };
    void setLayout(qint64 indent, qint64 align);

    qint8 m_align = 0;
    qint16 m_indent = 0;
    QSharedDataPointer<Wide> m_wide; // only while a value does not fit above

public:
    QList<RichRun> runs;
};
Q_DECLARE_TYPEINFO(RichPara, Q_RELOCATABLE_TYPE);

// The paragraphs at either end of two versions of a text that hold the same
// runs. An edit leaves every paragraph it did not touch shared, which is
// found without reading it, so the text of the ones in between is all it
// may have changed.
//
// A maker of versions (the editor) may tell the ends of the latest version
// against the one before it, for as long as it holds both: of() then answers
// for that pair without reading the paragraphs. The ends told may count a
// paragraph that was rewritten with the same runs as changed.
struct SharedParagraphEnds
{
    qsizetype head = 0; // the first ones
    qsizetype tail = 0; // the last ones, apart from the first

    static SharedParagraphEnds of(const QList<RichPara> &before, const QList<RichPara> &now);
    // The ends a maker told for the pair: every paragraph there is the same
    // in the two versions, not only its runs.
    static std::optional<SharedParagraphEnds> told(const QList<RichPara> &before,
                                                   const QList<RichPara> &now);
    // Whether the two lists hold equal paragraphs, reading only those
    // between the told ends when there are some.
    static bool sameParagraphs(const QList<RichPara> &before, const QList<RichPara> &now);
    // The maker holds both lists, unchanged, until it forgets them.
    static void remember(const QList<RichPara> &before, const QList<RichPara> &now,
                         SharedParagraphEnds ends, const void *maker);
    static void forget(const void *maker);
};

struct RichHeading
{
    QString title;
    int level = 1;
    int location = 0; // UTF-16 offset of the paragraph in plain()

    bool operator==(const RichHeading &) const = default;
};

class JsonWriter;

struct RichDoc
{
    QList<RichPara> paras{RichPara{}};

    RichDoc() = default;
    // An empty list becomes one empty body paragraph.
    explicit RichDoc(const QList<RichPara> &paragraphs);
    // Reads Markdown; the result always has at least one paragraph.
    static RichDoc fromMarkdown(const QString &markdown);

    QString plain() const;
    // Calls visit(QStringView) with the pieces that make plain() in order,
    // the runs' texts with a line feed between two paragraphs, while it
    // returns true; returns whether it always did. A piece is valid during
    // its visit (a text held in Latin-1 is widened into a buffer of the
    // call's own).
    template<typename Visit>
    bool allPlainPieces(Visit &&visit) const
    {
        return allPlainPieces(paras.cbegin(), paras.cend(), visit);
    }
    // The same for the paragraphs [from, to).
    template<typename Iterator, typename Visit>
    static bool allPlainPieces(Iterator from, Iterator to, Visit &&visit)
    {
        QString scratch;
        for (Iterator para = from; para != to; ++para) {
            if (para != from && !visit(QStringView(u"\n")))
                return false;
            for (const RichRun &run : para->runs) {
                if (!run.text.readWide(scratch, visit))
                    return false;
            }
        }
        return true;
    }
    // Appends the plain text of the paragraphs [from, to) to text.
    template<typename Iterator>
    static void appendPlain(Iterator from, Iterator to, QString &text)
    {
        for (Iterator para = from; para != to; ++para) {
            if (para != from)
                text += u'\n';
            for (const RichRun &run : para->runs)
                run.text.appendTo(text);
        }
    }
    // Appends what a reader sees of the paragraphs [from, to) to text: their
    // plain text with a table's cells in place of its object character, each
    // cell on a line of its own, so that a search finds a word in a cell and
    // never a text that runs from one cell into the next.
    template<typename Iterator>
    static void appendShownText(Iterator from, Iterator to, QString &text)
    {
        for (Iterator para = from; para != to; ++para) {
            if (para != from)
                text += u'\n';
            for (const RichRun &run : para->runs) {
                if (!run.table()) {
                    run.text.appendTo(text);
                    continue;
                }
                for (const QStringList &row : *run.table()) {
                    for (const QString &cell : row)
                        text += u'\n' + cell;
                }
                text += u'\n';
            }
        }
    }
    // Whether a paragraph holds a table, whose cells the shown text adds.
    static bool holdsTable(const RichPara &para)
    {
        return std::any_of(para.runs.cbegin(), para.runs.cend(),
                           [](const RichRun &run) { return run.table().has_value(); });
    }
    // The same as plain(), without making it: whether plain() == text, and
    // plain()'s first length code units.
    bool plainEquals(QStringView text) const;
    QString plainStart(qsizetype length) const;
    // Whether plain() == other.plain(), reading only the paragraphs that
    // are not shared by the two.
    bool samePlain(const RichDoc &other) const;
    // The words a reader sees, paragraph by paragraph (RichPara::words()).
    int words() const;
    // The words of the document that fromMarkdown() reads from markdown,
    // counted without building it: the reader's marks are no words.
    static int wordsOfMarkdown(const QString &markdown);
    bool isEmpty() const;
    QList<RichHeading> headings() const;
    QStringList linkTitles() const;

    using AttachmentText = std::function<QString(const QString &reference)>;
    static QString defaultAttachmentText(const QString &reference);
    QString markdown(const AttachmentText &attachment = defaultAttachmentText) const;
    static QString markdownTable(const QList<QStringList> &rows);

    static QList<RichRun> merged(const QList<RichRun> &runs);
    static QList<RichRun> inlineRuns(const QString &line);

    // The JSON form, as the library file holds it under a note's "rich".
    QByteArray toJson() const;
    void writeJson(JsonWriter &writer) const;
    // Reads the JSON form as the library file's reader does: it fails as a
    // whole, and *error says why.
    static std::optional<RichDoc> fromJson(const QByteArray &json, QString *error = nullptr);

    bool operator==(const RichDoc &) const = default;
};

size_t qHash(const RichRun &run, size_t seed = 0);
size_t qHash(const RichPara &para, size_t seed = 0);
size_t qHash(const RichDoc &doc, size_t seed = 0);
