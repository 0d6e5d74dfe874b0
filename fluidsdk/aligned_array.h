// Fixed-capacity, zero-initialised storage on 64-byte boundaries for per-particle data. Made once
// when a fluid is created; the step never allocates. A few spare elements past the capacity let
// vector loops read a whole register at the end of a range. Successive arrays start at different
// offsets within a page: the passes read and write a fluid's arrays side by side at one index, and
// arrays that all started at the same page offset (as separately mapped blocks do) would put those
// elements in the same cache sets and make loads wait on stores to other arrays 4 KiB apart.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace fluidsdk {

inline constexpr std::size_t kVectorSlack = 16;

// The next array's offset within a page: one of 32 steps of 128 bytes.
inline std::size_t nextPageOffset()
{
    static std::atomic<unsigned> arrays {0};
    return (arrays.fetch_add(1, std::memory_order_relaxed) % 32) * 128;
}

template <typename T> class AlignedArray {
public:
    AlignedArray() = default;
    explicit AlignedArray(std::size_t capacity)
        : capacity_(capacity)
    {
        std::size_t bytes = (capacity + kVectorSlack) * sizeof(T);
        bytes = (bytes + 63) & ~std::size_t {63};
        offset_ = nextPageOffset();
        block_ = std::aligned_alloc(64, bytes + offset_);
        if (!block_)
            throw std::bad_alloc();
        data_ = reinterpret_cast<T*>(static_cast<char*>(block_) + offset_);
        std::memset(static_cast<void*>(data_), 0, bytes);
    }
    AlignedArray(AlignedArray&& o) noexcept { swap(o); }
    AlignedArray& operator=(AlignedArray&& o) noexcept
    {
        swap(o);
        return *this;
    }
    AlignedArray(const AlignedArray&) = delete;
    AlignedArray& operator=(const AlignedArray&) = delete;
    ~AlignedArray() { std::free(block_); }

    void swap(AlignedArray& o) noexcept
    {
        std::swap(block_, o.block_);
        std::swap(offset_, o.offset_);
        std::swap(data_, o.data_);
        std::swap(capacity_, o.capacity_);
    }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    std::size_t capacity() const { return capacity_; }
    std::size_t bytes() const { return (capacity_ + kVectorSlack) * sizeof(T) + offset_; }

private:
    void* block_ = nullptr;
    std::size_t offset_ = 0;
    T* data_ = nullptr;
    std::size_t capacity_ = 0;
};

} // namespace fluidsdk
