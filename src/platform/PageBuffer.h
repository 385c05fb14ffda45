#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// Bytes gathered into memory of their own, up to a room fixed when the
// buffer is made: for a large text that arrives piece by piece, which then
// neither moves nor is copied as it grows. The memory is asked of the system
// in huge pages where it offers them (the first touch of each small page
// costs far more than the copy into it), and goes back to the system as soon
// as the buffer goes. Only what is written takes memory.
class PageBuffer
{
public:
    PageBuffer() = default;
    // Null when the memory could not be had.
    explicit PageBuffer(qsizetype room);
    ~PageBuffer();
    PageBuffer(PageBuffer &&other) noexcept;
    PageBuffer &operator=(PageBuffer &&other) noexcept;
    PageBuffer(const PageBuffer &) = delete;
    PageBuffer &operator=(const PageBuffer &) = delete;

    bool isNull() const { return m_data == nullptr; }
    // Appends bytes; false, with nothing appended, when they do not fit.
    bool append(QByteArrayView bytes);
    bool append(char byte) { return append(QByteArrayView(&byte, 1)); }

    const char *data() const { return m_data; }
    qsizetype size() const { return m_size; }
    qsizetype room() const { return m_room; }
    QByteArrayView view() const { return {m_data, m_size}; }

private:
    void release();

    char *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_room = 0;
    void *m_mapping = nullptr;
    size_t m_mappingBytes = 0;
};
