#include "platform/PageBuffer.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

#ifdef Q_OS_LINUX
constexpr size_t hugePageBytes = size_t(2) << 20;
#endif

} // namespace

PageBuffer::PageBuffer(qsizetype room)
{
    if (room <= 0)
        return;
#ifdef Q_OS_LINUX
    // One huge page more than the room, for a start on a huge page's edge:
    // the system gives whole, aligned huge pages, and none is then half
    // wasted before the start. The pages not written are never given at all.
    const size_t bytes = size_t(room) + hugePageBytes;
    void *mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED)
        return;
    madvise(mapping, bytes, MADV_HUGEPAGE);
    const quintptr start = (quintptr(mapping) + hugePageBytes - 1) & ~quintptr(hugePageBytes - 1);
    m_mapping = mapping;
    m_mappingBytes = bytes;
    m_data = reinterpret_cast<char *>(start);
#else
    m_data = static_cast<char *>(std::malloc(size_t(room)));
    if (!m_data)
        return;
#endif
    m_room = room;
}

PageBuffer::~PageBuffer()
{
    release();
}

PageBuffer::PageBuffer(PageBuffer &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_room(std::exchange(other.m_room, 0))
    , m_mapping(std::exchange(other.m_mapping, nullptr))
    , m_mappingBytes(std::exchange(other.m_mappingBytes, 0))
{ }

PageBuffer &PageBuffer::operator=(PageBuffer &&other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_room = std::exchange(other.m_room, 0);
        m_mapping = std::exchange(other.m_mapping, nullptr);
        m_mappingBytes = std::exchange(other.m_mappingBytes, 0);
    }
    return *this;
}

bool PageBuffer::append(QByteArrayView bytes)
{
    if (bytes.size() > m_room - m_size)
        return false;
    if (!bytes.isEmpty())
        std::memcpy(m_data + m_size, bytes.data(), size_t(bytes.size()));
    m_size += bytes.size();
    return true;
}

void PageBuffer::release()
{
#ifdef Q_OS_LINUX
    if (m_mapping)
        munmap(m_mapping, m_mappingBytes);
#else
    std::free(m_data);
#endif
    m_data = nullptr;
    m_mapping = nullptr;
    m_mappingBytes = 0;
    m_size = m_room = 0;
}
