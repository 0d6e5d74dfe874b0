// Runs a range of independent work items either on the calling thread or spread over the SDK's
// shared oneTBB pool. Items never share outputs, so the split cannot change any result.
#pragma once

#include <cstddef>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

namespace fluidsdk {

class WorkSplitter {
public:
    explicit WorkSplitter(tbb::task_arena* pool) : pool_(pool) {}
    bool parallel() const { return pool_ != nullptr; }

    // Calls work(begin, end) on sub-ranges of [0, count), each at most grain items long.
    template <typename Work>
    void run(std::size_t count, std::size_t grain, const Work& work) const {
        if (count == 0) return;
        if (!pool_ || count <= grain) {
            work(std::size_t{0}, count);
            return;
        }
        pool_->execute([&] {
            tbb::parallel_for(
                tbb::blocked_range<std::size_t>(0, count, grain),
                [&](const tbb::blocked_range<std::size_t>& r) { work(r.begin(), r.end()); },
                tbb::simple_partitioner());
        });
    }

private:
    tbb::task_arena* pool_;
};

}  // namespace fluidsdk
