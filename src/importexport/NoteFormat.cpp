#include "importexport/NoteFormat.h"

#include <QCoreApplication>

namespace {

using namespace Qt::Literals::StringLiterals;

struct FormatInfo
{
    NoteFormat format;
    QLatin1StringView raw;
    const char *label;
    QLatin1StringView extension;
    QLatin1StringView mimeType;
};

constexpr FormatInfo infos[] = {
        {NoteFormat::Pdf, "pdf"_L1, QT_TRANSLATE_NOOP("NoteFormat", "PDF"), "pdf"_L1,
         "application/pdf"_L1},
        {NoteFormat::Word, "word"_L1, QT_TRANSLATE_NOOP("NoteFormat", "Word"), "docx"_L1,
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document"_L1},
        {NoteFormat::Rtf, "rtf"_L1, QT_TRANSLATE_NOOP("NoteFormat", "Testo formattato (RTF)"),
         "rtf"_L1, "application/rtf"_L1},
        {NoteFormat::Markdown, "markdown"_L1, QT_TRANSLATE_NOOP("NoteFormat", "Markdown"), "md"_L1,
         "text/markdown"_L1},
};

const FormatInfo &info(NoteFormat format)
{
    for (const FormatInfo &candidate : infos) {
        if (candidate.format == format)
            return candidate;
    }
    return infos[0];
}

} // namespace

namespace NoteFormats {

QList<NoteFormat> all()
{
    return {NoteFormat::Pdf, NoteFormat::Word, NoteFormat::Rtf, NoteFormat::Markdown};
}

QString raw(NoteFormat format)
{
    return info(format).raw;
}

std::optional<NoteFormat> fromRaw(const QString &raw)
{
    for (const FormatInfo &candidate : infos) {
        if (raw == candidate.raw)
            return candidate.format;
    }
    return std::nullopt;
}

QString label(NoteFormat format)
{
    return QCoreApplication::translate("NoteFormat", info(format).label);
}

QString extension(NoteFormat format)
{
    return info(format).extension;
}

QString mimeType(NoteFormat format)
{
    return info(format).mimeType;
}

QString fileFilter(NoteFormat format)
{
    return label(format) + u" (*."_s + extension(format) + u')';
}

} // namespace NoteFormats
