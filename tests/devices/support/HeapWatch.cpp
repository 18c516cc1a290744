#include "HeapWatch.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace DevicesTest {
namespace HeapWatch {

namespace {

constexpr int kEntries = 4096;

struct Entry {
    std::atomic<const char *> address{nullptr};
    std::atomic<bool> gone{false};
};

Entry entries[kEntries];
std::atomic<int> used{0};

// A block from `start`, of `size` bytes, is freed.
void noteFree(const char *start, std::size_t size)
{
    const int count = used.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        const char *address = entries[i].address.load(std::memory_order_relaxed);
        if (address && address >= start && address < start + size)
            entries[i].gone.store(true);
    }
}

} // namespace

void watch(const void *address)
{
    if (!address)
        return;
    const auto *at = static_cast<const char *>(address);
    const int count = used.load();
    for (int i = 0; i < count; ++i)
        if (entries[i].address.load() == at) {
            entries[i].gone.store(false);
            return;
        }
    if (count == kEntries) {
        std::fputs("HeapWatch: more addresses watched than it has room for\n", stderr);
        std::abort();
    }
    entries[count].gone.store(false);
    entries[count].address.store(at);
    used.store(count + 1, std::memory_order_release);
}

bool freed(const void *address)
{
    const int count = used.load();
    for (int i = 0; i < count; ++i)
        if (entries[i].address.load() == address)
            return entries[i].gone.load();
    return false;
}

void clear()
{
    const int count = used.exchange(0);
    for (int i = 0; i < count; ++i)
        entries[i].address.store(nullptr);
}

} // namespace HeapWatch
} // namespace DevicesTest

namespace {

void *heapAllocate(std::size_t size)
{
    for (;;) {
        if (void *block = std::malloc(size ? size : 1))
            return block;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void heapRelease(void *block) noexcept
{
    if (!block)
        return;
    DevicesTest::HeapWatch::noteFree(static_cast<const char *>(block), malloc_usable_size(block));
    std::free(block);
}

} // namespace

// The program's allocation functions (all but the over-aligned ones, which
// keep the library's): malloc and free, with each freeing told to the watch.
void *operator new(std::size_t size) { return heapAllocate(size); }
void *operator new[](std::size_t size) { return heapAllocate(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return heapAllocate(size);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return heapAllocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void *block) noexcept { heapRelease(block); }
void operator delete[](void *block) noexcept { heapRelease(block); }
void operator delete(void *block, std::size_t) noexcept { heapRelease(block); }
void operator delete[](void *block, std::size_t) noexcept { heapRelease(block); }
void operator delete(void *block, const std::nothrow_t &) noexcept { heapRelease(block); }
void operator delete[](void *block, const std::nothrow_t &) noexcept { heapRelease(block); }
