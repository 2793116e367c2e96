#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace tav {

// Storage for the boxes' texts and the bytes they are decoded from. Books go
// through the boxes a chunk at a time, each chunk's memory taken and given
// back within milliseconds on several threads; fresh memory costs a fault per
// 4 KiB page on its first touch (on virtual machines most of a millisecond
// per MiB), so large buffers are kept when given back, a few of them, and
// handed out again. Small ones live on the ordinary heap. A kept buffer
// beyond the few goes back to the system.
//
// Thread-safe; a buffer may be given back on any thread, also after the
// arena has gone.
class TextArena {
public:
    // Units of a fixed length; moves, does not copy.
    template <class Unit> class Buffer {
    public:
        Buffer() = default;
        Buffer(Buffer&& other) noexcept
            : m_storage(std::move(other.m_storage)), m_data(std::exchange(other.m_data, nullptr)),
              m_size(std::exchange(other.m_size, 0)) {}
        Buffer& operator=(Buffer&& other) noexcept {
            if (this == &other)
                return *this;
            m_storage = std::move(other.m_storage);
            m_data = std::exchange(other.m_data, nullptr);
            m_size = std::exchange(other.m_size, 0);
            return *this;
        }
        Buffer(const Buffer&) = delete;
        Buffer& operator=(const Buffer&) = delete;

        std::basic_string_view<Unit> view() const { return {m_data, m_size}; }
        Unit* data() { return m_data; }
        std::size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        // Fewer units, in the same memory.
        void shrink(std::size_t size) {
            if (size < m_size)
                m_size = size;
            if (m_size == 0)
                *this = Buffer();
        }

    private:
        friend class TextArena;
        std::shared_ptr<void> m_storage; // gives the memory back when the last holder goes
        Unit* m_data = nullptr;
        std::size_t m_size = 0;
    };
    using Text = Buffer<char16_t>;
    using Bytes = Buffer<char>;

    // Keeps up to keptBuffers large buffers given back.
    explicit TextArena(std::size_t keptBuffers = 1);
    ~TextArena();
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;

    // A text of units UTF-16 units, zero unless told otherwise (for a caller
    // that writes them all); throws std::bad_alloc when no memory is left.
    Text allocate(std::size_t units, bool zeroed = true) { return take<char16_t>(units, zeroed); }
    // Bytes, likewise.
    Bytes allocateBytes(std::size_t bytes, bool zeroed = true) { return take<char>(bytes, zeroed); }

private:
    struct Region {
        char* base = nullptr;
        std::size_t capacity = 0;
        bool fresh = true; // mapped anew, so still zero
    };
    struct Kept; // the buffers given back, shared with the buffers out
    std::shared_ptr<void> storageFor(std::size_t bytes, bool zeroed, void*& data);
    template <class Unit> Buffer<Unit> take(std::size_t units, bool zeroed);

    std::shared_ptr<Kept> m_kept;
};

} // namespace tav
