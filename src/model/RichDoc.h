#pragma once

#include "model/SharedOptional.h"

#include <QList>
#include <QString>
#include <QStringList>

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
// or italic: the rarer ones are each held behind one pointer (SharedOptional),
// so a plain run stays small.
struct RichRun
{
    QString text; // "t"; a table or an attachment is one U+FFFC
    std::optional<bool> bold; // "b"
    std::optional<bool> italic; // "i"
    std::optional<bool> underline; // "u"
    std::optional<bool> strike; // "s"
    SharedOptional<qint64> color; // "c": index into the text colours
    SharedOptional<qint64> highlight; // "h": index into the highlight colours
    SharedOptional<QString> link; // "l": "nota:" and a title, or an address
    SharedOptional<QString> attachment; // "a": the attachment's id
    SharedOptional<QList<QStringList>> table; // "tb": cells row by row, row 0 the header
    SharedOptional<QString> font; // "f": a FontStyle raw value
    SharedOptional<double> size; // "z": size factor, absent means 1
    SharedOptional<QList<double>> tableWidths; // "tw": column widths in points

    bool sameStyle(const RichRun &other) const;
    bool isObject() const { return attachment.has_value() || table.has_value(); }

    bool operator==(const RichRun &) const = default;
};
Q_DECLARE_TYPEINFO(RichRun, Q_RELOCATABLE_TYPE);

struct RichPara
{
    RichBlock block = RichBlock::Body; // "k"
    RichList list = RichList::None;
    bool done = false;
    qint64 indent = 0; // shown from 0 to 6
    qint64 align = 0; // 0 natural, 1 centre, 2 right, 3 justified
    QList<RichRun> runs;

    QString text() const;
    // The words a reader sees: those of its text, where a table or an
    // attachment parts words, and those of a table's cells.
    int words() const;

    bool operator==(const RichPara &) const = default;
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
    // returns true; returns whether it always did.
    template<typename Visit>
    bool allPlainPieces(Visit &&visit) const
    {
        return allPlainPieces(paras.cbegin(), paras.cend(), visit);
    }
    // The same for the paragraphs [from, to).
    template<typename Iterator, typename Visit>
    static bool allPlainPieces(Iterator from, Iterator to, Visit &&visit)
    {
        for (Iterator para = from; para != to; ++para) {
            if (para != from && !visit(QStringView(u"\n")))
                return false;
            for (const RichRun &run : para->runs) {
                if (!visit(QStringView(run.text)))
                    return false;
            }
        }
        return true;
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
