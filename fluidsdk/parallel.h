// Runs a range of independent work items either on the calling thread or spread over the SDK's
// shared oneTBB pool. Items never share outputs, so the split cannot change any result.
#pragma once

#include <cstddef>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace fluidsdk {

// oneTBB's library is not built with ThreadSanitizer, so the ordering its own atomics give
// between handing work to a pool thread and that work running (and back) is invisible to the
// sanitizer. These mark it on a token both sides name; without the sanitizer they are nothing.
inline void markHandOver([[maybe_unused]] const void* token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(token));
#endif
}

inline void markTakeOver([[maybe_unused]] const void* token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(token));
#endif
}

// Runs work() inside the pool and returns when it is done; work may run on another thread.
template <typename Work> void runInPool(tbb::task_arena& pool, const Work& work)
{
    const char out = 0, back = 0;
    markHandOver(&out);
    pool.execute([&] {
        markTakeOver(&out);
        work();
        markHandOver(&back);
    });
    markTakeOver(&back);
}

class WorkSplitter {
public:
    explicit WorkSplitter(tbb::task_arena* pool)
        : pool_(pool)
    { }
    bool parallel() const { return pool_ != nullptr; }

    // Calls work(begin, end) on sub-ranges of [0, count), each at most grain items long.
    template <typename Work> void run(std::size_t count, std::size_t grain, const Work& work) const
    {
        if (count == 0)
            return;
        if (!pool_ || count <= grain) {
            work(std::size_t {0}, count);
            return;
        }
        // Items take over from the caller and hand back to it, never to each other, so a race
        // between two items is not hidden.
        const char out = 0, back = 0;
        runInPool(*pool_, [&] {
            markHandOver(&out);
            tbb::parallel_for(
                tbb::blocked_range<std::size_t>(0, count, grain),
                [&](const tbb::blocked_range<std::size_t>& r) {
                    markTakeOver(&out);
                    work(r.begin(), r.end());
                    markHandOver(&back);
                },
                tbb::simple_partitioner());
        });
        markTakeOver(&back);
    }

private:
    tbb::task_arena* pool_;
};

} // namespace fluidsdk
