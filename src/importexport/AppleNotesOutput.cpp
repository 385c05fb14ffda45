// Reading the scripting host's output: RapidJSON's reader takes it piece by
// piece as the host prints it, and each record becomes an ImportedNote as
// soon as it ends, so the output is never held whole, nor any tree of it:
// what the notes take is what the read holds.

#include "importexport/AppleNotesImport.h"

#include "importexport/NoteImport.h"
#include "model/JsonParseErrors.h"
#include "model/JsonPieceStream.h"
#include "model/Models.h"
#include "model/RapidJsonReader.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

// A namespace of its own rather than an anonymous one: the sources of a
// folder are compiled together.
namespace AppleNotesOutput {

QString tr(const char *text)
{
    return QCoreApplication::translate("AppleNotesImporter", text);
}

// Iterative: nesting costs no call stack, however deep. What follows the
// list is checked apart.
constexpr unsigned parseFlags = rapidjson::kParseIterativeFlag
                                | rapidjson::kParseValidateEncodingFlag
                                | rapidjson::kParseStopWhenDoneFlag;

// The keys of a record.
enum Key { Folder, Title, Body, Created, Modified, KeyCount };
constexpr std::array<QLatin1StringView, KeyCount> keyNames{"folder"_L1, "title"_L1, "body"_L1,
                                                           "created"_L1, "modified"_L1};

// Turns the parser's events into notes: a list of records, each an object
// whose "folder", "title" and "body" are strings and whose dates are
// strings, null or absent. Other keys are passed over; of a key given twice
// the last counts. The first record that breaks this stops the reading.
class NotesDecoder
{
public:
    NotesDecoder(const QDateTime &now, qint64 maxNoteBytes)
        : m_now(now)
        , m_maxNoteBytes(maxNoteBytes)
    { }

    QList<ImportedNote> notes;
    // Why the output cannot be read, once that is known.
    std::optional<QString> failure;
    // The notes came to more than they may take.
    bool tooMuch = false;
    bool finished = false;

    bool Null() { return scalar(Value{Value::Type::Null, {}}); }
    bool Bool(bool) { return scalar(Value{Value::Type::Other, {}}); }
    bool Int(int) { return scalar(Value{Value::Type::Other, {}}); }
    bool Uint(unsigned) { return scalar(Value{Value::Type::Other, {}}); }
    bool Int64(int64_t) { return scalar(Value{Value::Type::Other, {}}); }
    bool Uint64(uint64_t) { return scalar(Value{Value::Type::Other, {}}); }
    bool Double(double) { return scalar(Value{Value::Type::Other, {}}); }
    bool RawNumber(const char *, rapidjson::SizeType, bool) { return false; }
    bool String(const char *text, rapidjson::SizeType length, bool)
    {
        return scalar(Value{Value::Type::String, QByteArrayView(text, qsizetype(length))});
    }
    bool Key(const char *text, rapidjson::SizeType length, bool)
    {
        if (m_state != State::Record)
            return true;
        const QByteArrayView name(text, qsizetype(length));
        m_key = -1;
        for (int key = 0; key < KeyCount; ++key) {
            if (name == keyNames[key])
                m_key = key;
        }
        return true;
    }
    bool StartObject() { return open(true); }
    bool StartArray() { return open(false); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    enum class State { Root, List, Record, Skip, Done };

    struct Value
    {
        enum class Type { Null, String, Other };
        Type type;
        QByteArrayView text;
    };

    bool fail(const QString &why, bool beyondLimit = false)
    {
        failure = why;
        tooMuch = beyondLimit;
        return false;
    }
    bool badRecord() { return fail(tr("nota %1").arg(notes.size() + 1)); }

    bool open(bool object)
    {
        switch (m_state) {
        case State::Root:
            if (object)
                return fail(tr("non è un elenco"));
            m_state = State::List;
            return true;
        case State::List:
            if (!object)
                return badRecord();
            m_state = State::Record;
            m_texts = {};
            m_read = {};
            m_bad = {};
            m_key = -1;
            return true;
        case State::Record:
            // A list or an object where a known key wants a string.
            if (m_key >= 0)
                m_bad[m_key] = true;
            m_state = State::Skip;
            m_depth = 1;
            return true;
        case State::Skip:
            ++m_depth;
            return true;
        case State::Done:
            break;
        }
        return false;
    }

    bool close()
    {
        switch (m_state) {
        case State::Skip:
            if (--m_depth == 0)
                m_state = State::Record;
            return true;
        case State::Record:
            m_state = State::List;
            return endRecord();
        case State::List:
            m_state = State::Done;
            finished = true;
            return true;
        case State::Root:
        case State::Done:
            break;
        }
        return false;
    }

    bool scalar(const Value &value)
    {
        switch (m_state) {
        case State::Root:
            return fail(tr("non è un elenco"));
        case State::List:
            return badRecord();
        case State::Record:
            break;
        case State::Skip:
        case State::Done:
            return true;
        }
        if (m_key < 0)
            return true;
        // A text that would pass the limit once converted is not.
        if (value.type == Value::Type::String
            && m_noteBytes + 2 * qint64(value.text.size()) > m_maxNoteBytes)
            return fail({}, true);
        const bool isDate = m_key == Created || m_key == Modified;
        // Text is required; a date may be null too.
        const bool isText = value.type == Value::Type::String;
        m_texts[m_key] = isText ? QString::fromUtf8(value.text) : QString();
        m_read[m_key] = isText;
        m_bad[m_key] = !isText && !(isDate && value.type == Value::Type::Null);
        m_key = -1;
        return true;
    }

    bool endRecord()
    {
        const bool bad = std::find(m_bad.cbegin(), m_bad.cend(), true) != m_bad.cend();
        if (bad || !m_read[Folder] || !m_read[Title] || !m_read[Body])
            return badRecord();
        const auto date = [this](int key) -> std::optional<QDateTime> {
            return m_read[key] ? LibraryJson::parseDate(m_texts[key]) : std::nullopt;
        };
        const std::optional<QDateTime> created = date(Created);
        const std::optional<QDateTime> modified = date(Modified);
        ImportedNote note;
        note.folder = NoteImport::withoutControls(m_texts[Folder], false);
        note.title = NoteImport::withoutControls(m_texts[Title], false).trimmed();
        note.body = NoteImport::markdown(m_texts[Body], note.title);
        note.created = created.value_or(m_now);
        note.undated = !created.has_value();
        note.modified = modified.value_or(note.created);
        m_noteBytes += 2 * (note.folder->size() + note.title.size() + note.body.size());
        if (m_noteBytes > m_maxNoteBytes)
            return fail({}, true);
        notes.append(std::move(note));
        m_texts = {}; // the record's HTML goes at once
        return true;
    }

    const QDateTime m_now;
    const qint64 m_maxNoteBytes;
    qint64 m_noteBytes = 0; // the text of the notes read, two bytes a character
    State m_state = State::Root;
    int m_depth = 0; // the containers open in a value passed over
    int m_key = -1; // the known key whose value comes next
    std::array<QString, KeyCount> m_texts;
    std::array<bool, KeyCount> m_read{}; // the key holds a string
    std::array<bool, KeyCount> m_bad{}; // the key holds a value of another type
};

} // namespace AppleNotesOutput

namespace AppleNotesImporter {

using namespace AppleNotesOutput;

Result parse(const ChildProcess::NextOutput &next, const QDateTime &now, qint64 maxNoteBytes)
{
    Result result;
    const auto fail = [&result](QString detail) {
        result.notes.clear();
        result.failure = Failure{Failure::Kind::BadOutput, std::move(detail)};
        return std::move(result);
    };
    JsonPieceStream stream(next);
    NotesDecoder decoder(now, maxNoteBytes);
    rapidjson::Reader reader;
    const rapidjson::ParseResult parsed = reader.Parse<parseFlags>(stream, decoder);
    if (decoder.tooMuch) {
        result.notes.clear();
        result.failure = Failure{Failure::Kind::TooMuchOutput, {}};
        return result;
    }
    if (stream.readFailed())
        return fail(AppleNotesOutput::tr("la lettura si è interrotta"));
    if (decoder.failure)
        return fail(*decoder.failure);
    if (parsed.IsError())
        return fail(JsonParseErrors::describe(parsed.Code(), qint64(parsed.Offset())));
    const qint64 end = qint64(stream.Tell());
    if (!decoder.finished || !stream.onlyWhitespaceLeft())
        return fail(AppleNotesOutput::tr("dopo l'elenco segue altro (posizione %1)").arg(end));
    result.notes = std::move(decoder.notes);
    return result;
}

Result parse(const QByteArray &output, const QDateTime &now)
{
    bool given = false;
    return parse(
            [&]() -> std::optional<QByteArrayView> {
                const QByteArrayView piece = given ? QByteArrayView() : QByteArrayView(output);
                given = true;
                return piece;
            },
            now);
}

} // namespace AppleNotesImporter
