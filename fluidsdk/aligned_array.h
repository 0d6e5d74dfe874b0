// Fixed-capacity, zero-initialised storage on 64-byte boundaries for per-particle data. Made once
// when a fluid is created; the step never allocates. A few spare elements past the capacity let
// vector loops read a whole register at the end of a range.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace fluidsdk {

inline constexpr std::size_t kVectorSlack = 16;

template <typename T> class AlignedArray {
public:
    AlignedArray() = default;
    explicit AlignedArray(std::size_t capacity)
        : capacity_(capacity)
    {
        std::size_t bytes = (capacity + kVectorSlack) * sizeof(T);
        bytes = (bytes + 63) & ~std::size_t {63};
        data_ = static_cast<T*>(std::aligned_alloc(64, bytes));
        if (!data_)
            throw std::bad_alloc();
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
    ~AlignedArray() { std::free(data_); }

    void swap(AlignedArray& o) noexcept
    {
        std::swap(data_, o.data_);
        std::swap(capacity_, o.capacity_);
    }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    std::size_t capacity() const { return capacity_; }
    std::size_t bytes() const { return (capacity_ + kVectorSlack) * sizeof(T); }

private:
    T* data_ = nullptr;
    std::size_t capacity_ = 0;
};

} // namespace fluidsdk
