#include "model/NoteWorkers.h"

#include "model/JsonParseErrors.h"

#include <QThread>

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

void NoteWorkers::note(QByteArrayView bytes, FileSpan span)
{
    if (!m_filling)
        m_filling = std::make_unique<Batch>();
    Batch &batch = *m_filling;
    batch.starts.append(batch.bytes.size());
    batch.lengths.append(bytes.size());
    batch.errors.append(QString());
    batch.spans.append(span);
    batch.bytes.append(bytes);
    batch.bytes.append('\0');
    if (batch.bytes.size() >= kBatchBytes || batch.starts.size() >= kBatchNotes)
        send();
}

void NoteWorkers::notANote(QString error)
{
    if (!m_filling)
        m_filling = std::make_unique<Batch>();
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

void NoteWorkers::buildBatch(Batch &batch) const
{
    Decoder decoder(Decoder::Target::Note, false, m_now);
    batch.built.resize(size_t(batch.starts.size()));
    for (qsizetype index = 0; index < batch.starts.size(); ++index) {
        const qsizetype start = batch.starts.at(index);
        if (start < 0)
            continue;
        const char *bytes = batch.bytes.constData() + start;
        FileSpan &span = batch.spans[index];
        batch.built[size_t(index)] = build(decoder, bytes, span.offset);
        span.fingerprint = FileSpan::fingerprintOf(QByteArrayView(bytes, batch.lengths.at(index)));
    }
    batch.bytes = QByteArray();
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
