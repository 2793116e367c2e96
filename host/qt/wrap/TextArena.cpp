#include "TextArena.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace tav {
namespace {

constexpr std::size_t kHugePage = 2u << 20;
// Texts this large go into blocks; a book's chunks are about 1 MiB of UTF-16.
constexpr std::size_t kLargeText = 256u << 10;
constexpr std::size_t kBlockBytes = 32u << 20;
// Texts start on a cache line.
constexpr std::size_t kAlignment = 64;

std::size_t roundUp(std::size_t n, std::size_t to) {
    return (n + to - 1) / to * to;
}

} // namespace

// Anonymous memory aligned on a huge page, so all of it can be backed by them.
struct TextArena::Block {
    explicit Block(std::size_t bytes) : size(roundUp(bytes, kHugePage)) {
        void* mapped =
            ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t aligned = roundUp(start, kHugePage);
        // Give back the slack before and after the aligned part.
        if (aligned > start)
            ::munmap(mapped, aligned - start);
        if (const std::uintptr_t tail = start + size + kHugePage - (aligned + size); tail > 0)
            ::munmap(reinterpret_cast<void*>(aligned + size), tail);
        base = reinterpret_cast<char*>(aligned);
        ::madvise(base, size, MADV_HUGEPAGE); // a hint: without it, ordinary pages
    }
    ~Block() { ::munmap(base, size); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    std::size_t size;
    char* base = nullptr;
};

TextArena::Text TextArena::allocate(std::size_t units) {
    // A block whose texts are all gone goes back to the system.
    if (m_current && m_current.use_count() == 1) {
        m_current.reset();
        m_used = 0;
    }
    Text text;
    if (units == 0)
        return text;
    if (units > SIZE_MAX / sizeof(char16_t) - kHugePage)
        throw std::bad_alloc();
    const std::size_t bytes = units * sizeof(char16_t);
    if (bytes < kLargeText) {
        std::shared_ptr<char16_t[]> heap(new char16_t[units]());
        text.m_data = heap.get();
        text.m_storage = std::move(heap);
    } else {
        if (!m_current || m_current->size - m_used < bytes) {
            m_current = std::make_shared<Block>(bytes > kBlockBytes ? bytes : kBlockBytes);
            m_used = 0;
        }
        // Fresh anonymous memory is zero already.
        text.m_data = reinterpret_cast<char16_t*>(m_current->base + m_used);
        text.m_storage = m_current;
        m_used = roundUp(m_used + bytes, kAlignment);
        if (m_used >= m_current->size)
            m_current.reset();
    }
    text.m_size = units;
    return text;
}

} // namespace tav
