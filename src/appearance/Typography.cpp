/*
 * Turns design styles and face names into fonts by way of short lists of families in order of
 * preference. The calls cozy, named and system all end in fontFrom, which keeps finished fonts by
 * request and has freshFont build the missing ones. The lists pass through withEmoji, which puts
 * the installed colour emoji family after the first installed text family. Answers about installed
 * families stay for the life of the process behind a lock, while kept fonts belong to the
 * interface thread and are dropped when the application's font changes.
 */
#include "appearance/Typography.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QThread>

#include <algorithm>

namespace {

// The addresses of these lists serve as keys of kept fonts and as entries of the face table, so
// they must stay at namespace scope and unchanged.
const QStringList serifFamilies{QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif"),
                                QStringLiteral("serif")};
const QStringList roundedFamilies{QStringLiteral("Comfortaa"), QStringLiteral("DejaVu Sans"),
                                  QStringLiteral("sans-serif")};
const QStringList sansFamilies{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                               QStringLiteral("sans-serif")};
const QStringList monoFamilies{QStringLiteral("DejaVu Sans Mono"),
                               QStringLiteral("Liberation Mono"), QStringLiteral("monospace")};
const QStringList handFamilies{QStringLiteral("Dancing Script"), QStringLiteral("Comic Neue"),
                               QStringLiteral("DejaVu Serif")};
const QStringList chalkFamilies{QStringLiteral("Comic Neue"), QStringLiteral("Comfortaa"),
                                QStringLiteral("DejaVu Sans")};
const QStringList arialFamilies{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                                QStringLiteral("sans-serif")};
const QStringList courierFamilies{QStringLiteral("Liberation Mono"),
                                  QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")};
const QStringList timesFamilies{QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif"),
                                QStringLiteral("serif")};

// The line between the two faces of a handwritten design: DemiBold (600) is heavy, Medium (500) is
// not.
bool isHeavy(QFont::Weight weight)
{
    return weight >= QFont::DemiBold;
}

QFont freshFont(const QStringList &families, QFont::Weight weight, QFont::StyleHint hint,
                qreal size)
{
    QFont font;
    font.setFamilies(Typography::withEmoji(families));
    // The hint steers Qt's choice of a substitute when none of the families is installed.
    font.setStyleHint(hint);
    font.setWeight(weight);
    Typography::setSize(font, size);
    return font;
}

struct FontRequest
{
    // Compared and hashed by address, not by content, which spares hashing the strings on every
    // paint.
    const QStringList *families;
    QFont::Weight weight;
    QFont::StyleHint hint;
    qreal size;

    friend bool operator==(const FontRequest &, const FontRequest &) = default;
};

// Takes in the same four fields that equality compares, so equal requests always hash alike.
size_t qHash(const FontRequest &request, size_t seed = 0)
{
    return qHashMulti(seed, quintptr(request.families), int(request.weight), int(request.hint),
                      request.size);
}

// The list must be one of the constants above: the key keeps only its address, and a temporary
// list's address could later stand for another list.
QFont fontFrom(const QStringList &families, QFont::Weight weight, QFont::StyleHint hint, qreal size)
{
    // Kept to the end of the process: fonts must not outlive the
    // application's font machinery in a static's destructor.
    static auto *const kept = new KeptFonts<FontRequest>;
    return kept->font({&families, weight, hint, size},
                      [&] { return freshFont(families, weight, hint, size); });
}

struct Face
{
    const QStringList *families;
    QFont::Weight weight;
    QFont::StyleHint hint;
};

// Built on the first call. Lookups are exact, case included, so each spelling in use needs its own
// entry, as with "Helvetica-Bold" and "Helvetica Bold".
const QHash<QString, Face> &faces()
{
    static const QHash<QString, Face> table{
            {QStringLiteral("Noteworthy-Light"), {&handFamilies, QFont::Normal, QFont::Cursive}},
            {QStringLiteral("Noteworthy-Bold"), {&handFamilies, QFont::Bold, QFont::Cursive}},
            {QStringLiteral("ChalkboardSE-Regular"),
             {&chalkFamilies, QFont::Normal, QFont::SansSerif}},
            {QStringLiteral("ChalkboardSE-Bold"), {&chalkFamilies, QFont::Bold, QFont::SansSerif}},
            {QStringLiteral("Arial"), {&arialFamilies, QFont::Normal, QFont::SansSerif}},
            {QStringLiteral("Helvetica"), {&arialFamilies, QFont::Normal, QFont::SansSerif}},
            {QStringLiteral("Helvetica-Bold"), {&arialFamilies, QFont::Bold, QFont::SansSerif}},
            {QStringLiteral("Helvetica Bold"), {&arialFamilies, QFont::Bold, QFont::SansSerif}},
            {QStringLiteral("Courier"), {&courierFamilies, QFont::Normal, QFont::Monospace}},
            {QStringLiteral("Times"), {&timesFamilies, QFont::Normal, QFont::Serif}},
            {QStringLiteral("Times-Roman"), {&timesFamilies, QFont::Normal, QFont::Serif}},
    };
    return table;
}

} // namespace

// A size of 16 gives 16 * 72 / 96 = 12 font points. The floor of 1 keeps zero and negative sizes
// away from Qt, which accepts only sizes above zero.
void Typography::setSize(QFont &font, qreal points)
{
    // A layout point is a 96-dpi pixel; a font point is 1/72 inch.
    font.setPointSizeF(std::max<qreal>(1, points * 72.0 / 96.0));
}

QStringList Typography::families(FontStyle design)
{
    switch (design) {
    case FontStyle::Serif:
        return withEmoji(serifFamilies);
    case FontStyle::Rounded:
        return withEmoji(roundedFamilies);
    case FontStyle::Sans:
        return withEmoji(sansFamilies);
    case FontStyle::Mono:
        return withEmoji(monoFamilies);
    case FontStyle::Hand:
        return withEmoji(handFamilies);
    case FontStyle::Chalk:
        return withEmoji(chalkFamilies);
    }
    // Reached only by a value that no case names; it is treated as sans.
    return withEmoji(sansFamilies);
}

QStringList Typography::families(const QString &face)
{
    const auto it = faces().constFind(face);
    return withEmoji(it == faces().constEnd() ? sansFamilies : *it->families);
}

// The hand and chalk designs go through named, so their weight only picks one of two faces: 500
// gives the Normal one, 600 and 900 both give Bold. The other designs keep the exact weight.
QFont Typography::cozy(qreal size, QFont::Weight weight, FontStyle design)
{
    switch (design) {
    case FontStyle::Serif:
        return fontFrom(serifFamilies, weight, QFont::Serif, size);
    case FontStyle::Rounded:
        return fontFrom(roundedFamilies, weight, QFont::SansSerif, size);
    case FontStyle::Sans:
        return fontFrom(sansFamilies, weight, QFont::SansSerif, size);
    case FontStyle::Mono:
        return fontFrom(monoFamilies, weight, QFont::Monospace, size);
    case FontStyle::Hand:
        return named(isHeavy(weight) ? QStringLiteral("Noteworthy-Bold")
                                     : QStringLiteral("Noteworthy-Light"),
                     size);
    case FontStyle::Chalk:
        return named(isHeavy(weight) ? QStringLiteral("ChalkboardSE-Bold")
                                     : QStringLiteral("ChalkboardSE-Regular"),
                     size);
    }
    return fontFrom(sansFamilies, weight, QFont::SansSerif, size);
}

// Weight and hint come from the table along with the families; the caller chooses only the size.
QFont Typography::named(const QString &face, qreal size)
{
    const auto it = faces().constFind(face);
    if (it == faces().constEnd())
        return fontFrom(sansFamilies, QFont::Normal, QFont::SansSerif, size);
    return fontFrom(*it->families, it->weight, it->hint, size);
}

QFont Typography::system(qreal size, QFont::Weight weight)
{
    return fontFrom(sansFamilies, weight, QFont::SansSerif, size);
}

QString Typography::emojiFamily()
{
    // Looked up once, on the first call, and kept even when nothing was found: a font installed
    // later goes unnoticed until the program restarts. The order of the names is the order of
    // preference.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char *name : {"Noto Color Emoji", "Twemoji", "Twitter Color Emoji", "JoyPixels",
                                 "EmojiOne Color", "Apple Color Emoji"}) {
            const QString candidate = QString::fromLatin1(name);
            if (installed.contains(candidate, Qt::CaseInsensitive))
                return candidate;
        }
        return QString();
    }();
    return family;
}

namespace {

// Finding out which families are installed asks fontconfig, which is slow,
// and fonts are made on every repaint: each answer is kept.
template<typename Compute>
QStringList remembered(const QString &request, Compute compute)
{
    // These statics exist once per type of compute. The two callers pass different lambdas, so
    // each has its own table and lock, and their requests cannot be mixed up.
    static QMutex lock;
    static QHash<QString, QStringList> answers;
    {
        const QMutexLocker locked(&lock);
        const auto found = answers.constFind(request);
        if (found != answers.constEnd())
            return *found;
    }
    // Computed with the lock released, so a slow lookup holds up no other thread. Two threads may
    // work out the same request; the later insert then replaces the earlier.
    const QStringList answer = compute();
    const QMutexLocker locked(&lock);
    answers.insert(request, answer);
    return answer;
}

} // namespace

QStringList Typography::withEmoji(QStringList families)
{
    const QString emoji = emojiFamily();
    if (emoji.isEmpty())
        return families;
    // The newline keeps the borders between names in the key: "A" and "B" differ from the single
    // name "A B".
    return remembered(families.join(u'\n'), [&] {
        // Removed first, so that the emoji family neither appears twice nor counts as the first
        // installed text family.
        families.removeAll(emoji);
        const auto drawn =
                std::find_if(families.begin(), families.end(), [](const QString &family) {
                    return QFontDatabase::hasFamily(family);
                });
        // With only the second of three families installed, the emoji family becomes the third of
        // four. With none installed the list gets no emoji family at all.
        if (drawn != families.end())
            families.insert(drawn + 1, emoji);
        return families;
    });
}

QFont Typography::withEmoji(QFont font)
{
    if (emojiFamily().isEmpty())
        return font;
    // The hint is part of the key because it can change which family a generic name resolves to.
    // Size and weight are left out, so fonts differing only in those share an answer.
    const QString request = font.families().join(u'\n') + QStringLiteral("\nhint ")
                            + QString::number(font.styleHint());
    font.setFamilies(remembered(request, [&] {
        // A generic name such as "serif" names no installed family: the
        // family it resolves to goes first.
        const QString drawn = QFontInfo(font).family();
        QStringList families = font.families();
        families.removeAll(drawn);
        // With the resolved family in front, the inner withEmoji finds it installed and puts the
        // emoji second: "serif" drawn as DejaVu Serif becomes DejaVu Serif, emoji, serif.
        families.prepend(drawn);
        return withEmoji(families);
    }));
    return font;
}

// False also while there is no application object. KeptFonts then makes a fresh font and leaves
// its table alone, which is why that table needs no lock.
bool KeptFontsBase::onInterfaceThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// Reports each change once, since asking stores the new font. Every KeptFonts therefore needs its
// own copy, or one table would use up the news for the others.
bool KeptFontsBase::applicationFontChanged()
{
    const QFont application = QGuiApplication::font();
    if (application == m_application)
        return false;
    m_application = application;
    return true;
}
