#include "model/NoteWorkers.h"

#include "model/JsonParseErrors.h"
#include "model/ParagraphCuts.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <string>

namespace LibraryDecoding {

namespace {

// What a batch holds at most before it is sent: enough work to outweigh
// handing it over, little enough to keep every helper busy.
constexpr qsizetype kBatchBytes = 256 * 1024;
constexpr qsizetype kBatchNotes = 512;

// The parser's flags for a note, as for the whole input.
constexpr unsigned noteParseFlags = rapidjson::kParseIterativeFlag
                                    | rapidjson::kParseFullPrecisionFlag
                                    | rapidjson::kParseStopWhenDoneFlag;

// A long note (a journal of years, a pasted log) has its paragraphs built on
// several threads: alone, it would take the longest of all the library's
// reading.
constexpr qsizetype kLongNoteBytes = NoteHandOff::longNoteBytes;
// Its paragraphs are read in pieces of about this size, each a copy of its
// bytes for the parser, taken by whichever thread is free.
constexpr qsizetype kParagraphPieceBytes = 128 * 1024;

// The paragraphs of a piece of a note's list of them, or nothing when they
// do not read.
std::optional<QList<RichPara>> paragraphsOf(QByteArrayView piece, const QDateTime &now)
{
    // Each thread reads its pieces one after the other through one buffer:
    // a fresh one for each piece cost more in the system's first touch of
    // its pages than in the copy.
    thread_local std::string document;
    document.assign("{\"paras\":[").append(piece.data(), size_t(piece.size())).append("]}");
    Decoder decoder(Decoder::Target::RichDoc, false, now);
    rapidjson::StringStream stream(document.c_str());
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<noteParseFlags>(stream, decoder);
    if (result.IsError() || decoder.invalidText || decoder.failure || !decoder.finished
        || stream.Tell() != document.size())
        return std::nullopt;
    return std::move(decoder.richDoc.paras);
}

// Calls work(index) for every index below count, on this thread and on up
// to helpers threads of its own at once, each taking the next index none has
// taken; returns once every index is done.
template<typename Work>
void spreadOverThreads(int helpers, size_t count, const Work &work)
{
    std::atomic<size_t> next = 0;
    const auto takeNext = [&] {
        for (size_t index = next++; index < count; index = next++)
            work(index);
    };
    std::vector<std::thread> threads;
    const size_t helping = std::min(size_t(std::max(helpers, 0)), count > 0 ? count - 1 : 0);
    for (size_t helper = 0; helper < helping; ++helper)
        threads.emplace_back(takeNext);
    takeNext();
    for (std::thread &thread : threads)
        thread.join();
}

} // namespace

NoteWorkers::NoteWorkers(int helpers, QDateTime now)
    : m_helpers(helpers)
    , m_now(std::move(now))
{ }

NoteWorkers::~NoteWorkers()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_waiting.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

int NoteWorkers::helpersForMachine()
{
    return std::clamp(QThread::idealThreadCount() - 1, 0, 3);
}

NoteWorkers::Built NoteWorkers::build(Decoder &decoder, const char *bytes, qint64 at)
{
    decoder.restart();
    rapidjson::StringStream stream(bytes);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<noteParseFlags>(stream, decoder);
    Built built;
    if (decoder.invalidText
        || result.Code() == rapidjson::kParseErrorStringUnicodeSurrogateInvalid) {
        built.stop = Stop{true, {}};
    } else if (result.IsError()) {
        built.stop =
                Stop{false, JsonParseErrors::describe(result.Code(), at + qint64(result.Offset()))};
    } else if (decoder.failure) {
        built.failure = std::move(decoder.failure);
    } else {
        built.note = std::move(decoder.current<Note>());
        built.dated = decoder.noteDated;
    }
    return built;
}

void NoteWorkers::note(QByteArrayView bytes, FileSpan span, PageBuffer gathered)
{
    // Kept when its pages hold the note alone and room for the NUL after it.
    const bool kept =
            !gathered.isNull() && gathered.size() == bytes.size() && gathered.append('\0');
    if (kept) {
        // The notes before go first; this one is a batch of its own, in the
        // bytes gathered for it.
        send();
        m_filling = std::make_unique<Batch>();
        m_filling->longNote = std::move(gathered);
    } else if (!m_filling) {
        startBatch();
    }
    Batch &batch = *m_filling;
    batch.starts.append(kept ? 0 : batch.bytes.size());
    batch.lengths.append(bytes.size());
    batch.errors.append(QString());
    batch.spans.append(span);
    if (!kept) {
        batch.bytes.append(bytes);
        batch.bytes.append('\0');
    }
    if (kept || batch.bytes.size() >= kBatchBytes || batch.starts.size() >= kBatchNotes)
        send();
}

void NoteWorkers::notANote(QString error)
{
    if (!m_filling)
        startBatch();
    m_filling->starts.append(-1);
    m_filling->lengths.append(0);
    m_filling->errors.append(std::move(error));
    m_filling->spans.append(FileSpan());
}

void NoteWorkers::send()
{
    if (!m_filling)
        return;
    Batch *batch = m_filling.get();
    m_batches.push_back(std::move(m_filling));
    if (m_helpers == 0) {
        buildBatch(*batch);
        batch->done = true;
        return;
    }
    while (qsizetype(m_threads.size()) < m_helpers)
        m_threads.emplace_back([this] { work(); });
    bool tooMany = false;
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(batch);
        ++m_unfinished;
        tooMany = qsizetype(m_queue.size()) > 2 * m_helpers;
    }
    m_waiting.notify_one();
    // The reading gets ahead of the helpers: it builds one itself rather than
    // holding ever more bytes.
    if (tooMany)
        buildOneWaiting();
}

void NoteWorkers::buildBatch(Batch &batch)
{
    Decoder decoder(Decoder::Target::Note, false, m_now);
    batch.built.resize(size_t(batch.starts.size()));
    for (qsizetype index = 0; index < batch.starts.size(); ++index) {
        const qsizetype start = batch.starts.at(index);
        if (start < 0)
            continue;
        const char *bytes = batch.data() + start;
        FileSpan &span = batch.spans[index];
        const qsizetype length = batch.lengths.at(index);
        batch.built[size_t(index)] = m_helpers > 0 && length >= kLongNoteBytes
                                             ? buildLong(decoder, {bytes, length}, span.offset)
                                             : build(decoder, bytes, span.offset);
        span.fingerprint = FileSpan::fingerprintOf(QByteArrayView(bytes, length));
    }
    keepSpare(std::move(batch.bytes));
    batch.longNote = PageBuffer();
}

void NoteWorkers::startBatch()
{
    m_filling = std::make_unique<Batch>();
    {
        const std::lock_guard lock(m_mutex);
        if (!m_spareBytes.empty()) {
            m_filling->bytes = std::move(m_spareBytes.back());
            m_spareBytes.pop_back();
            m_filling->bytes.resize(0);
            return;
        }
    }
    m_filling->bytes.reserve(kBatchBytes + kBatchBytes / 4);
}

void NoteWorkers::keepSpare(QByteArray bytes)
{
    if (bytes.capacity() > 2 * kBatchBytes)
        return;
    const std::lock_guard lock(m_mutex);
    if (qsizetype(m_spareBytes.size()) < 2 * m_helpers + 2)
        m_spareBytes.push_back(std::move(bytes));
}

NoteWorkers::Built NoteWorkers::buildLong(Decoder &decoder, QByteArrayView bytes, qint64 at) const
{
    const std::optional<ParagraphCuts> cuts = ParagraphCuts::of(bytes, kParagraphPieceBytes);
    if (!cuts || cuts->pieceCount() < 2)
        return build(decoder, bytes.data(), at);
    // The note with an empty list of paragraphs, its body and all, and its
    // paragraphs piece by piece, each on whichever thread is free next.
    std::optional<Built> built;
    std::vector<std::optional<QList<RichPara>>> pieces(size_t(cuts->pieceCount()));
    spreadOverThreads(m_helpers, pieces.size() + 1, [&](size_t index) {
        if (index > 0) {
            pieces[index - 1] = paragraphsOf(cuts->piece(bytes, qsizetype(index - 1)), m_now);
            return;
        }
        // In pages of its own: the shell holds the note's whole body.
        PageBuffer shell(bytes.size() - (cuts->listEnd - cuts->listBegin) + 1);
        if (shell.append(bytes.first(cuts->listBegin)) && shell.append(bytes.sliced(cuts->listEnd))
            && shell.append('\0'))
            built = build(decoder, shell.data(), at);
    });
    const bool allRead = std::all_of(pieces.cbegin(), pieces.cend(),
                                     [](const auto &piece) { return piece.has_value(); });
    // Anything that does not read is told as the whole note's reading tells it.
    if (!built || !allRead || !built->note || !built->note->rich
        || !built->note->rich->paras.isEmpty())
        return build(decoder, bytes.data(), at);
    Note &note = *built->note;
    // The body as read: with no paragraphs, it followed the document only
    // when it was empty.
    const QString body = note.body();
    const bool follows = isPlainOf(body, pieces);
    qsizetype count = 0;
    for (const auto &piece : pieces)
        count += piece->size();
    QList<RichPara> &paras = note.rich->paras;
    paras.reserve(count);
    for (auto &piece : pieces)
        paras.append(std::move(*piece));
    if (follows)
        note.setRich(std::move(*note.rich));
    else
        note.setBody(body);
    return std::move(*built);
}

bool NoteWorkers::isPlainOf(const QString &body,
                            const std::vector<std::optional<QList<RichPara>>> &pieces) const
{
    // Where each piece's text starts in the body, after the line feed that
    // parts it from the piece before.
    std::vector<qsizetype> starts(pieces.size());
    qsizetype length = -1;
    for (size_t index = 0; index < pieces.size(); ++index) {
        starts[index] = length + 1;
        length = starts[index];
        RichDoc::allPlainPieces(pieces[index]->cbegin(), pieces[index]->cend(),
                                [&length](QStringView text) {
                                    length += text.size();
                                    return true;
                                });
    }
    if (length != body.size())
        return false;
    // Each piece's part looked at by whichever thread is free next.
    std::atomic<bool> same = true;
    spreadOverThreads(m_helpers, pieces.size(), [&](size_t index) {
        if (!same)
            return;
        qsizetype at = starts[index];
        const bool equal =
                (index == 0 || body.at(at - 1) == u'\n')
                && RichDoc::allPlainPieces(
                        pieces[index]->cbegin(), pieces[index]->cend(), [&](QStringView text) {
                            if (QStringView(body).sliced(at, text.size()) != text)
                                return false;
                            at += text.size();
                            return true;
                        });
        if (!equal)
            same = false;
    });
    return same;
}

void NoteWorkers::work()
{
    for (;;) {
        Batch *batch = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_waiting.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            batch = m_queue.front();
            m_queue.pop_front();
        }
        buildAndTell(*batch);
        m_built.notify_all();
    }
}

bool NoteWorkers::buildOneWaiting()
{
    Batch *batch = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        if (m_queue.empty())
            return false;
        batch = m_queue.front();
        m_queue.pop_front();
    }
    buildAndTell(*batch);
    return true;
}

void NoteWorkers::buildAndTell(Batch &batch)
{
    buildBatch(batch);
    const std::lock_guard lock(m_mutex);
    batch.done = true;
    --m_unfinished;
}

void NoteWorkers::waitForAll()
{
    // The last notes are built here, and a small library's without helpers.
    if (m_filling) {
        buildBatch(*m_filling);
        m_filling->done = true;
        m_batches.push_back(std::move(m_filling));
    }
    while (buildOneWaiting()) { }
    std::unique_lock lock(m_mutex);
    m_built.wait(lock, [this] { return m_unfinished == 0; });
}

std::optional<QString> NoteWorkers::listEnds(Kind list, QList<Note> *notes, QList<FileSpan> *spans)
{
    waitForAll();
    qsizetype count = 0;
    for (const auto &batch : m_batches)
        count += batch->starts.size();
    notes->reserve(notes->size() + count);
    spans->reserve(spans->size() + count);
    std::optional<QString> firstError;
    qsizetype index = 0;
    for (const auto &batch : m_batches) {
        for (qsizetype at = 0; at < batch->starts.size(); ++at, ++index) {
            if (batch->starts.at(at) < 0) {
                if (!firstError)
                    firstError = batch->errors.at(at);
                continue;
            }
            Built &built = batch->built[size_t(at)];
            if (built.stop) {
                stopAt(built);
            } else if (built.failure) {
                if (!firstError)
                    firstError = elementPath(listName(list), index) + u": "_s + *built.failure;
            } else {
                notes->append(std::move(*built.note));
                spans->append(built.dated ? batch->spans.at(at) : FileSpan());
            }
        }
    }
    m_batches.clear();
    return firstError;
}

void NoteWorkers::stopAt(const Built &built)
{
    if (!m_stop)
        m_stop = built.stop;
}

std::optional<NoteWorkers::Stop> NoteWorkers::finish()
{
    waitForAll();
    // The notes of a list that did not end.
    for (const auto &batch : m_batches) {
        for (const Built &built : batch->built)
            stopAt(built);
    }
    m_batches.clear();
    return m_stop;
}

} // namespace LibraryDecoding
