#pragma once
// Arrays with the index bounds the drive data uses (mostly starting at 1).
// Every access is bounds-checked: an index outside the bounds throws
// std::out_of_range instead of touching memory it does not own.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace tvsim {

[[noreturn]] inline void throwIndexOutOfBounds(long index, long lo, long hi)
{
    throw std::out_of_range("index " + std::to_string(index) + " outside " + std::to_string(lo) + ".." +
                            std::to_string(hi));
}

} // namespace tvsim

// A fixed array indexed Lo..Hi.
template <typename T, long Lo, long Hi>
class Bounded {
    static_assert(Hi >= Lo, "empty bounds");

public:
    static constexpr long Low = Lo;
    static constexpr long High = Hi;
    static constexpr std::size_t Count = static_cast<std::size_t>(Hi - Lo + 1);

    T& operator[](long i)
    {
        if (i < Lo || i > Hi)
            tvsim::throwIndexOutOfBounds(i, Lo, Hi);
        return items_[static_cast<std::size_t>(i - Lo)];
    }
    const T& operator[](long i) const
    {
        if (i < Lo || i > Hi)
            tvsim::throwIndexOutOfBounds(i, Lo, Hi);
        return items_[static_cast<std::size_t>(i - Lo)];
    }
    static constexpr bool inBounds(long i) { return i >= Lo && i <= Hi; }
    void fill(const T& value) { items_.fill(value); }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    bool operator==(const Bounded&) const = default;

private:
    std::array<T, Count> items_{};
};

template <typename T, long N>
using OneBased = Bounded<T, 1, N>;

// A 1..N array whose storage grows only as far as it is written. Reading an
// entry that was never written gives a default value. Used where a record
// reserves many entries of which few are used (the 300 selections of every
// parameter), so that thousands of records stay small.
template <typename T, long N>
class GrowingOneBased {
public:
    static constexpr long Low = 1;
    static constexpr long High = N;

    T& operator[](long i)
    {
        if (i < 1 || i > N)
            tvsim::throwIndexOutOfBounds(i, 1, N);
        if (static_cast<std::size_t>(i) > items_.size())
            grow(static_cast<std::size_t>(i));
        return items_[static_cast<std::size_t>(i - 1)];
    }
    const T& operator[](long i) const
    {
        if (i < 1 || i > N)
            tvsim::throwIndexOutOfBounds(i, 1, N);
        if (static_cast<std::size_t>(i) > items_.size())
            return empty();
        return items_[static_cast<std::size_t>(i - 1)];
    }
    static constexpr bool inBounds(long i) { return i >= 1 && i <= N; }
    // Entries that hold storage (1..allocated()); the rest read as default.
    long allocated() const { return static_cast<long>(items_.size()); }
    void clear() { items_.clear(); }

    // For elements with a dirty link (scriptable values): points every element,
    // and every element added later, at the owner's flag.
    void setDirtyLink(bool* flag)
    {
        link_ = flag;
        if constexpr (requires(T t) { t.blnDirty; })
            for (auto& item : items_)
                item.blnDirty = flag;
    }


private:
    void grow(std::size_t size)
    {
        const std::size_t old = items_.size();
        items_.resize(size);
        if constexpr (requires(T t) { t.blnDirty; })
            for (std::size_t k = old; k < size; ++k)
                items_[k].blnDirty = link_;
    }
    bool* link_ = nullptr;
    static const T& empty()
    {
        static const T value{};
        return value;
    }
    std::vector<T> items_;
};
