/*
 * Turns HTML, RTF or a filled QTextDocument into note paragraphs, and rewrites link targets for
 * opening. HTML is parsed by an OfflineDocument and then read block by block in fromDocument().
 * RTF is walked byte by byte in RtfReader: control words change the state of the current group,
 * and text() stamps that state on each character as a run. Both ways pass a paragraph's runs
 * through RichDoc::merged() when the paragraph is complete.
 */
#include "richtext/ForeignText.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <array>
#include <cctype>

using namespace Qt::Literals::StringLiterals;

namespace {

// A document that never fetches what its HTML refers to: style sheets,
// images and the like stay unloaded, whatever resource provider the program
// may have set for documents in general.
class OfflineDocument : public QTextDocument
{
public:
    OfflineDocument()
    {
        setResourceProvider([](const QUrl &) { return QVariant(); });
    }

protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

// The code is 1 for centred, 2 for right and 0 for everything else. Centring wins over other bits,
// and right combined with justify gives 0.
qint64 alignmentCode(Qt::Alignment alignment)
{
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        return 1;
    if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        return horizontal & Qt::AlignJustify ? 0 : 2;
    return 0;
}

RichRun foreignRun(const QString &text, const QTextCharFormat &format)
{
    RichRun run;
    // U+FFFC is the character a QTextDocument holds in place of an image or other object; it is no
    // word of the text.
    run.text = QString(text).remove(QChar(0xFFFC));
    if (format.fontWeight() >= QFont::DemiBold)
        run.setBold(true);
    if (format.fontItalic())
        run.setItalic(true);
    // Qt's HTML import underlines links by itself, so an underline on a link is not taken as
    // emphasis.
    const bool linked = format.isAnchor() && !format.anchorHref().isEmpty();
    if (format.fontUnderline() && !linked)
        run.setUnderline(true);
    if (format.fontStrikeOut())
        run.setStrike(true);
    if (linked)
        run.setLink(format.anchorHref());
    return run;
}

// Windows code page 1252 between 0x80 and 0x9F; the rest is Latin-1.
constexpr std::array<char16_t, 32> cp1252{
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Byte 0x93 gives index 0x13, or 19, in the table: U+201C, the opening double quote. Bytes that
// the code page leaves undefined become U+FFFD.
QChar fromCodePage(int byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(cp1252[byte - 0x80]);
    return QChar(byte);
}

// A reader of the RTF control words that carry words, emphasis, links and
// alignment. Groups it does not know as text (tables of fonts, colours and
// styles, pictures, document information) are skipped whole.
class RtfReader
{
public:
    explicit RtfReader(const QByteArray &data)
        : m_data(data)
    { }

    RichDoc read()
    {
        // The bottom state serves text outside every group, and closeGroup() never removes it, so
        // state() has an entry throughout the reading.
        m_stack.append(State{});
        while (m_at < m_data.size()) {
            const char ch = m_data.at(m_at++);
            if (ch == '{') {
                // A group starts as a copy of its parent and its changes end with it: in {\b a{\i
                // b}c} the b is bold and italic, the c only bold.
                m_stack.append(m_stack.last());
            } else if (ch == '}') {
                closeGroup();
            } else if (ch == '\\') {
                control();
            } else if (ch != '\r' && ch != '\n') {
                // Plain line breaks only wrap the RTF source and add no text; one after a
                // backslash is handled in symbol().
                text(QChar::fromLatin1(ch));
            }
        }
        // The last paragraph need not end in \par, so it is closed here. Where the data did end in
        // \par, this adds an empty paragraph, which is taken away again unless it is the only one.
        endParagraph();
        if (m_paras.size() > 1 && m_paras.last().runs.isEmpty())
            m_paras.removeLast();
        return RichDoc(m_paras);
    }

private:
    // What braces save and restore. The link and the alignment are kept in the reader instead:
    // closeGroup() ends the link, and the alignment lasts until another control word sets it.
    struct State
    {
        bool bold = false, italic = false, under = false, strike = false;
        bool skip = false;
        bool fieldInstruction = false;
        bool fieldResult = false;
        int unicodeSkip = 1;
    };

    State &state() { return m_stack.last(); }

    void closeGroup()
    {
        // Copied before the pop, to be compared with the parent. Nested groups inherit the field
        // flags, so only the outermost group carrying a flag ends the link or the instruction.
        const State closing = m_stack.last();
        if (m_stack.size() > 1)
            m_stack.removeLast();
        if (closing.fieldResult && !state().fieldResult)
            m_link.clear();
        if (closing.fieldInstruction && !state().fieldInstruction) {
            // HYPERLINK "address" (switches may follow the address).
            const qsizetype open = m_instruction.indexOf(u'"');
            // HYPERLINK "abc" has its quotes at 10 and 14, so three characters from 11 are taken.
            // With a quote missing, close is -1 and the test below fails.
            const qsizetype close = open >= 0 ? m_instruction.indexOf(u'"', open + 1) : -1;
            if (m_instruction.trimmed().startsWith("HYPERLINK"_L1) && close > open)
                m_pendingLink = m_instruction.mid(open + 1, close - open - 1);
            m_instruction.clear();
        }
    }

    // Starts just after the backslash. Letters form a word with an optional signed number; any
    // other character is a symbol by itself.
    void control()
    {
        if (m_at >= m_data.size())
            return;
        const char first = m_data.at(m_at);
        if (!std::isalpha(static_cast<unsigned char>(first))) {
            ++m_at;
            symbol(first);
            return;
        }
        QByteArray word;
        while (m_at < m_data.size() && std::isalpha(static_cast<unsigned char>(m_data.at(m_at))))
            word.append(m_data.at(m_at++));
        std::optional<int> parameter;
        const qsizetype numberStart = m_at;
        if (m_at < m_data.size() && m_data.at(m_at) == '-')
            ++m_at;
        while (m_at < m_data.size() && std::isdigit(static_cast<unsigned char>(m_data.at(m_at))))
            ++m_at;
        if (m_at > numberStart)
            parameter = m_data.mid(numberStart, m_at - numberStart).toInt();
        // One space only ends the control word and is not text: \b0 x gives the word b, the number
        // 0 and the text x.
        if (m_at < m_data.size() && m_data.at(m_at) == ' ')
            ++m_at;
        controlWord(word, parameter);
    }

    void symbol(char ch)
    {
        switch (ch) {
        case '\'': {
            bool ok = false;
            const int byte = m_data.mid(m_at, 2).toInt(&ok, 16);
            // The two digits are passed over even when they are not hexadecimal. In data cut short
            // this may step past the end, which the callers' tests of m_at take as the end.
            m_at += 2;
            if (ok)
                text(fromCodePage(byte));
            break;
        }
        case '\\':
        case '{':
        case '}':
            text(QChar::fromLatin1(ch));
            break;
        case '~':
            text(QChar(0x00A0));
            break;
        case '_':
            text(QChar(0x2011));
            break;
        case '*':
            // Returns without clearing the flag, which has to last until the next controlWord().
            m_ignorable = true;
            return;
        case '\n':
        case '\r':
            endParagraph();
            break;
        default:
            break;
        }
        m_ignorable = false;
    }

    void controlWord(const QByteArray &word, std::optional<int> parameter)
    {
        static const QList<QByteArray> skipped{"fonttbl",
                                               "colortbl",
                                               "stylesheet",
                                               "info",
                                               "pict",
                                               "object",
                                               "header",
                                               "footer",
                                               "headerl",
                                               "headerr",
                                               "footerl",
                                               "footerr",
                                               "themedata",
                                               "datastore",
                                               "latentstyles",
                                               "listtable",
                                               "listoverridetable",
                                               "rsidtbl",
                                               "generator",
                                               "xmlnstbl",
                                               "mmathPr",
                                               "colorschememapping",
                                               "filetbl",
                                               "revtbl",
                                               "pntext",
                                               "pntxta",
                                               "pntxtb",
                                               "listtext",
                                               "shppict",
                                               "nonshppict"};
        // Taken and cleared at once, so that the mark holds for a single control word.
        const bool ignorable = m_ignorable;
        m_ignorable = false;
        State &s = state();
        const bool on = !parameter || *parameter != 0;
        // Tested before the skipping below, because the instruction usually comes as {\*\fldinst
        // ...} and would otherwise be lost with its address.
        if (word == "fldinst") {
            s.fieldInstruction = true;
            return;
        }
        if (word == "fldrslt") {
            s.fieldResult = true;
            // The address found in the instruction group waits in m_pendingLink until the result
            // group, which holds the words to show, begins.
            m_link = m_pendingLink;
            m_pendingLink.clear();
            return;
        }
        if (skipped.contains(word) || (ignorable && !s.fieldInstruction)) {
            // Groups nested in this one copy the flag, so their text is dropped too, up to this
            // group's closing brace.
            s.skip = true;
            return;
        }
        // A table row becomes one paragraph, with a tab for each \cell.
        if (word == "par" || word == "row") {
            endParagraph();
        } else if (word == "line") {
            // The line separator breaks the line without ending the paragraph.
            text(QChar(0x2028));
        } else if (word == "tab" || word == "cell") {
            text(u'\t');
        } else if (word == "b") {
            s.bold = on;
        } else if (word == "i") {
            s.italic = on;
        } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw") {
            s.under = on;
        } else if (word == "ulnone") {
            s.under = false;
        } else if (word == "strike" || word == "striked") {
            s.strike = on;
        } else if (word == "plain") {
            s.bold = s.italic = s.under = s.strike = false;
        } else if (word == "pard") {
            m_align = 0;
        } else if (word == "qc") {
            m_align = 1;
        } else if (word == "qr") {
            m_align = 2;
        } else if (word == "ql" || word == "qj") {
            m_align = 0;
        } else if (word == "uc" && parameter) {
            s.unicodeSkip = std::max(0, *parameter);
        } else if (word == "u" && parameter) {
            text(QChar(char16_t(*parameter < 0 ? *parameter + 65536 : *parameter)));
            skipFallback(s.unicodeSkip);
        } else if (word == "emdash") {
            text(QChar(0x2014));
        } else if (word == "endash") {
            text(QChar(0x2013));
        } else if (word == "lquote") {
            text(QChar(0x2018));
        } else if (word == "rquote") {
            text(QChar(0x2019));
        } else if (word == "ldblquote") {
            text(QChar(0x201C));
        } else if (word == "rdblquote") {
            text(QChar(0x201D));
        } else if (word == "bullet") {
            text(QChar(0x2022));
        } else if (word == "bin" && parameter) {
            // Raw bytes follow, in which a brace or backslash means nothing; reading them as RTF
            // would upset the groups.
            m_at += std::max(0, *parameter);
        }
    }

    // The characters that stand in for a \u character in older readers.
    void skipFallback(int count)
    {
        while (count > 0 && m_at < m_data.size()) {
            const char ch = m_data.at(m_at);
            if (ch == '{' || ch == '}')
                return;
            if (ch == '\\') {
                if (m_at + 1 < m_data.size() && m_data.at(m_at + 1) == '\'')
                    m_at += 4;
                else
                    return;
            } else {
                ++m_at;
            }
            --count;
        }
    }

    void text(QChar ch)
    {
        const State &s = state();
        // Tested before skip, so the instruction's words are collected for closeGroup() and do not
        // reach the note.
        if (s.fieldInstruction) {
            m_instruction.append(ch);
            return;
        }
        if (s.skip)
            return;
        RichRun run;
        run.text = QString(ch);
        if (s.bold)
            run.setBold(true);
        if (s.italic)
            run.setItalic(true);
        // As in foreignRun(), a link's own underline is not kept.
        if (s.under && m_link.isEmpty())
            run.setUnderline(true);
        if (s.strike)
            run.setStrike(true);
        if (!m_link.isEmpty())
            run.setLink(m_link);
        m_runs.append(run);
    }

    void endParagraph()
    {
        RichPara para;
        // The alignment in force at the paragraph's end counts for all of it, and carries over to
        // the next one.
        para.setAlign(m_align);
        para.runs = RichDoc::merged(m_runs);
        m_runs.clear();
        // Added even without runs, so two \par in a row keep the blank line between them.
        m_paras.append(para);
    }

    // Held by reference: the bytes must outlive the reader.
    const QByteArray &m_data;
    qsizetype m_at = 0;
    QList<State> m_stack;
    bool m_ignorable = false;
    QString m_instruction;
    QString m_pendingLink;
    QString m_link;
    qint64 m_align = 0;
    QList<RichRun> m_runs;
    QList<RichPara> m_paras;
};

} // namespace

namespace ForeignText {

RichDoc fromDocument(const QTextDocument &document)
{
    QList<RichPara> paras;
    // An empty block still gives a paragraph, which keeps blank lines.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        RichPara para;
        para.setAlign(alignmentCode(block.blockFormat().alignment()));
        QList<RichRun> runs;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                runs.append(foreignRun(fragment.text(), fragment.charFormat()));
        }
        para.runs = RichDoc::merged(runs);
        paras.append(para);
    }
    return RichDoc(paras);
}

RichDoc fromHtml(const QString &html)
{
    OfflineDocument document;
    document.setHtml(html);
    return fromDocument(document);
}

std::optional<RichDoc> fromRtf(const QByteArray &rtf)
{
    // Only the opening is checked, with white space before it allowed; damage further on does not
    // make the result empty.
    if (!rtf.trimmed().startsWith("{\\rtf"))
        return std::nullopt;
    return RtfReader(rtf).read();
}

// "nota: 📁 Ricette" becomes "cartella:Ricette", and "nota: Spesa " becomes "nota:Spesa". Targets
// with another beginning are returned unchanged.
QString openTarget(const QString &target)
{
    if (!target.startsWith("nota:"_L1))
        return target;
    const auto trimmed = [](QString text) {
        qsizetype from = 0, to = text.size();
        while (from < to && (text.at(from) == u' ' || text.at(from) == u'\t'))
            ++from;
        while (to > from && (text.at(to - 1) == u' ' || text.at(to - 1) == u'\t'))
            --to;
        return text.mid(from, to - from);
    };
    const QString rest = trimmed(target.mid(5));
    const QString folder = QStringLiteral("\U0001F4C1");
    // The pictograph takes two UTF-16 units, so its length comes from size() rather than being
    // counted as one.
    if (rest.startsWith(folder))
        return QStringLiteral("cartella:") + trimmed(rest.mid(folder.size()));
    return QStringLiteral("nota:") + rest;
}

} // namespace ForeignText
