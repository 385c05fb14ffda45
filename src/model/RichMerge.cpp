#include "model/RichMerge.h"

#include "model/Diff3.h"

#include <QHash>

namespace RichMerge {

namespace {

using Paras = QList<RichPara>;

// The words, spaces and signs of paragraphs, each with its style, and the
// paragraphs' own settings as marks between them; equal pieces share an id.
class Tokens
{
public:
    QList<int> of(const Paras &paras, qsizetype from, qsizetype to)
    {
        QList<int> ids;
        for (qsizetype index = from; index < to; ++index) {
            const RichPara &para = paras.at(index);
            RichPara settings = para;
            settings.runs.clear();
            ids.append(idOf(-1 - styleOf(m_paraStyles, settings), QString()));
            for (const RichRun &run : para.runs)
                addRun(run, ids);
        }
        return ids;
    }

    // The paragraphs the tokens spell; nothing when they do not begin with
    // a paragraph's settings.
    std::optional<Paras> paras(const QList<int> &ids) const
    {
        Paras built;
        int lastStyle = -1;
        for (const int id : ids) {
            const Token &token = m_tokens.at(id);
            if (token.style < 0) {
                built.append(m_paraStyles.at(-1 - token.style));
                lastStyle = -1;
                continue;
            }
            if (built.isEmpty())
                return std::nullopt;
            const RichRun &style = m_runStyles.at(token.style);
            QList<RichRun> &runs = built.last().runs;
            if (token.style == lastStyle && !style.isObject()) {
                runs.last().text += token.text;
            } else {
                runs.append(style);
                runs.last().text = token.text;
            }
            lastStyle = token.style;
        }
        return built;
    }

    bool startsWithin(int shorter, int longer) const
    {
        const Token &a = m_tokens.at(shorter);
        const Token &b = m_tokens.at(longer);
        return a.style >= 0 && a.style == b.style && !a.text.isEmpty() && b.text.startsWith(a.text);
    }

private:
    struct Token
    {
        int style = 0; // a run's style; below zero, a paragraph's settings
        QString text;

        bool operator==(const Token &) const = default;
    };
    friend size_t qHash(const Token &token, size_t seed = 0)
    {
        return qHashMulti(seed, token.style, token.text);
    }

    template<typename T>
    static int styleOf(QList<T> &styles, const T &style)
    {
        const qsizetype found = styles.indexOf(style);
        if (found >= 0)
            return int(found);
        styles.append(style);
        return int(styles.size() - 1);
    }

    int idOf(int style, const QString &text)
    {
        const Token token{style, text};
        const auto found = m_ids.constFind(token);
        if (found != m_ids.cend())
            return *found;
        m_tokens.append(token);
        return *m_ids.insert(token, int(m_tokens.size() - 1));
    }

    void addRun(const RichRun &run, QList<int> &ids)
    {
        if (run.isObject()) { // a table or an attachment: one piece, whole
            ids.append(idOf(styleOf(m_runStyles, run), run.text));
            return;
        }
        RichRun style = run;
        style.text.clear();
        const int styleID = styleOf(m_runStyles, style);
        const QString &text = run.text;
        const auto inWord = [&text](qsizetype at) {
            const QChar c = text.at(at);
            return c.isLetterOrNumber() || c.isMark() || c.isSurrogate();
        };
        for (qsizetype at = 0; at < text.size();) {
            qsizetype end = at + 1;
            if (inWord(at)) {
                while (end < text.size() && inWord(end))
                    ++end;
            }
            ids.append(idOf(styleID, text.mid(at, end - at)));
            at = end;
        }
    }

    QList<RichRun> m_runStyles;
    Paras m_paraStyles;
    QList<Token> m_tokens;
    QHash<Token, int> m_ids;
};

// Paragraphs both sides changed, merged word by word, with our words where
// both changed the same ones (a conflict); nothing when that cannot be
// worked out.
std::optional<Paras> mergeWords(const Paras &base, Diff3::Range inBase, const Paras &ours,
                                Diff3::Range inOurs, const Paras &theirs, Diff3::Range inTheirs,
                                bool *conflict)
{
    Tokens tokens;
    const QList<int> baseIDs = tokens.of(base, inBase.from, inBase.to);
    const QList<int> ourIDs = tokens.of(ours, inOurs.from, inOurs.to);
    const QList<int> theirIDs = tokens.of(theirs, inTheirs.from, inTheirs.to);
    const std::optional<QList<Diff3::Piece>> pieces =
            Diff3::merge(baseIDs, ourIDs, theirIDs, [&tokens](int shorter, int longer) {
                return tokens.startsWithin(shorter, longer);
            });
    if (!pieces)
        return std::nullopt;
    QList<int> merged;
    for (const Diff3::Piece &piece : *pieces) {
        if (piece.conflict) {
            *conflict = true;
            merged.append(ourIDs.mid(piece.ours.from, piece.ours.size()));
            continue;
        }
        const QList<int> &from = piece.source == Diff3::Source::Base   ? baseIDs
                                 : piece.source == Diff3::Source::Ours ? ourIDs
                                                                       : theirIDs;
        merged.append(from.mid(piece.range.from, piece.range.size()));
    }
    return tokens.paras(merged);
}

Paras linesOf(const QString &text)
{
    Paras paras;
    for (const QString &line : text.split(u'\n')) {
        RichPara para;
        if (!line.isEmpty()) {
            RichRun run;
            run.text = line;
            para.runs.append(run);
        }
        paras.append(para);
    }
    return paras;
}

QString textOf(const Paras &paras)
{
    QStringList lines;
    lines.reserve(paras.size());
    for (const RichPara &para : paras)
        lines.append(para.text());
    return lines.join(u'\n');
}

Paras merged(const Paras &base, const Paras &ours, const Paras &theirs, bool *conflict)
{
    QHash<RichPara, int> ids;
    const auto idsOf = [&ids](const Paras &paras) {
        QList<int> result;
        result.reserve(paras.size());
        for (const RichPara &para : paras) {
            auto found = ids.constFind(para);
            if (found == ids.cend())
                found = ids.insert(para, int(ids.size()));
            result.append(*found);
        }
        return result;
    };
    const QList<int> baseIDs = idsOf(base);
    const std::optional<QList<Diff3::Piece>> pieces =
            Diff3::merge(baseIDs, idsOf(ours), idsOf(theirs));
    if (!pieces) {
        *conflict = true;
        return ours;
    }
    Paras result;
    for (const Diff3::Piece &piece : *pieces) {
        if (!piece.conflict) {
            const Paras &from = piece.source == Diff3::Source::Base   ? base
                                : piece.source == Diff3::Source::Ours ? ours
                                                                      : theirs;
            result.append(from.mid(piece.range.from, piece.range.size()));
        } else if (const std::optional<Paras> words = mergeWords(base, piece.base, ours, piece.ours,
                                                                 theirs, piece.theirs, conflict)) {
            result.append(*words);
        } else {
            *conflict = true;
            result.append(ours.mid(piece.ours.from, piece.ours.size()));
        }
    }
    return result;
}

// Whether every word of part is in whole, in order.
bool holdsAll(const Paras &whole, const Paras &part)
{
    Tokens tokens;
    const QList<int> partIDs = tokens.of(part, 0, part.size());
    return Diff3::isSubsequence(partIDs, tokens.of(whole, 0, whole.size()));
}

std::optional<Paras> oneHoldingTheOther(const Paras &ours, const Paras &theirs)
{
    if (holdsAll(ours, theirs))
        return ours;
    if (holdsAll(theirs, ours))
        return theirs;
    return std::nullopt;
}

} // namespace

DocResult doc(const RichDoc &base, const RichDoc &ours, const RichDoc &theirs)
{
    if (ours == theirs || theirs == base)
        return {ours, false};
    if (ours == base)
        return {theirs, false};
    DocResult result;
    result.doc = RichDoc(merged(base.paras, ours.paras, theirs.paras, &result.conflict));
    return result;
}

DocResult withoutBase(const RichDoc &ours, const RichDoc &theirs)
{
    if (ours == theirs)
        return {ours, false};
    if (const std::optional<Paras> holding = oneHoldingTheOther(ours.paras, theirs.paras))
        return {RichDoc(*holding), false};
    return {ours, true};
}

TextResult text(const QString &base, const QString &ours, const QString &theirs)
{
    if (ours == theirs || theirs == base)
        return {ours, false};
    if (ours == base)
        return {theirs, false};
    TextResult result;
    result.text = textOf(merged(linesOf(base), linesOf(ours), linesOf(theirs), &result.conflict));
    return result;
}

TextResult textWithoutBase(const QString &ours, const QString &theirs)
{
    if (ours == theirs)
        return {ours, false};
    if (const std::optional<Paras> holding = oneHoldingTheOther(linesOf(ours), linesOf(theirs)))
        return {textOf(*holding), false};
    return {ours, true};
}

} // namespace RichMerge
