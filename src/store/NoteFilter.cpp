#include "store/NoteFilter.h"

#include "model/RawValues.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 weekSeconds = 604800;
constexpr qint64 monthSeconds = 2592000;

using Attach = NoteFilter::Attach;
using Period = NoteFilter::Period;

constexpr RawValueTable<Attach, 4> attachKinds{
        {{
                {Attach::Any, "any", QT_TRANSLATE_NOOP("NoteFilter", "Tutti gli allegati")},
                {Attach::Images, "images", QT_TRANSLATE_NOOP("NoteFilter", "Immagini")},
                {Attach::Pdf, "pdf", QT_TRANSLATE_NOOP("NoteFilter", "PDF")},
                {Attach::Other, "other", QT_TRANSLATE_NOOP("NoteFilter", "Altri file")},
        }},
        "NoteFilter"};

constexpr RawValueTable<Period, 4> periods{
        {{
                {Period::Any, "any", QT_TRANSLATE_NOOP("NoteFilter", "Sempre")},
                {Period::Today, "today", QT_TRANSLATE_NOOP("NoteFilter", "Oggi")},
                {Period::Week, "week", QT_TRANSLATE_NOOP("NoteFilter", "Ultimi 7 giorni")},
                {Period::Month, "month", QT_TRANSLATE_NOOP("NoteFilter", "Ultimi 30 giorni")},
        }},
        "NoteFilter"};

// The extension of a display name: the text after its last dot, when that
// dot neither starts nor ends the last path component.
QString pathExtension(const QString &name)
{
    const QString component = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = component.lastIndexOf(u'.');
    if (dot <= 0 || dot == component.size() - 1)
        return {};
    return component.mid(dot + 1);
}

bool isPdfName(const QString &name)
{
    return pathExtension(name).toLower() == "pdf"_L1;
}

template<typename Predicate>
bool anyRichRun(const RichDoc &doc, Predicate predicate)
{
    for (const RichPara &para : doc.paras) {
        for (const RichRun &run : para.runs) {
            if (predicate(run))
                return true;
        }
    }
    return false;
}

} // namespace

bool NoteFilter::isActive() const
{
    return attach.has_value() || todos || tables || links || pinned || period != Period::Any
           || !tags.isEmpty();
}

int NoteFilter::count() const
{
    int total = attach.has_value() ? 1 : 0;
    total += int(todos) + int(tables) + int(links) + int(pinned);
    total += int(tags.size());
    if (period != Period::Any)
        ++total;
    return total;
}

bool NoteFilter::passes(const Note &note, const QDateTime &now) const
{
    if (attach && !hasAttachment(note, *attach))
        return false;
    if (todos && !hasOpenTodos(note))
        return false;
    if (tables && !hasTable(note))
        return false;
    if (links && !hasLink(note))
        return false;
    if (pinned && !note.pinned)
        return false;
    for (const QString &tag : tags) {
        if (!note.tags.contains(tag))
            return false;
    }
    if (period != Period::Any && note.updatedAt < periodStart(period, now))
        return false;
    return true;
}

QList<NoteFilter::Attach> NoteFilter::allAttach()
{
    const auto all = attachKinds.all();
    return {all.begin(), all.end()};
}

QList<NoteFilter::Period> NoteFilter::allPeriods()
{
    const auto all = periods.all();
    return {all.begin(), all.end()};
}

QString NoteFilter::rawValue(Attach attach)
{
    return attachKinds.raw(attach);
}

QString NoteFilter::rawValue(Period period)
{
    return periods.raw(period);
}

std::optional<NoteFilter::Attach> NoteFilter::attachFromRaw(const QString &raw)
{
    return attachKinds.fromRaw(raw);
}

std::optional<NoteFilter::Period> NoteFilter::periodFromRaw(const QString &raw)
{
    return periods.fromRaw(raw);
}

QString NoteFilter::label(Attach attach)
{
    return attachKinds.label(attach);
}

QString NoteFilter::label(Period period)
{
    return periods.label(period);
}

QDateTime NoteFilter::periodStart(Period period, const QDateTime &now)
{
    switch (period) {
    case Period::Any:
        return {};
    case Period::Today:
        return now.toLocalTime().date().startOfDay();
    case Period::Week:
        return now.addSecs(-weekSeconds);
    case Period::Month:
        return now.addSecs(-monthSeconds);
    }
    return {};
}

bool hasOpenTodos(const Note &note)
{
    if (note.rich) {
        for (const RichPara &para : note.rich->paras) {
            if (para.list == RichList::Check && !para.done)
                return true;
        }
        return false;
    }
    return note.body().contains("- [ ] "_L1);
}

bool hasAttachment(const Note &note, NoteFilter::Attach kind)
{
    using Attach = NoteFilter::Attach;
    for (const Attachment &attachment : note.attachments()) {
        switch (kind) {
        case Attach::Any:
            return true;
        case Attach::Images:
            if (attachment.isImage)
                return true;
            break;
        case Attach::Pdf:
            if (isPdfName(attachment.name))
                return true;
            break;
        case Attach::Other:
            if (!attachment.isImage && !isPdfName(attachment.name))
                return true;
            break;
        }
    }
    return false;
}

bool hasTable(const Note &note)
{
    if (note.rich)
        return anyRichRun(*note.rich, [](const RichRun &run) { return run.table().has_value(); });
    return note.body().startsWith(u'|') || note.body().contains("\n|"_L1);
}

bool hasLink(const Note &note)
{
    if (note.rich)
        return anyRichRun(*note.rich, [](const RichRun &run) { return run.link().has_value(); });
    return note.body().contains("[["_L1) || note.body().contains("http://"_L1)
           || note.body().contains("https://"_L1);
}
