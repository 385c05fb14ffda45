#pragma once

// Builds the notes of the library's lists on helper threads while the
// reading goes on: the reader hands over each note's bytes, a few hundred
// kilobytes of notes at a time go to a helper, and each list's notes come
// back in their order once it ends, as the reader alone would have built
// them. Only the reader's own sources include this header.

#include "model/LibraryDecoder.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace LibraryDecoding {

class NoteWorkers final : public NoteHandOff
{
public:
    // helpers: the threads to start, at the first notes handed over.
    NoteWorkers(int helpers, QDateTime now);
    ~NoteWorkers() override;

    // As many helpers as the machine has processors to spare, up to three.
    static int helpersForMachine();

    void note(QByteArrayView bytes, FileSpan span, PageBuffer gathered) override;
    void notANote(QString error) override;
    std::optional<QString> listEnds(Kind list, QList<Note> *notes, QList<FileSpan> *spans) override;

    // What an absent creation date reads as, in the notes and elsewhere.
    const QDateTime &now() const { return m_now; }

    // What stops the reading of the whole input at a note: text that is not
    // valid UTF-8, or bytes that are not JSON, with the parser's error.
    struct Stop
    {
        bool invalidText = false;
        QString error;
    };
    // Waits for every note handed over; the first of them that stops the
    // reading, if any.
    std::optional<Stop> finish();

    struct Built
    {
        std::optional<Note> note;
        std::optional<QString> failure;
        std::optional<Stop> stop;
        bool dated = false; // took its creation time from its bytes
    };
    // One note built from its object's bytes, followed by a NUL, with a
    // decoder of Target::Note; at is where the object stands in the input,
    // for the position of a parser's error.
    static Built build(Decoder &decoder, const char *bytes, qint64 at);

private:
    struct Batch
    {
        QByteArray bytes; // the notes' objects, each followed by a NUL
        PageBuffer longNote; // instead, one long note's, as gathered
        const char *data() const { return longNote.isNull() ? bytes.constData() : longNote.data(); }
        // Each element: where its object starts in data(), or -1 for an
        // element that is not a note, with its error.
        QList<qsizetype> starts;
        QList<qsizetype> lengths;
        QList<QString> errors;
        QList<FileSpan> spans;
        std::vector<Built> built;
        bool done = false;
    };

    // Begins the batch to fill, in the bytes of one built before if any:
    // the system's first touch of fresh pages costs more than the copies
    // into them.
    void startBatch();
    // Keeps a built batch's bytes for the batches to come.
    void keepSpare(QByteArray bytes);
    void send();
    void work();
    void buildBatch(Batch &batch);
    // A long note, its paragraphs built on this thread and helpers of its
    // own at once; built as any other when they cannot be told apart.
    Built buildLong(Decoder &decoder, QByteArrayView bytes, qint64 at) const;
    // Whether body is the text of the pieces' paragraphs one after the
    // other, each piece's part compared on a thread of its own.
    bool isPlainOf(const QString &body,
                   const std::vector<std::optional<QList<RichPara>>> &pieces) const;
    // Builds the batch and marks it built.
    void buildAndTell(Batch &batch);
    // Builds a waiting batch on this thread; false when none waits.
    bool buildOneWaiting();
    void waitForAll();
    // Keeps the first stop, in the order of the input.
    void stopAt(const Built &built);

    const int m_helpers;
    const QDateTime m_now;
    std::unique_ptr<Batch> m_filling;
    // The list's batches in order, and those no thread has taken yet.
    std::vector<std::unique_ptr<Batch>> m_batches;
    std::mutex m_mutex;
    std::condition_variable m_waiting; // a batch to take, or the end
    std::condition_variable m_built; // a batch done
    std::deque<Batch *> m_queue;
    std::vector<QByteArray> m_spareBytes;
    qsizetype m_unfinished = 0;
    bool m_stopping = false;
    std::optional<Stop> m_stop;
    std::vector<std::thread> m_threads;
};

} // namespace LibraryDecoding
