#pragma once

#include <QByteArrayView>

#include <functional>
#include <optional>

// RapidJSON's input stream over the pieces of a text that arrive one after
// the other, such as a file read a piece at a time or a child process's
// output as it prints it, so the text is never held whole. Like RapidJSON's
// own streams it reads a NUL at the end. A UTF-8 byte order mark at the
// start of the first piece is skipped, as JSON readers commonly do.
class JsonPieceStream
{
public:
    using Ch = char;
    // The next piece, valid until the next call; empty at the end of the
    // text, nothing when it cannot be read further.
    using NextPiece = std::function<std::optional<QByteArrayView>()>;

    explicit JsonPieceStream(const NextPiece &next)
        : m_next(next)
    {
        load();
        constexpr QByteArrayView byteOrderMark("\xEF\xBB\xBF");
        if (QByteArrayView(m_current, m_last - m_current + 1).startsWith(byteOrderMark)) {
            for (qsizetype skipped = 0; skipped < byteOrderMark.size(); ++skipped)
                Take();
        }
    }

    Ch Peek() const { return *m_current; }
    Ch Take()
    {
        const Ch c = *m_current;
        if (m_current < m_last) {
            ++m_current;
        } else if (!m_ended) {
            pieceEnds();
            m_before += m_last - m_first + 1;
            load();
            pieceBegins();
        }
        return c;
    }
    size_t Tell() const { return size_t(m_before + (m_current - m_first)); }

    // Only for in-situ parsing, which this stream does not offer.
    Ch *PutBegin() { return nullptr; }
    void Put(Ch) { }
    void Flush() { }
    size_t PutEnd(Ch *) { return 0; }

    // Whether the text could not be read to its end.
    bool readFailed() const { return m_readFailed; }
    // Reads to the end; false when anything but white space comes first
    // (a NUL byte too, which stops RapidJSON's parser as the end would).
    bool onlyWhitespaceLeft()
    {
        while (!(m_ended && m_current == &m_nul)) {
            if (!isWhitespace(Take()))
                return false;
        }
        return !m_readFailed;
    }

    virtual ~JsonPieceStream() = default;
    JsonPieceStream(const JsonPieceStream &) = delete;
    JsonPieceStream &operator=(const JsonPieceStream &) = delete;

protected:
    // Told as the stream leaves a piece for the next one (the piece it
    // leaves is still valid), and once it stands at the next one's start.
    virtual void pieceEnds() { }
    virtual void pieceBegins() { }

    static bool isWhitespace(Ch c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void load()
    {
        const std::optional<QByteArrayView> piece = m_next();
        m_readFailed = !piece;
        if (!piece || piece->isEmpty()) {
            m_ended = true;
            m_first = m_current = m_last = &m_nul;
            return;
        }
        m_first = m_current = piece->data();
        m_last = m_first + piece->size() - 1;
    }

    const NextPiece &m_next;
    const char m_nul = '\0';
    const char *m_first = nullptr;
    const char *m_current = nullptr;
    const char *m_last = nullptr; // the last byte of the piece
    qint64 m_before = 0; // the bytes of the earlier pieces
    bool m_ended = false;
    bool m_readFailed = false;
};
