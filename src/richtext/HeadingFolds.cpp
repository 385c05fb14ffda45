/*
 * Turns a set of folded heading titles into hidden text ranges and applies them to the blocks of
 * the document. Loading fills the set and toggling changes it, but the text follows only when
 * compute runs: toggle calls it, load leaves that to the caller. The caret queries read the ranges
 * compute last left in the layout manager.
 */
#include "richtext/HeadingFolds.h"

#include "platform/Settings.h"
#include "richtext/RichText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// A smaller number outranks a larger one; 0 marks a block that neither folds nor ends a section.
int levelOf(RichBlock block)
{
    switch (block) {
    case RichBlock::Title:
        return 1;
    case RichBlock::Heading:
        return 2;
    case RichBlock::Subheading:
        return 3;
    default:
        return 0;
    }
}

} // namespace

HeadingFolds::HeadingFolds(QTextDocument &document, RichLayoutManager &layout)
    : m_document(document)
    , m_layout(layout)
{ }

QString HeadingFolds::titleOf(const QString &text)
{
    QString title = text;
    // A line break inside a paragraph is a LineSeparator in the block's text. Lookups and stored
    // titles must share this form to match.
    title.replace(QChar::LineSeparator, u'\n');
    return title.trimmed();
}

void HeadingFolds::load(Settings *settings, const std::optional<QString> &key)
{
    m_settings = settings;
    // The outer optional is empty until the first load, the inner one when there is no key. A
    // repeated load keeps folds made in memory.
    if (m_loadedFor && *m_loadedFor == key)
        return;
    m_loadedFor = key;
    m_titles.clear();
    if (!settings || !key)
        return;
    const QJsonValue entry = settings->value(settingsKey).toObject().value(*key);
    for (const QJsonValue &title : entry.toArray()) {
        if (title.isString())
            m_titles.insert(title.toString());
    }
}

bool HeadingFolds::compute(bool force)
{
    QList<RichLayoutManager::Fold> folds;
    const int end = m_document.characterCount() - 1;
    if (!m_titles.isEmpty()) {
        QTextBlock block = m_document.begin();
        while (block.isValid()) {
            const int level = levelOf(RichText::para(block.blockFormat()).block);
            if (level == 0 || !m_titles.contains(titleOf(block.text()))) {
                block = block.next();
                continue;
            }
            // With a heading "A" at 0 (length 2), "xy" at 2 (length 3) and an equal heading at 5,
            // the fold is location 2, length 3, head 0.
            const int from = block.position() + block.length();
            QTextBlock next = block.next();
            while (next.isValid()) {
                const int nextLevel = levelOf(RichText::para(next.blockFormat()).block);
                if (nextLevel > 0 && nextLevel <= level)
                    break;
                next = next.next();
            }
            const int to = next.isValid() ? next.position() : end;
            // A heading in the last block has from one past end, so it gets no range.
            if (to > from)
                folds.append({from, to - from, block.position()});
            // Headings inside the hidden section are skipped, so ranges never overlap; their
            // titles stay in the set for when the outer one unfolds.
            block = next;
        }
    }
    const auto ranges = [](const QList<RichLayoutManager::Fold> &list) {
        QList<std::pair<int, int>> result;
        for (const auto &fold : list)
            result.append({fold.location, fold.length});
        return result;
    };
    const bool changed = ranges(folds) != ranges(m_layout.folded);
    m_layout.folded = folds;
    // A block is hidden when it starts inside a hidden range. Blocks that an
    // undo brings back start visible, so the walk runs even when the ranges
    // stayed where they were.
    bool shown = false;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        const int at = block.position();
        const bool hide = std::any_of(folds.begin(), folds.end(), [at](const auto &fold) {
            return at >= fold.location && at < fold.location + fold.length;
        });
        // Equal values mean the block is in the wrong state, whichever way it must change.
        if (block.isVisible() == hide) {
            block.setVisible(!hide);
            m_document.markContentsDirty(at, block.length());
            shown = true;
        }
    }
    return changed || force || shown;
}

bool HeadingFolds::toggle(int head)
{
    if (head < 0 || head >= m_document.characterCount() - 1)
        return false;
    const QString title = titleOf(m_document.findBlock(head).text());
    // An empty title would match every blank heading.
    if (title.isEmpty())
        return false;
    const bool folding = !m_titles.contains(title);
    if (folding)
        m_titles.insert(title);
    else
        m_titles.remove(title);
    store(title, folding);
    compute(true);
    return true;
}

void HeadingFolds::store(const QString &title, bool folded)
{
    if (!m_settings || !m_loadedFor || !*m_loadedFor)
        return;
    const QString key = **m_loadedFor;
    // If another editor stored A and B, folding C here writes A, B and C, even when m_titles lacks
    // B.
    QJsonObject all = m_settings->value(settingsKey).toObject();
    QSet<QString> stored;
    for (const QJsonValue &value : all.value(key).toArray()) {
        if (value.isString())
            stored.insert(value.toString());
    }
    if (folded)
        stored.insert(title);
    else
        stored.remove(title);
    if (stored.isEmpty()) {
        all.remove(key);
    } else {
        // A QSet has no fixed order; sorting writes equal sets alike.
        QStringList sorted(stored.begin(), stored.end());
        sorted.sort();
        all.insert(key, QJsonArray::fromStringList(sorted));
    }
    m_settings->setValue(settingsKey, all);
}

std::optional<int> HeadingFolds::headToReveal(int caret) const
{
    for (const auto &fold : m_layout.folded) {
        // For location 2, length 3, carets 3 and 4 reveal; 2 and 5 do not.
        if (fold.location < caret && caret < fold.location + fold.length)
            return fold.head;
    }
    return std::nullopt;
}

std::optional<int> HeadingFolds::caretOutside(int caret, int head) const
{
    for (const auto &fold : m_layout.folded) {
        if (caret >= fold.location && caret < fold.location + fold.length) {
            const QTextBlock block = m_document.findBlock(head);
            // The end of the heading's line, before its paragraph separator: position 0, length 2
            // gives 1.
            return std::max(block.position(), block.position() + block.length() - 1);
        }
    }
    return std::nullopt;
}
