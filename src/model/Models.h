#pragma once

#include "model/LibrarySync.h"
#include "model/RareValues.h"
#include "model/RichDoc.h"

#include <QByteArray>
#include <QCache>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

struct Attachment
{
    QUuid id = QUuid::createUuid();
    QString name;
    QString file; // stored copy inside "Allegati"
    bool isImage = false;
    QDateTime addedAt = QDateTime::currentDateTimeUtc();

    bool operator==(const Attachment &) const = default;
};

struct Note
{
    QUuid id = QUuid::createUuid();
    QString title;
    std::optional<QUuid> folderID;
    std::optional<QUuid> sectionID;
    QStringList tags;
    QDateTime createdAt = QDateTime::currentDateTimeUtc();
    QDateTime updatedAt = createdAt;
    // A body that follows the document (bodyFollowsRich()) changes with it,
    // one held apart does not; setRich() sets the two as one.
    std::optional<RichDoc> rich;
    bool pinned = false;

    // What few notes hold: their attachments, the day of a journal page and
    // its mood, when the note went to the trash, a paper of its own. A
    // library keeps several lists of its notes (the one shown, the one last
    // read, the one last written, a write's own), so these live in one block
    // apart, absent from a note that sets none and shared by its copies
    // until one changes.
    const QList<Attachment> &attachments() const { return m_rare.get().attachments; }
    const std::optional<QString> &journalDay() const { return m_rare.get().journalDay; }
    const std::optional<qint64> &mood() const { return m_rare.get().mood; }
    const std::optional<QDateTime> &deletedAt() const { return m_rare.get().deletedAt; }
    // The raw value of a PaperStyle.
    const std::optional<QString> &paper() const { return m_rare.get().paper; }
    void setAttachments(QList<Attachment> attachments);
    void addAttachment(Attachment attachment);
    void setJournalDay(std::optional<QString> day);
    void setMood(std::optional<qint64> mood);
    void setDeletedAt(std::optional<QDateTime> at);
    void setPaper(std::optional<QString> paper);

    // The note's text. A note whose body is its rich document's plain text
    // holds that text once, in the document's runs, and makes the body of
    // them when asked; a note without a document, or whose body differs
    // from the document's text (as a file may hold it), keeps its own.
    QString body() const;
    // The body's first length code units (all of it when shorter).
    QString bodyStart(qsizetype length) const;
    // Whether body() == text, without making the body.
    bool bodyEquals(QStringView text) const;
    bool sameBody(const Note &other) const;
    // Sets the body; it follows the document when it is the document's text.
    void setBody(const QString &text);
    // Sets the document and makes the body its plain text.
    void setRich(RichDoc doc);
    // Whether body() is made of the document's runs, which are then the
    // body's one copy (and rich->paras tells whether it changed).
    bool bodyFollowsRich() const { return m_bodyFollowsRich && rich.has_value(); }
    // The body the note holds apart from its document: empty when it follows.
    const QString &ownBody() const { return m_body; }
    // The body as the note holds it, sharing its buffers: kept beside what
    // was worked out of the body, it tells whether the body is still that
    // one, by a comparison of pointers while it is.
    struct HeldBody
    {
        QString own;
        QList<RichPara> paras; // of the document it follows
        bool follows = false;

        bool operator==(const HeldBody &) const = default;
    };
    HeldBody heldBody() const
    {
        return bodyFollowsRich() ? HeldBody{QString(), rich->paras, true}
                                 : HeldBody{m_body, {}, false};
    }
    bool bodyIsEmpty() const
    {
        return allBodyPieces([](QStringView piece) { return piece.isEmpty(); });
    }
    // Whether the body holds nothing but white space and line breaks. Asked
    // on every keystroke: read up to its first visible character, not made.
    bool bodyIsBlank() const;
    // Calls visit(QStringView) with pieces that make the body in order (the
    // document's run texts with a line feed between paragraphs, or the body
    // held apart) while it returns true; returns whether it always did.
    template<typename Visit>
    bool allBodyPieces(Visit &&visit) const
    {
        return bodyFollowsRich() ? rich->allPlainPieces(visit) : visit(QStringView(m_body));
    }

    // Derived values.
    QString displayTitle() const;
    // The display title of a note of that title and body, for a thread that
    // holds only those.
    static QString displayTitle(const QString &title, const HeldBody &body);
    // The display title as the program names the note in a sentence, a menu,
    // a window's title or a row: whole up to shownTitleLength characters, else
    // cut at the end of a word and closed by "…". A title pasted whole from a
    // long text would otherwise be laid out in full wherever it is named.
    QString shownTitle() const;
    static QString shownTitle(const QString &displayTitle);
    static constexpr qsizetype shownTitleLength = 120;
    // The words a reader sees of the body: of the rich document, or of the
    // body as Markdown, without its marks. The same before and after an edit.
    int wordCount() const;
    // The maximal runs of characters that are neither white space nor the
    // object character of a table or an attachment.
    static int wordsIn(QStringView text);
    // The same over pieces of one text: inWord says whether the piece before
    // ended inside a word, and tells the next piece.
    static int wordsIn(QStringView text, bool &inWord);
    QString preview() const;
    bool isInbox() const;
    // Title and body empty after trimming, and no attachments: such a note is
    // discarded instead of trashed.
    bool isBlank() const;
    QStringList linkTitles() const;
    // Strips Markdown marks; used by the preview.
    static QString plain(const QString &markdown);
    // The process-wide cache of previews (at most 3000 entries), keyed by the
    // upper-case id, "|" and a hash of the body's first 900 characters.
    static QCache<QString, QString> &previewCache();
    // Appends the paragraphs read from markdown to the rich document and
    // refreshes the body. The update time is the caller's business.
    void append(const QString &markdown);

    bool operator==(const Note &other) const;
    // Whether the two differ at most in their texts (title, body, document)
    // and the time they last changed: in nothing that files, marks or counts
    // the note.
    bool sameBesidesTexts(const Note &other) const;

private:
    struct Rare
    {
        QList<Attachment> attachments;
        std::optional<QString> journalDay;
        std::optional<qint64> mood;
        std::optional<QDateTime> deletedAt;
        std::optional<QString> paper;

        bool operator==(const Rare &) const = default;
    };

    // Beside pinned, so that the two flags share one word.
    bool m_bodyFollowsRich = false;
    QString m_body;
    RareValues<Rare> m_rare;
};
// Every member moves by its bytes, so a growing list of notes moves them
// without running a constructor on each.
Q_DECLARE_TYPEINFO(Note, Q_RELOCATABLE_TYPE);

struct Folder
{
    QUuid id = QUuid::createUuid();
    QString name;
    std::optional<QUuid> parentID;
    QDateTime createdAt = QDateTime::currentDateTimeUtc();
    std::optional<QUuid> sectionID;
    // The file's integers are 64-bit and kept as stored; a value outside the
    // range that is shown (the pastel table, say) is brought into it when drawn.
    std::optional<qint64> color; // index into Pastels
    bool pinned = false;
    std::optional<QString> defaultTag;
    std::optional<qint64> order;

    bool operator==(const Folder &) const = default;
};

// A section of the library.
struct Notebook
{
    QUuid id = QUuid::createUuid();
    QString name;
    qint64 color = 0; // index into Pastels
    QDateTime createdAt = QDateTime::currentDateTimeUtc();
    std::optional<qint64> order;

    bool operator==(const Notebook &) const = default;
};

// A stretch of a file: where one note's object stands in the library file
// written or read last, and the fingerprint of its bytes there, which a copy
// of them must match. A length of 0 says the place is not known.
struct FileSpan
{
    qint64 offset = 0;
    qint64 length = 0;
    size_t fingerprint = 0;

    bool isKnown() const { return length > 0; }
    static size_t fingerprintOf(QByteArrayView bytes);

    bool operator==(const FileSpan &) const = default;
};

// The bytes of the library file in pieces, for writing the file again
// without encoding the notes it already holds: the text around the notes in
// one piece, and after each stretch of it one note's object, either kept: to
// be copied from the previous file where its span says, or the note itself,
// to be encoded as it is written (encode), so a write holds one note's bytes
// at a time. The pieces point into the library that made them, which
// outlives them unchanged, and hold only where each note's text ends: a
// note's piece is made when asked for.
struct LibraryPieces
{
    // Where the previous file holds the bytes of that very note, if it does.
    using KeptNote =
            std::function<std::optional<FileSpan>(bool trash, qsizetype index, const ::Note &note)>;

    struct Note
    {
        qsizetype textEnd = 0; // the text before the note ends here
        bool trash = false; // the note's list and its place there
        qsizetype index = 0;
        std::optional<FileSpan> kept;
        const ::Note *source = nullptr; // when not kept
    };

    // The notes of both lists, the notes' first.
    qsizetype size() const { return textEnds.size(); }
    Note at(qsizetype position) const;

    QByteArray text;
    QList<qsizetype> textEnds; // each note's, in the order of at()
    const QList<::Note> *notes = nullptr;
    const QList<::Note> *trash = nullptr;
    KeptNote kept;

    // A note's object as the file holds it in its list, put in bytes, whose
    // room is used again.
    static void encode(const ::Note &note, QByteArray &bytes);
};

// The library file's whole content.
struct Library
{
    QList<Folder> folders;
    QList<Note> notes;
    QList<Notebook> sections;
    QList<Note> trash;
    // What the copies of the program sharing the file tell each other; not
    // written when empty.
    LibrarySync sync = {};

    // The bytes of "library.json": pretty printed with two spaces, keys
    // sorted, dates to the whole second in UTC, upper-case ids, "/" escaped.
    QByteArray toJson() const;
    // The same bytes in pieces: kept(trash, index, note) says where the
    // previous file holds the bytes of that very note, if it does.
    using KeptNote = LibraryPieces::KeptNote;
    LibraryPieces toJsonPieces(KeptNote kept) const;
    // Fails as a whole on any bad element; *error says why (LibraryReader).
    static std::optional<Library> fromJson(const QByteArray &bytes, QString *error = nullptr);
};

// The text forms of ids and dates in the library file.
namespace LibraryJson {
QString uuidText(const QUuid &id); // upper case, no braces
QString dateText(const QDateTime &date); // "2025-01-31T08:15:00Z"
// The 36-character form with hyphens, in either letter case.
std::optional<QUuid> parseUuid(const QString &text);
// An ISO 8601 date-time; besides the written form, a fraction of a second and
// a numeric zone offset are accepted. The result is in UTC.
std::optional<QDateTime> parseDate(const QString &text);
} // namespace LibraryJson
