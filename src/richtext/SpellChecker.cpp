/*
 * Finds misspelt words in a text with Hunspell, which is loaded at run time instead of being
 * linked. A locale name is first matched to a pair of dictionary files, and a checker is then
 * built around the opened dictionary; when any of this fails the caller gets a null pointer. The
 * shared checker is read once on a thread of its own, and asking for it waits until that is
 * finished. Texts are cut into words at Unicode boundaries, and each verdict is remembered by
 * word, so Hunspell is asked about a spelling once per checker.
 */
#include "richtext/SpellChecker.h"

#include "platform/LateLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextBoundaryFinder>

#include <future>

#include <hunspell/hunspell.h>

namespace {

// Hunspell, loaded with the first dictionary (on the thread that reads it)
// rather than before the program starts.
struct HunspellLibrary
{
    decltype(&Hunspell_create) create = nullptr;
    decltype(&Hunspell_destroy) destroy = nullptr;
    decltype(&Hunspell_spell) spell = nullptr;
    decltype(&Hunspell_suggest) suggest = nullptr;
    decltype(&Hunspell_free_list) freeList = nullptr;

    // Nothing when the library or one of its functions is missing.
    static const HunspellLibrary *load()
    {
        return LateLibrary::functions<HunspellLibrary>(
                QStringLiteral(PLUMORA_HUNSPELL_LIBRARY),
                [](LateLibrary &library, HunspellLibrary &functions) {
                    // The field types only fix the signatures; the strings decide which function
                    // is found, so the two must be changed together. The chain stops at the first
                    // function that is missing.
                    return library.resolve(functions.create, "Hunspell_create")
                           && library.resolve(functions.destroy, "Hunspell_destroy")
                           && library.resolve(functions.spell, "Hunspell_spell")
                           && library.resolve(functions.suggest, "Hunspell_suggest")
                           && library.resolve(functions.freeList, "Hunspell_free_list");
                });
    }
};

} // namespace

// Owns the open dictionary but only borrows the function table. `library` has to be set before
// `hunspell`, because the destructor frees the dictionary through it.
struct SpellChecker::Handle
{
    const HunspellLibrary *library = nullptr;
    Hunhandle *hunspell = nullptr;
    ~Handle()
    {
        if (hunspell)
            library->destroy(hunspell);
    }
};

namespace {

QString dictionaryFolder()
{
    const QString given = qEnvironmentVariable("PLUMORA_HUNSPELL_DIR");
    return given.isEmpty() ? QStringLiteral("/usr/share/hunspell") : given;
}

// Keeps out what a dictionary can't judge: single characters, anything with a digit or one of _ @
// /, and strings without a letter. "B2" and "--" are both skipped.
bool checkable(const QString &word)
{
    if (word.size() < 2)
        return false;
    bool letter = false;
    for (const QChar ch : word) {
        if (ch.isDigit() || ch == u'_' || ch == u'@' || ch == u'/')
            return false;
        letter = letter || ch.isLetter();
    }
    return letter;
}

} // namespace

SpellChecker::SpellChecker(std::unique_ptr<Handle> handle, QString language)
    : m_handle(std::move(handle))
    , m_language(std::move(language))
{ }

// Defined here because deleting the handle needs the complete Handle type.
SpellChecker::~SpellChecker() = default;

// Goes from the exact locale to looser matches, and each candidate needs both its .dic and its
// .aff file. With "en_GB" not installed it tries "en_EN", then the first complete en_* by name, so
// en_AU comes before en_US. Empty when not even en_US is there.
QString SpellChecker::dictionaryFor(const QString &localeName)
{
    const QDir folder(dictionaryFolder());
    const auto has = [&folder](const QString &name) {
        return QFileInfo::exists(folder.filePath(name + QStringLiteral(".dic")))
               && QFileInfo::exists(folder.filePath(name + QStringLiteral(".aff")));
    };
    // Drops encoding and modifier: "de_DE.UTF-8" and "de_DE@euro" both become "de_DE".
    QString name = localeName.section(u'.', 0, 0).section(u'@', 0, 0);
    if (!name.isEmpty() && has(name))
        return name;
    const QString language = name.section(u'_', 0, 0);
    if (!language.isEmpty() && has(language + u'_' + language.toUpper()))
        return language + u'_' + language.toUpper();
    if (!language.isEmpty()) {
        const QStringList candidates =
                folder.entryList({language + QStringLiteral("_*.dic")}, QDir::Files, QDir::Name);
        for (const QString &candidate : candidates) {
            const QString base = candidate.chopped(4);
            if (has(base))
                return base;
        }
    }
    return has(QStringLiteral("en_US")) ? QStringLiteral("en_US") : QString();
}

std::shared_ptr<SpellChecker> SpellChecker::forLocale(const QString &localeName)
{
    const QString name = dictionaryFor(localeName);
    if (name.isEmpty())
        return nullptr;
    const HunspellLibrary *library = HunspellLibrary::load();
    if (!library)
        return nullptr;
    const QDir folder(dictionaryFolder());
    auto handle = std::make_unique<Handle>();
    handle->library = library;
    // The affix file goes first, then the word list. The encoded paths are temporaries that live
    // until the call returns.
    handle->hunspell = library->create(
            QFile::encodeName(folder.filePath(name + QStringLiteral(".aff"))).constData(),
            QFile::encodeName(folder.filePath(name + QStringLiteral(".dic"))).constData());
    if (!handle->hunspell)
        return nullptr;
    return std::shared_ptr<SpellChecker>(new SpellChecker(std::move(handle), name));
}

namespace {

// The user's checker, read from its dictionary once on a thread of its own:
// a dictionary takes long enough to read to be felt in the window.
const std::shared_future<std::shared_ptr<SpellChecker>> &sharedLoad()
{
    // The locale is read on the calling thread, before the worker starts. The explicit async
    // policy matters: a deferred task would run only inside get(), in the thread that waits.
    static const std::shared_future<std::shared_ptr<SpellChecker>> load =
            std::async(std::launch::async, [name = QLocale::system().name()] {
                return SpellChecker::forLocale(name);
            }).share();
    return load;
}

} // namespace

void SpellChecker::startLoadingShared()
{
    sharedLoad();
}

// Blocks until the dictionary is read, and starts the reading itself if nobody has. A null result
// is kept too, so a failed load is not tried again.
std::shared_ptr<SpellChecker> SpellChecker::shared()
{
    // Kept once read: every note shown and every edit asks for it.
    static const std::shared_ptr<SpellChecker> checker = sharedLoad().get();
    return checker;
}

// Writes to `m_known` without taking a lock, so calls on one checker must not overlap. The verdict
// is stored under the word as written, typographic apostrophe included.
bool SpellChecker::isCorrect(const QString &word)
{
    const auto known = m_known.constFind(word);
    if (known != m_known.constEnd())
        return *known;
    bool correct = m_handle->library->spell(m_handle->hunspell, word.toUtf8().constData()) != 0;
    // A word written with a typographic apostrophe is looked up with the
    // plain one too, which is how the dictionaries list elisions.
    if (!correct && word.contains(QChar(0x2019))) {
        QString plain = word;
        plain.replace(QChar(0x2019), u'\'');
        correct = m_handle->library->spell(m_handle->hunspell, plain.toUtf8().constData()) != 0;
    }
    m_known.insert(word, correct);
    return correct;
}

QStringList SpellChecker::suggestions(const QString &word, int limit) const
{
    char **list = nullptr;
    const int count =
            m_handle->library->suggest(m_handle->hunspell, &list, word.toUtf8().constData());
    QStringList result;
    for (int i = 0; i < count && result.size() < limit; ++i)
        result.append(QString::fromUtf8(list[i]));
    // Hunspell allocated the list, so it gets back the full count, even when `limit` ended the
    // copying early.
    if (list)
        m_handle->library->freeList(m_handle->hunspell, &list, count);
    return result;
}

// Returns start and length pairs in UTF-16 units, in text order. `leftAlone` is written only when
// a word is passed over, so the caller has to clear it beforehand.
QList<std::pair<int, int>> SpellChecker::misspellings(const QString &text,
                                                      std::optional<int> leaveAt,
                                                      std::optional<std::pair<int, int>> *leftAlone)
{
    QList<std::pair<int, int>> result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype start = 0;
    while (start >= 0 && start < text.size()) {
        const qsizetype end = finder.toNextBoundary();
        if (end < 0)
            break;
        // Only a boundary that closes a word counts; stretches of spaces and punctuation just move
        // `start` on.
        if (finder.boundaryReasons() & QTextBoundaryFinder::EndOfItem) {
            const QString word = text.mid(start, end - start);
            // Both ends count as touching: a word from 4 to 9 is left alone for positions 4 and 9
            // alike.
            if (leaveAt && *leaveAt >= start && *leaveAt <= end && checkable(word)) {
                if (leftAlone)
                    *leftAlone = std::pair(int(start), int(word.size()));
            } else if (checkable(word) && !isCorrect(word)) {
                // An elision ("dell'anno") may be listed as its two parts.
                const qsizetype apostrophe =
                        std::max(word.indexOf(u'\''), word.indexOf(QChar(0x2019)));
                // For "dell'anno" at 10 the apostrophe is at 4, giving "dell'" as (10, 5) and
                // "anno" as (15, 4). Only the wrong parts are reported, none if both are known.
                // With an apostrophe at either edge the word is reported whole.
                if (apostrophe > 0 && apostrophe < word.size() - 1) {
                    const QString head = word.left(apostrophe + 1), tail = word.mid(apostrophe + 1);
                    if (checkable(head) && !isCorrect(head))
                        result.append({int(start), int(head.size())});
                    if (checkable(tail) && !isCorrect(tail))
                        result.append({int(start + apostrophe + 1), int(tail.size())});
                } else {
                    result.append({int(start), int(word.size())});
                }
            }
        }
        start = end;
    }
    return result;
}
