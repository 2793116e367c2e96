#include "TextArena.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace tav {
namespace {

// Buffers this large are mapped apart and kept; a book's chunks are half a
// MiB of bytes, and up to a MiB of UTF-16.
constexpr std::size_t kLargeBuffer = 256u << 10;
// Mapped in steps of a MiB, the most a chunk takes as bytes or as UTF-16:
// every buffer given back fits whatever the next chunk needs, so no more are
// made than are in use at once (only the part used counts as memory).
constexpr std::size_t kStep = 1u << 20;

std::size_t roundUp(std::size_t n, std::size_t to) {
    return (n + to - 1) / to * to;
}

} // namespace

struct TextArena::Kept {
    explicit Kept(std::size_t most) : most(most) {}
    ~Kept() {
        for (const Region& r : regions)
            ::munmap(r.base, r.capacity);
    }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

    // The smallest kept region of at least bytes, or a new one.
    Region take(std::size_t bytes) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            auto best = regions.end();
            for (auto r = regions.begin(); r != regions.end(); ++r)
                if (r->capacity >= bytes && (best == regions.end() || r->capacity < best->capacity))
                    best = r;
            if (best != regions.end()) {
                Region region = *best;
                regions.erase(best);
                region.fresh = false;
                return region;
            }
        }
        const std::size_t capacity = roundUp(bytes, kStep);
        void* mapped = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        return {static_cast<char*>(mapped), capacity, true};
    }

    void giveBack(Region region) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (regions.size() < most) {
                regions.push_back(region);
                return;
            }
        }
        ::munmap(region.base, region.capacity);
    }

    std::mutex mutex;
    std::vector<Region> regions;
    const std::size_t most;
};

TextArena::TextArena(std::size_t keptBuffers) : m_kept(std::make_shared<Kept>(keptBuffers)) {}

TextArena::~TextArena() = default;

std::shared_ptr<void> TextArena::storageFor(std::size_t bytes, bool zeroed, void*& data) {
    if (bytes < kLargeBuffer) {
        std::shared_ptr<char[]> heap(zeroed ? new char[bytes]() : new char[bytes]);
        data = heap.get();
        return heap;
    }
    const Region region = m_kept->take(bytes);
    // Fresh mappings are zero; a kept one is cleared as far as it is used.
    if (zeroed && !region.fresh)
        std::memset(region.base, 0, bytes);
    data = region.base;
    return std::shared_ptr<void>(region.base, [kept = m_kept, region](void*) { kept->giveBack(region); });
}

template <class Unit> TextArena::Buffer<Unit> TextArena::take(std::size_t units, bool zeroed) {
    Buffer<Unit> buffer;
    if (units == 0)
        return buffer;
    if (units > SIZE_MAX / sizeof(Unit) - kStep)
        throw std::bad_alloc();
    void* data = nullptr;
    buffer.m_storage = storageFor(units * sizeof(Unit), zeroed, data);
    buffer.m_data = static_cast<Unit*>(data);
    buffer.m_size = units;
    return buffer;
}

template TextArena::Buffer<char16_t> TextArena::take(std::size_t, bool);
template TextArena::Buffer<char> TextArena::take(std::size_t, bool);

} // namespace tav
