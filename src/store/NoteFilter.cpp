#include "store/NoteFilter.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 weekSeconds = 604800;
constexpr qint64 monthSeconds = 2592000;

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
    return {Attach::Any, Attach::Images, Attach::Pdf, Attach::Other};
}

QList<NoteFilter::Period> NoteFilter::allPeriods()
{
    return {Period::Any, Period::Today, Period::Week, Period::Month};
}

QString NoteFilter::rawValue(Attach attach)
{
    switch (attach) {
    case Attach::Any:
        return u"any"_s;
    case Attach::Images:
        return u"images"_s;
    case Attach::Pdf:
        return u"pdf"_s;
    case Attach::Other:
        return u"other"_s;
    }
    return {};
}

QString NoteFilter::rawValue(Period period)
{
    switch (period) {
    case Period::Any:
        return u"any"_s;
    case Period::Today:
        return u"today"_s;
    case Period::Week:
        return u"week"_s;
    case Period::Month:
        return u"month"_s;
    }
    return {};
}

std::optional<NoteFilter::Attach> NoteFilter::attachFromRaw(const QString &raw)
{
    for (Attach attach : allAttach()) {
        if (rawValue(attach) == raw)
            return attach;
    }
    return std::nullopt;
}

std::optional<NoteFilter::Period> NoteFilter::periodFromRaw(const QString &raw)
{
    for (Period period : allPeriods()) {
        if (rawValue(period) == raw)
            return period;
    }
    return std::nullopt;
}

QString NoteFilter::label(Attach attach)
{
    switch (attach) {
    case Attach::Any:
        return QCoreApplication::translate("NoteFilter", "Tutti gli allegati");
    case Attach::Images:
        return QCoreApplication::translate("NoteFilter", "Immagini");
    case Attach::Pdf:
        return QCoreApplication::translate("NoteFilter", "PDF");
    case Attach::Other:
        return QCoreApplication::translate("NoteFilter", "Altri file");
    }
    return {};
}

QString NoteFilter::label(Period period)
{
    switch (period) {
    case Period::Any:
        return QCoreApplication::translate("NoteFilter", "Sempre");
    case Period::Today:
        return QCoreApplication::translate("NoteFilter", "Oggi");
    case Period::Week:
        return QCoreApplication::translate("NoteFilter", "Ultimi 7 giorni");
    case Period::Month:
        return QCoreApplication::translate("NoteFilter", "Ultimi 30 giorni");
    }
    return {};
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
    return note.body.contains("- [ ] "_L1);
}

bool hasAttachment(const Note &note, NoteFilter::Attach kind)
{
    using Attach = NoteFilter::Attach;
    for (const Attachment &attachment : note.attachments) {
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
        return anyRichRun(*note.rich, [](const RichRun &run) { return run.table.has_value(); });
    return note.body.startsWith(u'|') || note.body.contains("\n|"_L1);
}

bool hasLink(const Note &note)
{
    if (note.rich)
        return anyRichRun(*note.rich, [](const RichRun &run) { return run.link.has_value(); });
    return note.body.contains("[["_L1) || note.body.contains("http://"_L1)
           || note.body.contains("https://"_L1);
}
