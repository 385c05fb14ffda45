#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <zip.h>

// Reading exported documents back in tests.
namespace DocumentReading {

// The entries of a zip archive by name; empty when it cannot be read.
inline QHash<QString, QByteArray> unzip(const QByteArray &archive)
{
    QHash<QString, QByteArray> entries;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source =
            zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    zip_t *zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        if (source)
            zip_source_free(source);
        return entries;
    }
    for (zip_int64_t index = 0; index < zip_get_num_entries(zip, 0); ++index) {
        zip_stat_t stat;
        if (zip_stat_index(zip, zip_uint64_t(index), 0, &stat) < 0)
            continue;
        zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(index), 0);
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        if (file && zip_fread(file, bytes.data(), stat.size) == zip_int64_t(stat.size))
            entries.insert(QString::fromUtf8(stat.name), bytes);
        if (file)
            zip_fclose(file);
    }
    zip_close(zip);
    return entries;
}

// The text of an RTF document as a reader shows it: paragraphs joined by line
// feeds, tabs and line breaks as "\t" and "\n", Unicode escapes decoded, the
// font and colour tables left out.
inline QString rtfText(const QByteArray &rtf)
{
    QString text;
    int depth = 0;
    int skipDepth = -1; // inside a table group while depth >= skipDepth
    int fallback = 0; // characters to skip after "\uN"
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (c == '{') {
            ++depth;
            continue;
        }
        if (c == '}') {
            if (depth == skipDepth)
                skipDepth = -1;
            --depth;
            continue;
        }
        if (c == '\\') {
            const char next = i + 1 < rtf.size() ? rtf.at(i + 1) : '\0';
            if (next == '\\' || next == '{' || next == '}') {
                if (skipDepth < 0)
                    text += QLatin1Char(next);
                ++i;
                continue;
            }
            if (next == '*') { // a destination a reader may ignore, such as a field's instruction
                if (skipDepth < 0)
                    skipDepth = depth;
                ++i;
                continue;
            }
            qsizetype end = i + 1;
            while (end < rtf.size() && std::isalpha(uchar(rtf.at(end))))
                ++end;
            const QByteArray word = rtf.mid(i + 1, end - i - 1);
            qsizetype numberEnd = end;
            if (numberEnd < rtf.size() && rtf.at(numberEnd) == '-')
                ++numberEnd;
            while (numberEnd < rtf.size() && std::isdigit(uchar(rtf.at(numberEnd))))
                ++numberEnd;
            const int number = rtf.mid(end, numberEnd - end).toInt();
            i = numberEnd - 1;
            if (i + 1 < rtf.size() && rtf.at(i + 1) == ' ')
                ++i;
            if (word == "fonttbl" || word == "colortbl")
                skipDepth = depth;
            if (skipDepth >= 0)
                continue;
            if (word == "par" || word == "line")
                text += u'\n';
            else if (word == "tab")
                text += u'\t';
            else if (word == "u") {
                text += QChar(char16_t(qint16(number)));
                fallback = 1;
            }
            continue;
        }
        if (c == '\n' || c == '\r' || skipDepth >= 0)
            continue;
        if (fallback > 0) {
            --fallback;
            continue;
        }
        text += QLatin1Char(c);
    }
    return text;
}

// The group that opens at rtf[start] ("{"), braces included; empty when it
// does not close.
inline QByteArray rtfGroup(const QByteArray &rtf, qsizetype start)
{
    int depth = 0;
    for (qsizetype i = start; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (c == '\\') {
            ++i; // an escaped brace or backslash, or the first letter of a word
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return rtf.mid(start, i - start + 1);
        }
    }
    return {};
}

// The hyperlink fields of an RTF document, in order: the address each opens
// and the text it shows.
inline QList<std::pair<QString, QString>> rtfLinks(const QByteArray &rtf)
{
    QList<std::pair<QString, QString>> links;
    for (qsizetype field = rtf.indexOf("{\\field"); field >= 0;
         field = rtf.indexOf("{\\field", field + 1)) {
        const QByteArray whole = rtfGroup(rtf, field);
        const qsizetype instructionAt = whole.indexOf("{\\*\\fldinst");
        const qsizetype resultAt = whole.indexOf("{\\fldrslt");
        if (whole.isEmpty() || instructionAt < 0 || resultAt < 0)
            continue;
        // The instruction read as text, its destination mark left out.
        QByteArray instruction = rtfGroup(whole, instructionAt);
        instruction.replace("{\\*\\fldinst", "{");
        const QString words = rtfText(instruction).trimmed();
        if (!words.startsWith(QLatin1String("HYPERLINK \"")) || !words.endsWith(u'"'))
            continue;
        const QString address = words.mid(11, words.size() - 12);
        links.append({address, rtfText(rtfGroup(whole, resultAt))});
    }
    return links;
}

} // namespace DocumentReading
