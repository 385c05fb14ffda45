#pragma once

#include "richtext/RichLayoutManager.h"

#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

class QTextDocument;
class Settings;

// Folded headings of one text: a folded title, heading or subheading hides
// the paragraphs below it up to the next heading of the same or a higher
// level. Folds follow the heading's title wherever it stands, and are
// remembered per note under "plumora.folds" in the settings.
class HeadingFolds
{
public:
    static inline const QString settingsKey = QStringLiteral("plumora.folds");

    HeadingFolds(QTextDocument &document, RichLayoutManager &layout);

    // Reads the folded titles of the note, unless they are already those of
    // that note; without settings or a key, folds live only in memory.
    void load(Settings *settings, const std::optional<QString> &key);
    bool any() const { return !m_titles.isEmpty(); }
    const QSet<QString> &titles() const { return m_titles; }
    // Hides the folded sections anew; true when the hidden ranges changed
    // (or when forced), so the view must be laid out again.
    bool compute(bool force);
    // Folds or unfolds the heading that starts at the index; true when it
    // did. Writes only this change into the stored folds, so that another
    // editor of the same note keeps its own.
    bool toggle(int head);
    // The heading whose hidden section holds the caret past its first
    // character, which must unfold.
    std::optional<int> headToReveal(int caret) const;
    // Where the caret goes when the heading at the index folds over it.
    std::optional<int> caretOutside(int caret, int head) const;

private:
    static QString titleOf(const QString &text);
    void store(const QString &title, bool folded);

    QTextDocument &m_document;
    RichLayoutManager &m_layout;
    QPointer<Settings> m_settings;
    std::optional<std::optional<QString>> m_loadedFor;
    QSet<QString> m_titles;
};
