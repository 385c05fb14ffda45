#pragma once

// The decoder behind LibraryReader. RapidJSON's reader sends it one event per
// token; it keeps a stack of what is open (the library, a list of notes, a
// note, its rich document, a paragraph, …) and writes each value straight into
// the record being built, as the key tables of LibraryKeys.cpp say. A wrong
// value does not stop the reading: it is recorded against its key, so that a
// later occurrence of the same key can still replace it. A record that ends
// with a failed key fails, and with it every record around it, up to the whole
// input. Only the reader's own sources include this header.

#include "model/LibraryDecoding.h"
#include "model/RapidJsonReader.h"
#include "platform/PageBuffer.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QVarLengthArray>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>

namespace LibraryDecoding {

using namespace Qt::Literals::StringLiterals;

// ----- The decoder -----

struct Frame
{
    Kind kind = Kind::Root;
    // Records: the key whose value comes next (-1: none, or one the format
    // does not know), and the keys read, held null or failed so far.
    int key = -1;
    quint32 read = 0;
    quint32 nulls = 0;
    quint32 failed = 0;
    // Lists: the elements seen so far.
    qsizetype count = 0;
    // Skip: the containers still open.
    int depth = 0;
    // Records: each failed key with its error. Lists: the first failed element.
    QVarLengthArray<std::pair<int, QString>, 1> errors;
};

// Where each note's object stands in the input, told while it is read: at
// its opening brace and at its closing one, each the next byte to read.
class NotePlaces
{
public:
    virtual ~NotePlaces() = default;
    virtual void noteBegins() = 0;
    // The note begun is not parsed here: the input goes on to the brace that
    // closes it, found by its quotes and brackets alone, and its bytes are
    // handed on whole to be parsed elsewhere.
    virtual void passOverNote() = 0;
    // Where the note stands; *bytes, when asked for, views its bytes until
    // the input moves on, and the span's fingerprint is then left to whoever
    // takes them.
    virtual FileSpan noteEnds(QByteArrayView *bytes = nullptr) = 0;
    // The bytes of the note whose end was just told, when they were
    // gathered from several pieces of the input into pages of their own (a
    // long note): handed over, not copied. Null otherwise.
    virtual PageBuffer takeNoteBytes() = 0;
};

// Takes the notes of the library's lists off the reading, to build them
// elsewhere while the reading goes on: each note's object arrives whole, in
// the order of its list, and comes back built when its list ends.
class NoteHandOff
{
public:
    virtual ~NoteHandOff() = default;
    // A note at least this long is handed over in the bytes gathered for it.
    static constexpr qsizetype longNoteBytes = 1024 * 1024;
    // gathered, when not null, holds the same bytes as bytes, for the
    // hand-off to keep rather than copy.
    virtual void note(QByteArrayView bytes, FileSpan span, PageBuffer gathered) = 0;
    // An element of the list that is not an object, with its error.
    virtual void notANote(QString error) = 0;
    // Puts the list's notes read, in order, into notes and their spans into
    // spans; the error of its first element that failed, if any.
    virtual std::optional<QString> listEnds(Kind list, QList<Note> *notes,
                                            QList<FileSpan> *spans) = 0;
};

class Decoder
{
public:
    // Note: one note's object alone, as a list of the library holds it.
    enum class Target { Library, RichDoc, Note };

    Decoder(Target target, bool standIns, QDateTime now = QDateTime::currentDateTimeUtc())
        : m_target(target)
        , m_standIns(standIns)
        , m_now(std::move(now))
    {
        m_frames.reserve(16);
        m_frames.append(Frame{});
    }

    Library library;
    RichDoc richDoc;
    // Why the input cannot be read, once that is known.
    std::optional<QString> failure;
    bool finished = false;
    bool invalidText = false;
    // Told of each note read into the library's lists, when set; the spans
    // of the notes that read the same from their bytes wherever these stand
    // (those that take no creation time from the time of reading), in the
    // order of the lists, unknown for the others.
    NotePlaces *places = nullptr;
    QList<FileSpan> noteSpans;
    QList<FileSpan> trashSpans;
    // Given the notes of the lists to build, when set; needs places.
    NoteHandOff *handOff = nullptr;
    // Target::Note: whether the note took its creation time from its bytes.
    bool noteDated = false;
    // The time an absent creation date reads as.
    const QDateTime &now() const { return m_now; }

    // The record of a type being built.
    template<typename Record>
    Record &current()
    {
        if constexpr (std::is_same_v<Record, Library>)
            return library;
        else if constexpr (std::is_same_v<Record, Folder>)
            return m_folder;
        else if constexpr (std::is_same_v<Record, Note>)
            return m_note;
        else if constexpr (std::is_same_v<Record, Notebook>)
            return m_section;
        else if constexpr (std::is_same_v<Record, Attachment>)
            return m_attachment;
        else if constexpr (std::is_same_v<Record, RichDoc>)
            return m_target == Target::RichDoc ? richDoc : *m_note.rich;
        else if constexpr (std::is_same_v<Record, RichPara>)
            return m_para;
        else
            return m_run;
    }

    // Readers of the current key's value; each records its failure.
    std::optional<QString> string(Frame &record, const Value &value)
    {
        if (value.type != Value::Type::String)
            return fail<QString>(record, "not a string"_L1);
        return text(value);
    }
    // A run's text, most of which fits in Latin-1 and is read into it
    // without a UTF-16 copy on the way.
    std::optional<RunText> runText(Frame &record, const Value &value)
    {
        if (value.type != Value::Type::String)
            return fail<RunText>(record, "not a string"_L1);
        if (m_standIns)
            return RunText(text(value));
        return RunText::fromUtf8(value.text);
    }
    std::optional<bool> boolean(Frame &record, const Value &value)
    {
        if (value.type != Value::Type::Bool)
            return fail<bool>(record, "not a boolean"_L1);
        return value.flag;
    }
    std::optional<qint64> integer(Frame &record, const Value &value)
    {
        const std::optional<qint64> number =
                value.type == Value::Type::Number ? value.number.integer() : std::nullopt;
        if (!number)
            return fail<qint64>(record, "not an integer"_L1);
        return number;
    }
    std::optional<double> real(Frame &record, const Value &value)
    {
        if (value.type != Value::Type::Number)
            return fail<double>(record, "not a number"_L1);
        return value.number.value();
    }
    std::optional<QUuid> uuid(Frame &record, const Value &value)
    {
        if (value.type != Value::Type::String)
            return fail<QUuid>(record, "not a string"_L1);
        const std::optional<QUuid> id =
                value.text.size() == 36 ? LibraryJson::parseUuid(QString::fromLatin1(value.text))
                                        : std::nullopt;
        if (!id)
            return fail<QUuid>(record, "not a UUID"_L1);
        return id;
    }
    std::optional<QDateTime> date(Frame &record, const Value &value)
    {
        if (value.type != Value::Type::String)
            return fail<QDateTime>(record, "not a string"_L1);
        std::optional<QDateTime> date = parseDate(value.text);
        if (!date)
            return fail<QDateTime>(record, "not a date"_L1);
        return date;
    }
    // A raw value of an enumeration, from 0 to last.
    std::optional<int> rawValue(Frame &record, const Value &value, int last, QStringView what)
    {
        const std::optional<qint64> raw = integer(record, value);
        if (!raw)
            return std::nullopt;
        if (*raw < 0 || *raw > last) {
            const KeySpec &spec = keyTable(record.kind).keys[record.key];
            failKey(record, record.key,
                    u"\"%1\" %2 is not a %3"_s.arg(QLatin1StringView(spec.name))
                            .arg(*raw)
                            .arg(what));
            return std::nullopt;
        }
        return int(*raw);
    }

    // ----- RapidJSON's events -----

    bool Null() { return capturing() ? m_capture->writer.Null() : scalar(Value{}); }
    bool Bool(bool flag)
    {
        if (capturing())
            return m_capture->writer.Bool(flag);
        Value value;
        value.type = Value::Type::Bool;
        value.flag = flag;
        return scalar(value);
    }
    bool Int(int number) { return Int64(number); }
    bool Uint(unsigned number) { return Int64(number); }
    bool Int64(int64_t number)
    {
        if (capturing())
            return m_capture->writer.Int64(number);
        Value value;
        value.type = Value::Type::Number;
        value.number.whole = number;
        return scalar(value);
    }
    bool Uint64(uint64_t number)
    {
        if (capturing())
            return m_capture->writer.Uint64(number);
        Value value;
        value.type = Value::Type::Number;
        value.number.type = Number::Type::Unsigned;
        value.number.unsignedWhole = number;
        return scalar(value);
    }
    bool Double(double number)
    {
        if (capturing())
            return m_capture->writer.Double(number);
        Value value;
        value.type = Value::Type::Number;
        value.number.type = Number::Type::Real;
        value.number.real = number;
        return scalar(value);
    }
    bool RawNumber(const char *, rapidjson::SizeType, bool) { return false; }
    bool String(const char *text, rapidjson::SizeType length, bool)
    {
        if (top().kind == Kind::Handed)
            return true; // checked where the note is built
        Value value;
        value.type = Value::Type::String;
        value.text = QByteArrayView(text, qsizetype(length));
        if (!value.text.isValidUtf8()) {
            invalidText = true;
            return false;
        }
        if (capturing())
            return m_capture->writer.String(text, length, true);
        return scalar(value);
    }
    bool Key(const char *text, rapidjson::SizeType length, bool)
    {
        if (top().kind == Kind::Handed)
            return true;
        if (!QByteArrayView(text, qsizetype(length)).isValidUtf8()) {
            invalidText = true;
            return false;
        }
        if (capturing())
            return m_capture->writer.Key(text, length, true);
        Frame &record = top();
        if (record.kind == Kind::Skip)
            return true;
        const KeyTable &table = keyTable(record.kind);
        record.key = keyIndex(table, text, length);
        const quint32 seen = record.read | record.nulls | record.failed;
        if (record.key >= 0 && (seen & bit(record.key))) {
            // A repeated key: the last occurrence counts.
            record.read &= ~bit(record.key);
            record.nulls &= ~bit(record.key);
            clearError(record, record.key);
            table.keys[record.key].reset(*this);
        }
        return true;
    }
    bool StartObject() { return capturing() ? captureOpen(true) : open(true); }
    bool StartArray() { return capturing() ? captureOpen(false) : open(false); }
    bool EndObject(rapidjson::SizeType) { return capturing() ? captureClose(true) : close(); }
    bool EndArray(rapidjson::SizeType) { return capturing() ? captureClose(false) : close(); }

    // Target::Note: ready for the next note's bytes.
    void restart()
    {
        m_frames.resize(1);
        m_frames.first() = Frame{};
        failure.reset();
        finished = false;
        invalidText = false;
        noteDated = false;
        m_paras.clear();
        m_runs.clear();
        m_capture.reset();
    }

    // The value that follows is written down as it comes, to be read once it
    // is complete.
    void beginCapture() { m_capture = std::make_unique<Capture>(); }

private:
    bool capturing() const { return m_capture && m_frames.last().kind == Kind::Capture; }

    bool captureOpen(bool object)
    {
        ++top().depth;
        return object ? m_capture->writer.StartObject() : m_capture->writer.StartArray();
    }

    bool captureClose(bool object)
    {
        const bool written = object ? m_capture->writer.EndObject() : m_capture->writer.EndArray();
        if (--top().depth > 0)
            return written;
        m_frames.removeLast();
        const std::unique_ptr<Capture> capture = std::move(m_capture);
        const QJsonDocument document = QJsonDocument::fromJson(
                QByteArray(capture->text.GetString(), qsizetype(capture->text.GetSize())));
        library.sync = LibrarySync::fromJson(document.object());
        Frame &owner = top();
        owner.read |= bit(owner.key);
        owner.key = -1;
        return written;
    }

    Frame &top() { return m_frames.last(); }

    void push(Kind kind)
    {
        Frame frame;
        frame.kind = kind;
        frame.depth = kind == Kind::Skip || kind == Kind::Handed ? 1 : 0;
        m_frames.append(std::move(frame));
    }

    QString text(const Value &value) const
    {
        QString string = QString::fromUtf8(value.text);
        return m_standIns ? JsonStandIns::restore(std::move(string)) : string;
    }

    // ----- Errors -----

    static QString keyError(Kind record, int key, QLatin1StringView problem)
    {
        const KeyTable &table = keyTable(record);
        return u'"' + QLatin1StringView(table.keys[key].name)
               + (table.keyIs ? u"\" is "_s : u"\": "_s) + problem;
    }

    static void clearError(Frame &record, int key)
    {
        record.failed &= ~bit(key);
        record.errors.removeIf([key](const auto &entry) { return entry.first == key; });
    }

    static void failKey(Frame &record, int key, QString message)
    {
        if (record.failed & bit(key))
            return;
        record.failed |= bit(key);
        record.errors.append({key, std::move(message)});
    }

    template<typename T>
    static std::optional<T> fail(Frame &record, QLatin1StringView problem)
    {
        failKey(record, record.key, keyError(record.kind, record.key, problem));
        return std::nullopt;
    }

    static void failElement(Frame &list, QString message = {})
    {
        if (list.errors.isEmpty())
            list.errors.append({-1, std::move(message)});
    }

    // An element of a list of records that is not an object: with the notes
    // handed off, its error takes its place among theirs.
    void notAnObject(Frame &list)
    {
        const QString error = elementError(list, u"not an object"_s);
        if (handOff && (list.kind == Kind::Notes || list.kind == Kind::Trash))
            handOff->notANote(error);
        else
            failElement(list, error);
        ++list.count;
    }

    static QString elementError(const Frame &list, const QString &why)
    {
        return elementPath(listName(list.kind), list.count) + u": "_s + why;
    }

    // ----- Containers -----

    bool open(bool object)
    {
        Frame &frame = top();
        switch (frame.kind) {
        case Kind::Root:
            if (!object) {
                failure = u"not a JSON object"_s;
                return false;
            }
            if (m_target == Target::RichDoc)
                richDoc.paras.clear();
            if (m_target == Target::Note) {
                beginRecord(Kind::Note);
                return true;
            }
            push(m_target == Target::Library ? Kind::Library : Kind::Rich);
            return true;
        case Kind::Skip:
        case Kind::Handed:
            ++frame.depth;
            return true;
        case Kind::TableRows:
            if (object) {
                failElement(frame);
                push(Kind::Skip);
            } else {
                m_tableRows.append(QStringList());
                push(Kind::TableRow);
            }
            return true;
        case Kind::Tags:
        case Kind::TableRow:
        case Kind::Widths:
            failElement(frame, elementError(frame, u"not a string"_s));
            ++frame.count;
            push(Kind::Skip);
            return true;
        default:
            break;
        }
        if (isRecordList(frame.kind)) {
            if (!object) {
                notAnObject(frame);
                push(Kind::Skip);
                return true;
            }
            const bool noteList = frame.kind == Kind::Notes || frame.kind == Kind::Trash;
            if (places && noteList)
                places->noteBegins();
            if (handOff && noteList) {
                push(Kind::Handed);
                places->passOverNote();
                return true;
            }
            beginRecord(elementKind(frame.kind));
            return true;
        }
        // The value of a record's key.
        if (frame.key < 0) {
            push(Kind::Skip);
            return true;
        }
        const KeySpec &spec = keyTable(frame.kind).keys[frame.key];
        if (spec.content == Kind::Capture) {
            // Read leniently: anything but an object is passed over.
            if (!object) {
                frame.key = -1;
                push(Kind::Skip);
                return true;
            }
            spec.prepare(*this);
            push(Kind::Capture);
            return captureOpen(true);
        }
        const bool fits = object ? spec.expect == Expect::Object : spec.expect == Expect::List;
        if (!fits) {
            failKey(frame, frame.key, keyError(frame.kind, frame.key, typeProblem(spec)));
            frame.key = -1;
            push(Kind::Skip);
            return true;
        }
        spec.prepare(*this);
        if (spec.content == Kind::Notes)
            noteSpans.clear(); // a repeated key: the last list counts
        else if (spec.content == Kind::Trash)
            trashSpans.clear();
        push(spec.content);
        return true;
    }

    bool close()
    {
        Frame &frame = top();
        if (frame.kind == Kind::Skip) {
            if (--frame.depth == 0)
                m_frames.removeLast();
        } else if (frame.kind == Kind::Handed) {
            if (--frame.depth == 0) {
                m_frames.removeLast();
                QByteArrayView bytes;
                const FileSpan span = places->noteEnds(&bytes);
                handOff->note(bytes, span,
                              bytes.size() >= NoteHandOff::longNoteBytes ? places->takeNoteBytes()
                                                                         : PageBuffer());
                ++top().count;
            }
        } else if (frame.kind >= Kind::Library && frame.kind <= Kind::Run) {
            endRecord();
        } else {
            endList();
        }
        return true;
    }

    void endList()
    {
        if (handOff && (top().kind == Kind::Notes || top().kind == Kind::Trash)) {
            Frame &list = top();
            const bool trash = list.kind == Kind::Trash;
            const std::optional<QString> error =
                    handOff->listEnds(list.kind, trash ? &library.trash : &library.notes,
                                      trash ? &trashSpans : &noteSpans);
            if (error)
                failElement(list, *error);
        }
        const Frame list = std::move(top());
        m_frames.removeLast();
        Frame &owner = top();
        if (list.kind == Kind::TableRow) {
            if (!list.errors.isEmpty())
                failElement(owner); // a bad cell makes the whole table bad
            return;
        }
        if (list.kind == Kind::Paras)
            current<RichDoc>().paras = takeAll(m_paras);
        else if (list.kind == Kind::Runs)
            m_para.runs = takeAll(m_runs);
        else if (list.kind == Kind::TableRows)
            m_run.setTable(takeAll(m_tableRows));
        else if (list.kind == Kind::Widths)
            m_run.setTableWidths(takeAll(m_tableWidths));
        // The owner's key that holds the list is still the current one.
        if (list.errors.isEmpty()) {
            owner.read |= bit(owner.key);
        } else {
            const KeySpec &spec = keyTable(owner.kind).keys[owner.key];
            failKey(owner, owner.key,
                    spec.problem ? keyError(owner.kind, owner.key, typeProblem(spec))
                                 : list.errors.first().second);
        }
        owner.key = -1;
    }

    // ----- Records -----

    void beginRecord(Kind kind)
    {
        // Copies of blank records made once: a record made anew draws a
        // random id and asks the clock, which a record read replaces.
        switch (kind) {
        case Kind::Folder:
            m_folder = m_blankFolder;
            break;
        case Kind::Note:
            m_note = m_blankNote;
            break;
        case Kind::Section:
            m_section = m_blankSection;
            break;
        case Kind::Attachment:
            m_attachment = m_blankAttachment;
            break;
        case Kind::Para:
            m_para = RichPara();
            break;
        default:
            m_run = RichRun();
            break;
        }
        push(kind);
    }

    // The first failed key of a record, in key order.
    static const std::pair<int, QString> *firstError(const Frame &record)
    {
        const std::pair<int, QString> *first = nullptr;
        for (const auto &entry : record.errors) {
            if (!first || entry.first < first->first)
                first = &entry;
        }
        return first;
    }

    void endRecord()
    {
        Frame record = std::move(top());
        m_frames.removeLast();
        const KeyTable &table = keyTable(record.kind);
        for (int key = 0; key < table.count; ++key) {
            if (!table.keys[key].required || ((record.read | record.failed) & bit(key)))
                continue;
            const bool saysNull = (record.nulls & bit(key)) && !table.keyIs;
            failKey(record, key, keyError(record.kind, key, saysNull ? "null"_L1 : "missing"_L1));
        }
        const std::pair<int, QString> *error = firstError(record);
        Frame &owner = top();
        if (owner.kind == Kind::Root) { // the whole input
            finished = true;
            if (error)
                failure = error->second;
            else if (m_target == Target::Note)
                finishNote(record);
            return;
        }
        if (record.kind == Kind::Rich) { // a note's rich document
            if (error)
                failKey(owner, owner.key, u"\"rich\": "_s + error->second);
            else
                owner.read |= bit(owner.key);
            owner.key = -1;
            return;
        }
        // An element of a list. A run's path goes on its paragraph's:
        // "paras[1].runs[2]".
        if (error) {
            const bool runPath = record.kind == Kind::Para && error->first == int(ParaRuns);
            failElement(owner, elementPath(listName(owner.kind), owner.count)
                                       + (runPath ? u"."_s : u": "_s) + error->second);
        } else {
            finishRecord(record, owner.kind);
        }
        ++owner.count;
    }

    void finishRecord(const Frame &record, Kind list)
    {
        switch (record.kind) {
        case Kind::Folder:
            if (!(record.read & bit(FolderCreatedAt)))
                m_folder.createdAt = m_now;
            library.folders.append(std::move(m_folder));
            break;
        case Kind::Note:
            finishNote(record);
            if (places) {
                FileSpan span = places->noteEnds();
                if (!(record.read & bit(NoteCreatedAt)))
                    span = {};
                (list == Kind::Trash ? trashSpans : noteSpans).append(span);
            }
            (list == Kind::Trash ? library.trash : library.notes).append(std::move(m_note));
            break;
        case Kind::Section:
            library.sections.append(std::move(m_section));
            break;
        case Kind::Attachment:
            m_note.addAttachment(std::move(m_attachment));
            break;
        case Kind::Para:
            m_paras.append(std::move(m_para));
            break;
        default:
            m_runs.append(std::move(m_run));
            break;
        }
    }

    void finishNote(const Frame &record)
    {
        noteDated = record.read & bit(NoteCreatedAt);
        if (!noteDated)
            m_note.createdAt = m_now;
        if (!(record.read & bit(NoteUpdatedAt)))
            m_note.updatedAt = m_note.createdAt;
        // The body was read before the document, most often the document's
        // text: held once then.
        if (m_note.rich && !m_note.bodyFollowsRich())
            m_note.setBody(m_note.ownBody());
    }

    // The elements gathered in scratch, in a list of their exact size: a
    // library holds hundreds of thousands of paragraphs and runs, and a list
    // grown one element at a time would hold up to twice their room.
    template<typename T>
    static QList<T> takeAll(QList<T> &scratch)
    {
        QList<T> exact(std::make_move_iterator(scratch.begin()),
                       std::make_move_iterator(scratch.end()));
        scratch.clear(); // keeps its room for the next list
        return exact;
    }

    // ----- Plain values -----

    bool scalar(const Value &value)
    {
        Frame &frame = top();
        switch (frame.kind) {
        case Kind::Root:
            failure = u"not a JSON object"_s;
            return false;
        case Kind::Skip:
        case Kind::Handed:
            return true;
        case Kind::Tags:
            if (value.type == Value::Type::String)
                m_note.tags.append(text(value));
            else
                failElement(frame, elementError(frame, u"not a string"_s));
            ++frame.count;
            return true;
        case Kind::TableRows:
            failElement(frame);
            return true;
        case Kind::TableRow:
            if (value.type == Value::Type::String)
                m_tableRows.last().append(text(value));
            else
                failElement(frame);
            return true;
        case Kind::Widths:
            if (value.type == Value::Type::Number)
                m_tableWidths.append(value.number.value());
            else
                failElement(frame);
            return true;
        default:
            break;
        }
        if (isRecordList(frame.kind)) {
            notAnObject(frame);
            return true;
        }
        if (frame.key < 0)
            return true; // the value of a key the format does not know
        const KeySpec &spec = keyTable(frame.kind).keys[frame.key];
        if (value.type == Value::Type::Null)
            frame.nulls |= bit(frame.key);
        else if (!spec.store)
            failKey(frame, frame.key, keyError(frame.kind, frame.key, typeProblem(spec)));
        else if (spec.store(*this, frame, value))
            frame.read |= bit(frame.key);
        frame.key = -1;
        return true;
    }

public:
    // Keys whose index the decoder itself needs.
    enum { FolderCreatedAt = 3, NoteCreatedAt = 6, NoteUpdatedAt = 7, ParaRuns = 5 };

private:
    Target m_target;
    bool m_standIns;
    QDateTime m_now; // what an absent creation date reads as
    QList<Frame> m_frames;
    Folder m_blankFolder;
    Note m_blankNote;
    Notebook m_blankSection;
    Attachment m_blankAttachment;
    Folder m_folder = m_blankFolder;
    Note m_note = m_blankNote;
    Notebook m_section = m_blankSection;
    Attachment m_attachment = m_blankAttachment;
    RichPara m_para;
    RichRun m_run;
    // The paragraphs and the runs of the list being read.
    QList<RichPara> m_paras;
    QList<RichRun> m_runs;
    // The table of the run being read, its rows and its columns' widths.
    QList<QStringList> m_tableRows;
    QList<double> m_tableWidths;
    // The "sync" object as it is read.
    struct Capture
    {
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer{text};
    };
    std::unique_ptr<Capture> m_capture;
};

} // namespace LibraryDecoding
