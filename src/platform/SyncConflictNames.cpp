#include "platform/SyncConflictNames.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>

namespace {

// How deep conflict copies of conflict copies are followed back.
constexpr int maxNestedCopies = 8;

// The last extension of a name, with its dot; empty for a name without one.
// A leading dot alone (".hidden") is not an extension.
QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot) : QString();
}

// The name without its extension.
QStringView stemOf(const QString &name)
{
    return QStringView(name).chopped(extensionOf(name).size());
}

bool isDate(const QString &digits, const QString &format)
{
    return QDate::fromString(digits, format).isValid();
}

bool isTime(const QString &digits)
{
    return QTime::fromString(digits, QStringLiteral("HHmmss")).isValid();
}

// A tag a sync tool puts before the extension, and whether what it matched
// is really that tool's tag (a real date, the right words).
struct TagForm
{
    QRegularExpression pattern;
    bool (*holds)(const QRegularExpressionMatch &);
};

bool syncthingHolds(const QRegularExpressionMatch &match)
{
    return isDate(match.captured(u"date"), QStringLiteral("yyyyMMdd"))
           && isTime(match.captured(u"time"));
}

// A tag in brackets: it must say "conflict" in one of the languages the
// tools write it in, and carry a real date.
bool bracketHolds(const QRegularExpressionMatch &match)
{
    static const QRegularExpression word(QStringLiteral("conflict|conflit|konflikt"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression date(QStringLiteral("(\\d{4}-\\d{2}-\\d{2})"));
    const QString inner = match.captured(u"inner");
    if (!inner.contains(word))
        return false;
    QRegularExpressionMatchIterator dates = date.globalMatch(inner);
    while (dates.hasNext()) {
        if (isDate(dates.next().captured(1), QStringLiteral("yyyy-MM-dd")))
            return true;
    }
    return false;
}

bool alwaysHolds(const QRegularExpressionMatch &)
{
    return true;
}

// Each form as the whole name: the copied file's stem, the tag, then its
// extension (which holds no further dot) or nothing.
QRegularExpression wholeName(const QString &tag)
{
    return QRegularExpression(QStringLiteral("^(?<stem>.+?)%1(?<ext>\\.[^.]*)?$").arg(tag));
}

const std::vector<TagForm> &tagForms()
{
    static const std::vector<TagForm> forms = {
            // Syncthing: ".sync-conflict-YYYYMMDD-HHMMSS-DEVICE", the device
            // being the first seven characters of its id.
            {wholeName(QStringLiteral(
                     "\\.sync-conflict-(?<date>\\d{8})-(?<time>\\d{6})(?:-[A-Z0-9]{7})?")),
             syncthingHolds},
            // Dropbox, Nextcloud, ownCloud, Unison and the like: " (…)", with
            // at most one number in brackets inside.
            {wholeName(QStringLiteral(" \\((?<inner>[^()]*(?:\\(\\d+\\)[^()]*)?)\\)")),
             bracketHolds},
            // ownCloud before 2.5: "_conflict-YYYYMMDD-HHMMSS".
            {wholeName(QStringLiteral("_conflict-(?<date>\\d{8})-(?<time>\\d{6})")),
             syncthingHolds},
            // Resilio Sync: ".Conflict", numbered when there are more.
            {wholeName(QStringLiteral("\\.Conflict(?: ?\\d+)?")), alwaysHolds},
            // rclone's bisync, as Google Drive is synced here: ".conflictN"
            // after the extension, or before it when asked to keep it last,
            // and "..path1" or "..path2" in older versions.
            {wholeName(QStringLiteral("\\.conflict\\d+")), alwaysHolds},
            {wholeName(QStringLiteral("\\.\\.path[12]")), alwaysHolds},
            // The OneDrive client for Linux: "-HOST-safeBackup-NNNN".
            {wholeName(QStringLiteral("-[^/]+?-safeBackup-\\d{4}")), alwaysHolds},
    };
    return forms;
}

// The name of the copied file, for a name that carries one tag.
std::optional<QString> strippedOnce(const QString &name)
{
    for (const TagForm &form : tagForms()) {
        const QRegularExpressionMatch match = form.pattern.match(name);
        if (match.hasMatch() && form.holds(match))
            return match.captured(u"stem") + match.captured(u"ext");
    }
    return std::nullopt;
}

// A Windows computer's NetBIOS name, as OneDrive puts it after a hyphen,
// with the number it adds when there are more copies: capitals, digits and
// hyphens, at least one letter.
bool isWindowsComputerTag(const QString &tag)
{
    static const QRegularExpression form(
            QStringLiteral("^(?=[A-Z0-9-]*[A-Z])[A-Z0-9](?:[A-Z0-9-]{0,13}[A-Z0-9])?(?:-\\d+)?$"));
    return form.match(tag).hasMatch();
}

bool isWindowsOneDriveCopy(const QString &name, const QString &original)
{
    const QString extension = extensionOf(original);
    const QString stem = stemOf(original).toString();
    if (stem.isEmpty() || !name.startsWith(stem + u'-') || !name.endsWith(extension))
        return false;
    const qsizetype tagLength = name.size() - stem.size() - 1 - extension.size();
    return tagLength > 0 && isWindowsComputerTag(name.mid(stem.size() + 1, tagLength));
}

} // namespace

namespace SyncConflictNames {

std::optional<QString> originalOf(const QString &name)
{
    std::optional<QString> original;
    QString current = name;
    for (int depth = 0; depth < maxNestedCopies; ++depth) {
        const std::optional<QString> stripped = strippedOnce(current);
        if (!stripped)
            break;
        original = stripped;
        current = *stripped;
    }
    return original;
}

std::optional<QString> originalIn(const QString &folder, const QString &name)
{
    if (std::optional<QString> original = originalOf(name))
        return original;
    // Every hyphen may end the copied file's stem; that file must stand there.
    const QString extension = extensionOf(name);
    const QDir dir(folder);
    for (qsizetype hyphen = name.lastIndexOf(u'-'); hyphen > 0;
         hyphen = name.lastIndexOf(u'-', hyphen - 1)) {
        const QString original = name.left(hyphen) + extension;
        if (isWindowsOneDriveCopy(name, original) && QFileInfo(dir.filePath(original)).isFile())
            return original;
    }
    return std::nullopt;
}

bool isCopyOf(const QString &name, const QString &original)
{
    // Every tool's copy begins with the copied file's name, its extension
    // aside: any other name, such as each temporary file a save writes beside
    // the library, is told apart without a pattern.
    if (name == original || !name.startsWith(stemOf(original)))
        return false;
    return originalOf(name) == original || isWindowsOneDriveCopy(name, original);
}

QStringList copiesIn(const QString &folder, const QString &original)
{
    const QDir dir(folder);
    QList<QFileInfo> found;
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (isCopyOf(info.fileName(), original))
            found.append(info);
    }
    std::sort(found.begin(), found.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const qint64 aTime = a.lastModified().toMSecsSinceEpoch();
        const qint64 bTime = b.lastModified().toMSecsSinceEpoch();
        return aTime != bTime ? aTime < bTime : a.fileName() < b.fileName();
    });
    QStringList paths;
    paths.reserve(found.size());
    for (const QFileInfo &info : std::as_const(found))
        paths.append(info.absoluteFilePath());
    return paths;
}

} // namespace SyncConflictNames
