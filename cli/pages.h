// Memory for large sets in huge pages.
#pragma once

#include <cstddef>
#include <memory_resource>

namespace cli {

// Blocks of 4 MiB and more are mapped on their own, 2 MiB aligned, with the
// kernel asked to back them by huge pages: a set of a million IPv6 ranges
// (32 MiB) is then faulted in 16 times rather than 8,192, each fault costly
// on a virtual machine. Smaller blocks come from the heap, which keeps them
// for the next block of the same size; a freed large block goes back to
// the system, so that a growing set does not keep its earlier copies.
class LargePages : public std::pmr::memory_resource {
private:
    void *do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void *block, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource &other) const noexcept override { return this == &other; }
};

} // namespace cli
