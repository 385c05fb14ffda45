/*
 * Reads the quotations from a content file once and gives each run one of them. The function
 * current keeps one QuoteOfTheRun, which asks pick for an index at its first use and holds on to
 * it; pick remembers that index in the settings for the next run to avoid.
 */
#include "onboarding/Quotes.h"

#include "onboarding/ContentFiles.h"
#include "platform/Settings.h"

#include <QJsonArray>
#include <QLocale>
#include <QRandomGenerator>

QString Quote::text() const
{
    return text(QLocale::system().uiLanguages());
}

QString Quote::text(const QStringList &preferred) const
{
    if (preferred.isEmpty() || preferred.first().startsWith(QLatin1String("it")))
        return it;
    return en;
}

namespace Quotes {

const QList<Quote> &all()
{
    static const QList<Quote> quotes = [] {
        QList<Quote> list;
        const QJsonObject file = ContentFiles::object(QStringLiteral("content/quotes.json"));
        for (const QJsonValue &entry : file.value(QLatin1String("quotes")).toArray()) {
            const QJsonObject quote = entry.toObject();
            list.append({quote.value(QLatin1String("it")).toString(),
                         quote.value(QLatin1String("en")).toString(),
                         quote.value(QLatin1String("author")).toString()});
        }
        return list;
    }();
    return quotes;
}

// A repeat moves on to the next index instead of drawing again: 116 after 116 gives 117 % 117 = 0.
int pick(Settings &settings, const Draw &draw)
{
    const int last = settings.intValue(lastKey, 0);
    int index = draw(count);
    if (index == last)
        index = (last + 1) % count;
    settings.setInt(lastKey, index);
    return index;
}

const Quote &current(Settings &settings)
{
    // Bound to the settings of the first call, which must outlive it; those of later calls are
    // ignored.
    static QuoteOfTheRun run(
            settings, [](int bound) { return int(QRandomGenerator::system()->bounded(bound)); });
    return run.quote();
}

} // namespace Quotes

QuoteOfTheRun::QuoteOfTheRun(Settings &settings, Quotes::Draw draw)
    : m_settings(settings)
    , m_draw(std::move(draw))
{ }

int QuoteOfTheRun::index()
{
    if (!m_index)
        m_index = Quotes::pick(m_settings, m_draw);
    return *m_index;
}

const Quote &QuoteOfTheRun::quote()
{
    const QList<Quote> &quotes = Quotes::all();
    static const Quote none;
    const int at = index();
    // The draw goes by count, so a file with fewer entries gives an empty quotation here.
    return at < quotes.size() ? quotes[at] : none;
}
