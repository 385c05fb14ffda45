/*
 * Builds the library of a first run from one JSON file of texts per language. The language code
 * picks a table, which text reads at its first use and keeps; make then creates the sections, the
 * folders and the notes in that order, since each takes the ids of what holds it. The position of
 * a note in the file decides its folder, tag and age, so the file has to follow NoteIndex.
 */
#include "onboarding/TutorialContent.h"

#include "model/Pastels.h"
#include "onboarding/ContentFiles.h"

#include <QJsonArray>
#include <QLocale>
#include <QMutex>

#include <map>

namespace TutorialContent {

namespace {

TutorialText read(const QString &code)
{
    const QJsonObject file =
            ContentFiles::object(QStringLiteral("content/tutorial/%1.json").arg(code));
    // A key that is missing or not a string gives an empty text, not an error.
    const auto name = [&file](const char *key) {
        return file.value(QLatin1String(key)).toString();
    };
    TutorialText text;
    text.start = name("start");
    text.tutorial = name("tutorial");
    text.examples = name("examples");
    text.trips = name("trips");
    text.recipes = name("recipes");
    text.work = name("work");
    text.meetings = name("meetings");
    text.tagTutorial = name("tagTutorial");
    text.tagTrips = name("tagTrips");
    text.tagRecipes = name("tagRecipes");
    text.tagWork = name("tagWork");
    for (const QJsonValue &entry : file.value(QLatin1String("notes")).toArray()) {
        const QJsonObject note = entry.toObject();
        text.notes.append({note.value(QLatin1String("title")).toString(),
                           ContentFiles::text(note.value(QLatin1String("body")))});
    }
    const QJsonObject phrases = file.value(QLatin1String("phrases")).toObject();
    for (auto it = phrases.begin(); it != phrases.end(); ++it)
        text.phrases.insert(it.key(), ContentFiles::text(it.value()));
    return text;
}

// A folder hangs either from a parent folder or from a section, and the parent wins. Without a
// parent the section must not be null; with one it is not looked at, as for the meetings folder.
Folder makeFolder(const QString &name, const Notebook *section, const Folder *parent, int color,
                  int order, const QDateTime &now)
{
    Folder folder;
    folder.id = QUuid::createUuid();
    folder.name = name;
    if (parent)
        folder.parentID = parent->id;
    else
        folder.sectionID = section->id;
    folder.createdAt = now;
    folder.color = color;
    folder.order = order;
    return folder;
}

} // namespace

QString language(const QStringList &preferred)
{
    const QString first = preferred.isEmpty() ? QStringLiteral("en") : preferred.first();
    // "pt-BR" gives "pt" and "zh-Hans-CN" gives "zh".
    return first.toLower().left(2);
}

QString language()
{
    return language(QLocale::system().uiLanguages());
}

const TutorialText &text(const QString &code)
{
    static QMutex mutex;
    static std::map<QString, TutorialText> tables;
    const QString known = languages.contains(code) ? code : QStringLiteral("en");
    // Held while the file is read too, so two threads never read the same table. The reference
    // handed out stays good after the lock is gone: a std::map doesn't move its entries, and none
    // is changed or removed here.
    const QMutexLocker lock(&mutex);
    auto found = tables.find(known);
    if (found == tables.end())
        found = tables.emplace(known, read(known)).first;
    return found->second;
}

const TutorialText &text()
{
    return text(language());
}

QString filled(const QString &body, const QHash<QString, QString> &phrases)
{
    QString result = body;
    // A placeholder without a phrase stays in the text as it is. The hash has no fixed order, so a
    // phrase must not hold a placeholder itself: whether it got filled would depend on which key
    // came first.
    for (auto it = phrases.begin(); it != phrases.end(); ++it)
        result.replace(QStringLiteral("⟦") + it.key() + QStringLiteral("⟧"), it.value());
    return result;
}

TutorialLibrary make(const QUuid &firstSectionID)
{
    return make(firstSectionID, language(), QDateTime::currentDateTimeUtc());
}

TutorialLibrary make(const QUuid &firstSectionID, const QString &languageCode, const QDateTime &now)
{
    const TutorialText &words = text(languageCode);
    const QList<int> pastels = Pastels::sectionOrder(languageCode);

    TutorialLibrary library;
    Notebook start;
    start.id = firstSectionID;
    start.name = words.start.toUpper();
    start.color = pastels.value(0);
    start.createdAt = now;
    start.order = 0;

    Notebook examples;
    examples.id = QUuid::createUuid();
    examples.name = words.examples.toUpper();
    examples.color = pastels.value(1);
    examples.createdAt = now;
    examples.order = 1;
    library.sections = {start, examples};

    // Pastel indices: 0 Pesca, 2 Lavanda, 4 Cielo, 6 Menta.
    const Folder tutorial = makeFolder(words.tutorial, &start, nullptr, 0, 0, now);
    const Folder trips = makeFolder(words.trips, &examples, nullptr, 2, 0, now);
    const Folder recipes = makeFolder(words.recipes, &examples, nullptr, 0, 1, now);
    const Folder work = makeFolder(words.work, &examples, nullptr, 4, 2, now);
    const Folder meetings = makeFolder(words.meetings, nullptr, &work, 6, 0, now);
    library.folders = {tutorial, trips, recipes, work, meetings};

    struct Place
    {
        std::optional<QUuid> folder;
        QString tag; // empty: no tag
        int ageMinutes;
    };
    // The chapters are aged 1 to 8 minutes in reading order, Welcome at 1 and FocusPaper at 8, so
    // sorting by newest first keeps them in sequence. The default covers Pizza and any entry past
    // the known ones.
    const auto placeOf = [&](int index) -> Place {
        if (index <= FocusPaper)
            return {tutorial.id, words.tagTutorial, 1 + index};
        switch (index) {
        case Trip:
            return {trips.id, words.tagTrips, 30};
        case LemonPasta:
            return {recipes.id, words.tagRecipes, 60};
        case Meeting:
            return {meetings.id, words.tagWork, 90};
        case ToSort:
            return {std::nullopt, QString(), 10};
        default:
            return {recipes.id, words.tagRecipes, 45};
        }
    };

    for (int index = 0; index < words.notes.size(); ++index) {
        const Place place = placeOf(index);
        ::Note note;
        note.id = QUuid::createUuid();
        note.title = words.notes[index].title;
        note.setBody(filled(words.notes[index].body, words.phrases));
        note.folderID = place.folder;
        if (!place.tag.isEmpty())
            note.tags = {place.tag};
        note.pinned = index == Welcome;
        // Counted back from now: with an age of 30 the trip note is dated 1800 seconds earlier.
        // Both dates are equal, as for a note never edited.
        note.createdAt = now.addSecs(-60 * qint64(place.ageMinutes));
        note.updatedAt = note.createdAt;
        library.notes.append(note);
    }
    return library;
}

} // namespace TutorialContent
