#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>

namespace tav {

// Storage for the boxes' texts. A book's text is the program's largest
// memory, all of it fresh when a book opens, and on virtual machines the
// first touch of every 4 KiB page costs microseconds. Large texts are packed
// one after the other into blocks that the kernel may back with 2 MiB pages
// (transparent huge pages, where enabled for madvise): a touch where there
// were 512. Small texts live on the ordinary heap. A block is returned to the
// system when its last text has gone, at the next allocation (of any size).
//
// Lives on one thread; the texts it gives may be read on any.
class TextArena {
public:
    // Text of a fixed length; moves, does not copy. Its units start out zero.
    class Text {
    public:
        Text() = default;
        Text(Text&& other) noexcept
            : m_storage(std::move(other.m_storage)), m_data(std::exchange(other.m_data, nullptr)),
              m_size(std::exchange(other.m_size, 0)) {}
        Text& operator=(Text&& other) noexcept {
            if (this == &other)
                return *this;
            m_storage = std::move(other.m_storage);
            m_data = std::exchange(other.m_data, nullptr);
            m_size = std::exchange(other.m_size, 0);
            return *this;
        }
        Text(const Text&) = delete;
        Text& operator=(const Text&) = delete;

        std::u16string_view view() const { return {m_data, m_size}; }
        char16_t* data() { return m_data; }
        std::size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }

    private:
        friend class TextArena;
        std::shared_ptr<void> m_storage; // the block or heap array it lies in
        char16_t* m_data = nullptr;
        std::size_t m_size = 0;
    };

    TextArena() = default;
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;

    // A text of units UTF-16 units; throws std::bad_alloc when no memory is left.
    Text allocate(std::size_t units);

private:
    struct Block;
    std::shared_ptr<Block> m_current; // where the next large text goes, while it has room
    std::size_t m_used = 0;           // bytes of m_current handed out
};

} // namespace tav
