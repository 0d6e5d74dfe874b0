// AlignedBuffer: per-particle storage made once at full size, zeroed and
// 16-byte aligned, as the particle buffers handed to the fluid SDK must be.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace physics {

template <typename T> class AlignedBuffer {
public:
    AlignedBuffer() = default;
    explicit AlignedBuffer(std::size_t count)
        : count_(count)
    {
        const std::size_t bytes = (count * sizeof(T) + 15) & ~std::size_t {15};
        void* memory = std::aligned_alloc(16, bytes == 0 ? 16 : bytes);
        if (!memory)
            throw std::bad_alloc();
        std::memset(memory, 0, bytes);
        data_.reset(static_cast<T*>(memory));
    }

    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    std::size_t size() const { return count_; }
    T& operator[](std::size_t i) { return data_.get()[i]; }
    const T& operator[](std::size_t i) const { return data_.get()[i]; }

private:
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    std::unique_ptr<T, Free> data_;
    std::size_t count_ = 0;
};

} // namespace physics
