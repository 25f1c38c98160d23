#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace controls
{

// A fixed-capacity buffer that keeps the newest items: once full, each push
// overwrites the oldest. Index 0 is the oldest item kept.
template <typename T> class RingBuffer
{
public:
    explicit RingBuffer(std::size_t capacity = 1) : m_items(std::max<std::size_t>(capacity, 1)) {}

    std::size_t capacity() const { return m_items.size(); }
    std::size_t size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    void push(const T& item)
    {
        m_items[(m_first + m_size) % m_items.size()] = item;
        if (m_size < m_items.size())
            ++m_size;
        else
            m_first = (m_first + 1) % m_items.size();
    }

    // Item i counted from the oldest; i must be below size().
    const T& at(std::size_t i) const { return m_items[(m_first + i) % m_items.size()]; }
    const T& newest() const { return at(m_size - 1); }

    void clear()
    {
        m_first = 0;
        m_size = 0;
    }

    // A new capacity drops what the buffer held.
    void setCapacity(std::size_t capacity)
    {
        m_items.assign(std::max<std::size_t>(capacity, 1), T{});
        clear();
    }

private:
    std::vector<T> m_items;
    std::size_t m_first = 0;
    std::size_t m_size = 0;
};

} // namespace controls
