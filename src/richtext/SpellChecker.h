#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Continuous spell checking through Hunspell and the system's dictionaries
// ("/usr/share/hunspell", or the folder named by PLUMORA_HUNSPELL_DIR). The
// language follows the user's locale and falls back to English. Answers are
// remembered per word, so that a long note costs one look-up per distinct
// word.
class SpellChecker
{
public:
    // The checker for a locale name such as "it_IT"; nothing when no
    // dictionary of that language, nor an English one, is installed.
    static std::shared_ptr<SpellChecker> forLocale(const QString &localeName);
    // The dictionary a locale name is checked with: the exact one, else the
    // main one of the same language (it_IT for it_SM), else another of it,
    // else English; empty when none of these is installed.
    static QString dictionaryFor(const QString &localeName);
    // The checker of the user's locale, made once and shared; the first call
    // waits for its dictionary, which startLoadingShared() begins to read in
    // the background.
    static std::shared_ptr<SpellChecker> shared();
    static void startLoadingShared();

    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    // The dictionary in use, such as "it_IT".
    const QString &language() const { return m_language; }
    bool isCorrect(const QString &word);
    QStringList suggestions(const QString &word, int limit = 6) const;

    // The misspelt words of a paragraph, as (start, length) pairs; numbers,
    // single letters and words with digits are not checked. The word that
    // reaches the index leaveAt, when one does, is neither looked up nor
    // listed: it is being typed. *leftAlone then gives its place.
    QList<std::pair<int, int>>
    misspellings(const QString &text, std::optional<int> leaveAt = std::nullopt,
                 std::optional<std::pair<int, int>> *leftAlone = nullptr);

    // How many words were looked up in the dictionary so far.
    qsizetype lookedUp() const { return m_known.size(); }

private:
    struct Handle;
    SpellChecker(std::unique_ptr<Handle> handle, QString language);

    std::unique_ptr<Handle> m_handle;
    QString m_language;
    QHash<QString, bool> m_known;
};
