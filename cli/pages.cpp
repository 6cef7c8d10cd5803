#include "cli/pages.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace cli {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kLarge = std::size_t{4} << 20;

std::size_t Rounded(std::size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

} // namespace

void *LargePages::do_allocate(std::size_t bytes, std::size_t alignment)
{
    if (bytes < kLarge) return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    const std::size_t length = Rounded(bytes);
    // One huge page more than asked, so that an aligned block fits; the
    // parts before and after it are given back at once.
    void *mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    auto *start = static_cast<char *>(mapped);
    const auto skip = static_cast<std::size_t>(-reinterpret_cast<std::uintptr_t>(start) & (kHugePage - 1));
    if (skip != 0) munmap(start, skip);
    munmap(start + skip + length, kHugePage - skip);
    madvise(start + skip, length, MADV_HUGEPAGE);
    return start + skip;
}

void LargePages::do_deallocate(void *block, std::size_t bytes, std::size_t alignment)
{
    if (bytes < kLarge) return std::pmr::new_delete_resource()->deallocate(block, bytes, alignment);
    munmap(block, Rounded(bytes));
}

} // namespace cli
