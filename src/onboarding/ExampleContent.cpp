#include "onboarding/ExampleContent.h"

#include "onboarding/ContentFiles.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>

#include <limits>

namespace ExampleContent {

namespace {

// "20d" or "3h": how long before the call a date lies.
qint64 agoSeconds(const QString &text)
{
    const qint64 amount = text.chopped(1).toLongLong();
    return text.endsWith(u'd') ? amount * 24 * 3600 : amount * 3600;
}

// The order of the first new section: after the highest order in use, or
// after the sections there are when none has one. None when that number
// cannot be formed: such sections list after every ordered one.
std::optional<int> baseOrder(const QList<Notebook> &existing)
{
    std::optional<qint64> highest;
    for (const Notebook &section : existing) {
        if (section.order)
            highest = std::max(highest.value_or(*section.order), qint64(*section.order));
    }
    const qint64 base = highest ? *highest + 1 : qint64(existing.size()) + 1;
    if (base + sectionCount - 1 > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(base);
}

} // namespace

QString sectionName(const QString &name, const QSet<QString> &takenUpper)
{
    const QString upper = name.toUpper();
    if (!takenUpper.contains(upper))
        return upper;
    const QString suffix = QCoreApplication::translate("ExampleContent", "(ESEMPIO)");
    QString candidate = upper + u' ' + suffix;
    for (int n = 2; takenUpper.contains(candidate.toUpper()); ++n) {
        QString numbered = suffix;
        numbered.insert(numbered.size() - 1, u' ' + QString::number(n));
        candidate = upper + u' ' + numbered;
    }
    return candidate;
}

Library make(const QList<Notebook> &existing, const QDateTime &now)
{
    const QJsonObject file = ContentFiles::object(QStringLiteral("content/examples.json"));
    QSet<QString> taken;
    for (const Notebook &section : existing)
        taken.insert(section.name.toUpper());
    const std::optional<int> base = baseOrder(existing);

    Library added;
    QHash<QString, QUuid> folderIDs; // by name, within the examples
    int position = 0;
    for (const QJsonValue &entry : file.value(QLatin1String("sections")).toArray()) {
        const QJsonObject source = entry.toObject();
        Notebook section;
        section.id = QUuid::createUuid();
        section.name = sectionName(source.value(QLatin1String("name")).toString(), taken);
        taken.insert(section.name.toUpper());
        section.color = source.value(QLatin1String("color")).toInt();
        section.createdAt = now;
        if (base)
            section.order = *base + position;
        ++position;
        added.sections.append(section);

        int order = 0;
        for (const QJsonValue &folderEntry : source.value(QLatin1String("folders")).toArray()) {
            const QJsonObject folderSource = folderEntry.toObject();
            Folder folder;
            folder.id = QUuid::createUuid();
            folder.name = folderSource.value(QLatin1String("name")).toString();
            folder.createdAt = now;
            folder.sectionID = section.id;
            folder.color = folderSource.value(QLatin1String("color")).toInt();
            folder.order = order++;
            folderIDs.insert(folder.name, folder.id);
            added.folders.append(folder);
        }
    }

    for (const QJsonValue &entry : file.value(QLatin1String("notes")).toArray()) {
        const QJsonObject source = entry.toObject();
        Note note;
        note.id = QUuid::createUuid();
        note.title = source.value(QLatin1String("title")).toString();
        note.setBody(ContentFiles::text(source.value(QLatin1String("body"))));
        const QString folder = source.value(QLatin1String("folder")).toString();
        if (!folder.isEmpty())
            note.folderID = folderIDs.value(folder);
        note.tags = ContentFiles::strings(source.value(QLatin1String("tags")));
        note.pinned = source.value(QLatin1String("pinned")).toBool();
        note.createdAt =
                now.addSecs(-agoSeconds(source.value(QLatin1String("created")).toString()));
        note.updatedAt =
                now.addSecs(-agoSeconds(source.value(QLatin1String("updated")).toString()));
        added.notes.append(note);
    }
    return added;
}

void addTo(Store &store, const QDateTime &now)
{
    const Library added = make(store.sections(), now);
    store.setSections(store.sections() + added.sections);
    store.setFolders(store.folders() + added.folders);
    store.setNotes(store.notes() + added.notes);
}

} // namespace ExampleContent
