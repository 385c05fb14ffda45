// Which keys each record of the library file has, of what type, and where
// the decoder stores them.

#include "model/LibraryDecoder.h"

#include <type_traits>
#include <utility>

namespace LibraryDecoding {

// Where a key's value goes in the record being built: into a member, or
// through a setter that takes it.
template<typename>
struct FieldOf;
// For a pointer to a data member, Type is the member's own type. The record and value types both
// come out of the pointer, so a key table names the field once and nothing else.
template<typename R, typename T>
struct FieldOf<T R::*>
{
    using Record = R;
    using Type = T;
    template<auto member>
    static void assign(R &record, Type value)
    {
        record.*member = std::move(value);
    }
};
// For a setter, const and reference are stripped from the parameter, since callers build, hold and
// move a plain Type: a setter taking const QString & gives QString. Only a non-const setter that
// returns void, takes one argument and is not noexcept matches; another signature does not
// compile.
template<typename R, typename T>
struct FieldOf<void (R::*)(T)>
{
    using Record = R;
    using Type = std::remove_cvref_t<T>;
    template<auto setter>
    static void assign(R &record, Type value)
    {
        (record.*setter)(std::move(value));
    }
};

// Sets field of the record being built to value.
template<auto field>
void assign(Decoder &decoder, typename FieldOf<decltype(field)>::Type value)
{
    using Field = FieldOf<decltype(field)>;
    // The record is picked by the pointer's class, so a table may only name fields of the record
    // its kind builds.
    Field::template assign<field>(decoder.current<typename Field::Record>(), std::move(value));
}

// Stores what read gives into field of the record being built.
template<auto field, auto read>
bool put(Decoder &decoder, Frame &frame, const Value &value)
{
    // An empty result means that the value was refused: the field then keeps what it held, and the
    // false tells the caller of the failure.
    auto got = (decoder.*read)(frame, value);
    if (!got)
        return false;
    assign<field>(decoder, std::move(*got));
    return true;
}

// The absent value is a value-initialized Type, not a default the record may declare for the
// member: false for a bool, 0 for a number, nothing for an optional. A field whose absent value
// differs needs a reset function of its own.
template<auto field>
void clear(Decoder &decoder)
{
    assign<field>(decoder, {});
}

// A list the decoder gathers apart and sets through setter when it ends;
// it stands empty meanwhile.
template<auto setter>
void emplace(Decoder &decoder)
{
    // This passes an optional holding an empty list, where clear passes an optional holding
    // nothing, so the setter can tell a list that is present but empty from a missing one.
    assign<setter>(decoder, typename FieldOf<decltype(setter)>::Type::value_type{});
}

// A key of a plain value: how it is read, stored and cleared.
template<auto field, auto read>
constexpr KeySpec plain(const char *name, Expect expect, bool required = false)
{
    // The values are positional and follow the order of KeySpec's members. A plain value has no
    // content to make ready, hence Skip and the null prepare.
    return {name, expect, required, put<field, read>, Kind::Skip, nullptr, clear<field>};
}

template<auto member>
constexpr KeySpec list(const char *name, Kind content, bool required = false,
                       const char *problem = nullptr)
{
    // Clearing serves as both prepare and reset: elements are added to an empty member, and a
    // repeated key does not leave those of its first list among those of the second.
    return {name, Expect::List, required, nullptr, content, clear<member>, clear<member>, problem};
}

template<auto setter>
constexpr KeySpec optionalList(const char *name, Kind content, const char *problem)
{
    // Unlike in list, prepare and reset differ here: the first leaves an empty list in place, the
    // second no list.
    return {name, Expect::List, false, nullptr, content, emplace<setter>, clear<setter>, problem};
}

bool storeBlock(Decoder &decoder, Frame &frame, const Value &value)
{
    // The number becomes an enum value only once rawValue has accepted it, with Quote passed as
    // its bound. A block kind added to the enum has to be considered here too.
    const std::optional<int> raw =
            decoder.rawValue(frame, value, int(RichBlock::Quote), u"block kind");
    if (raw)
        decoder.current<RichPara>().block = RichBlock(*raw);
    return raw.has_value();
}

bool storeList(Decoder &decoder, Frame &frame, const Value &value)
{
    // As in storeBlock, the cast waits for the check, here with Check as the bound.
    const std::optional<int> raw =
            decoder.rawValue(frame, value, int(RichList::Check), u"list kind");
    if (raw)
        decoder.current<RichPara>().list = RichList(*raw);
    return raw.has_value();
}

bool storeBody(Decoder &decoder, Frame &frame, const Value &value)
{
    std::optional<QString> body = decoder.string(frame, value);
    if (body)
        decoder.current<Note>().setBody(*body);
    return body.has_value();
}

// Puts a null string in the body through the same setter that storeBody uses.
void clearBody(Decoder &decoder)
{
    decoder.current<Note>().setBody(QString());
}

void prepareRich(Decoder &decoder)
{
    decoder.current<Note>().rich.emplace();
    // Whatever paragraphs a default RichDoc starts with are dropped, so that the document holds
    // just those read from the file.
    decoder.current<Note>().rich->paras.clear();
}

void prepareSync(Decoder &decoder)
{
    decoder.beginCapture();
}

void resetSync(Decoder &decoder)
{
    decoder.library.sync = {};
}

// Takes a plain value where the sync object is expected: "sync": 5 leaves the default sync and
// returns true, so the library still loads.
bool acceptAnything(Decoder &decoder, Frame &, const Value &)
{
    decoder.library.sync = {};
    return true;
}

using D = Decoder;

// Each table lists its record's keys in field order: the first failed key in
// this order is the one an error names.
const KeySpec libraryKeys[] = {
        list<&Library::folders>("folders", Kind::Folders, true),
        list<&Library::notes>("notes", Kind::Notes, true),
        list<&Library::sections>("sections", Kind::Sections),
        list<&Library::trash>("trash", Kind::Trash),
        // Any value is accepted: only an object is read, and leniently.
        {"sync", Expect::Object, false, acceptAnything, Kind::Capture, prepareSync, resetSync},
};
// Table order decides the error, not file order: for {"name": 5, "id": 7} it names "id".
const KeySpec folderKeys[] = {
        plain<&Folder::id, &D::uuid>("id", Expect::Uuid, true),
        plain<&Folder::name, &D::string>("name", Expect::String, true),
        plain<&Folder::parentID, &D::uuid>("parentID", Expect::Uuid),
        plain<&Folder::createdAt, &D::date>("createdAt", Expect::Date),
        plain<&Folder::sectionID, &D::uuid>("sectionID", Expect::Uuid),
        plain<&Folder::color, &D::integer>("color", Expect::Integer),
        plain<&Folder::pinned, &D::boolean>("pinned", Expect::Bool),
        plain<&Folder::defaultTag, &D::string>("defaultTag", Expect::String),
        plain<&Folder::order, &D::integer>("order", Expect::Integer),
};
// Serves the trash as well as the notes, since elementKind gives Note for both lists. Only "id" is
// required.
const KeySpec noteKeys[] = {
        plain<&Note::id, &D::uuid>("id", Expect::Uuid, true),
        plain<&Note::title, &D::string>("title", Expect::String),
        {"body", Expect::String, false, storeBody, Kind::Skip, nullptr, clearBody},
        plain<&Note::folderID, &D::uuid>("folderID", Expect::Uuid),
        list<&Note::tags>("tags", Kind::Tags),
        plain<&Note::pinned, &D::boolean>("pinned", Expect::Bool),
        plain<&Note::createdAt, &D::date>("createdAt", Expect::Date),
        plain<&Note::updatedAt, &D::date>("updatedAt", Expect::Date),
        list<&Note::setAttachments>("attachments", Kind::Attachments),
        plain<&Note::sectionID, &D::uuid>("sectionID", Expect::Uuid),
        plain<&Note::setJournalDay, &D::string>("journalDay", Expect::String),
        plain<&Note::setMood, &D::integer>("mood", Expect::Integer),
        plain<&Note::setDeletedAt, &D::date>("deletedAt", Expect::Date),
        plain<&Note::setPaper, &D::string>("paper", Expect::String),
        {"rich", Expect::Object, false, nullptr, Kind::Rich, prepareRich, clear<&Note::rich>},
};
// The record built for Kind::Section is a Notebook. Unlike a folder, it must have its colour and
// creation date.
const KeySpec sectionKeys[] = {
        plain<&Notebook::id, &D::uuid>("id", Expect::Uuid, true),
        plain<&Notebook::name, &D::string>("name", Expect::String, true),
        plain<&Notebook::color, &D::integer>("color", Expect::Integer, true),
        plain<&Notebook::createdAt, &D::date>("createdAt", Expect::Date, true),
        plain<&Notebook::order, &D::integer>("order", Expect::Integer),
};
const KeySpec attachmentKeys[] = {
        plain<&Attachment::id, &D::uuid>("id", Expect::Uuid, true),
        plain<&Attachment::name, &D::string>("name", Expect::String, true),
        plain<&Attachment::file, &D::string>("file", Expect::String, true),
        plain<&Attachment::isImage, &D::boolean>("isImage", Expect::Bool, true),
        plain<&Attachment::addedAt, &D::date>("addedAt", Expect::Date, true),
};
const KeySpec richKeys[] = {
        list<&RichDoc::paras>("paras", Kind::Paras, true),
};
// No key is required, so {} is a valid paragraph with default values.
const KeySpec paraKeys[] = {
        {"k", Expect::Integer, false, storeBlock, Kind::Skip, nullptr, clear<&RichPara::block>},
        {"list", Expect::Integer, false, storeList, Kind::Skip, nullptr, clear<&RichPara::list>},
        plain<&RichPara::done, &D::boolean>("done", Expect::Bool),
        plain<&RichPara::setIndent, &D::integer>("indent", Expect::Integer),
        plain<&RichPara::setAlign, &D::integer>("align", Expect::Integer),
        list<&RichPara::runs>("runs", Kind::Runs),
};
// Only "t" is required, and it is read by runText where the other texts here go through string.
const KeySpec runKeys[] = {
        plain<&RichRun::text, &D::runText>("t", Expect::String, true),
        plain<&RichRun::setBold, &D::boolean>("b", Expect::Bool),
        plain<&RichRun::setItalic, &D::boolean>("i", Expect::Bool),
        plain<&RichRun::setUnderline, &D::boolean>("u", Expect::Bool),
        plain<&RichRun::setStrike, &D::boolean>("s", Expect::Bool),
        plain<&RichRun::setColor, &D::integer>("c", Expect::Integer),
        plain<&RichRun::setHighlight, &D::integer>("h", Expect::Integer),
        plain<&RichRun::setLink, &D::string>("l", Expect::String),
        plain<&RichRun::setAttachment, &D::string>("a", Expect::String),
        optionalList<&RichRun::setTable>("tb", Kind::TableRows,
                                         "not an array of arrays of strings"),
        plain<&RichRun::setFont, &D::string>("f", Expect::String),
        plain<&RichRun::setSize, &D::real>("z", Expect::Real),
        optionalList<&RichRun::setTableWidths>("tw", Kind::Widths, "not an array of numbers"),
};

// The count is taken from the array, so a new key needs no other change here. bit() shifts a
// 32-bit one by a key's index, which leaves room for at most 32 keys in a table.
template<size_t N>
constexpr KeyTable table(const KeySpec (&keys)[N], bool keyIs = false)
{
    return {keys, int(N), keyIs};
}

const KeyTable &keyTable(Kind record)
{
    // Indexed by the value of Kind, so the order must follow its enumerators from Root to Run:
    // Kind::Note is 3 and finds noteKeys. A record kind added to the enum needs its row at the
    // same place.
    static const KeyTable tables[] = {
            {},
            table(libraryKeys),
            table(folderKeys),
            table(noteKeys),
            table(sectionKeys),
            table(attachmentKeys),
            table(richKeys, true),
            table(paraKeys, true),
            table(runKeys, true),
    };
    // Kinds after Run, such as Folders with value 9, get the empty first table, in which keyIndex
    // finds no key and gives -1.
    return tables[size_t(record) <= size_t(Kind::Run) ? size_t(record) : 0];
}

} // namespace LibraryDecoding
