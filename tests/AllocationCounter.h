#pragma once

// Replaces the global allocation functions of the test executable that includes this header (in
// exactly one of its source files) and counts the allocations made while counting is switched on,
// so a test can show that the audio path allocates nothing.

#include <atomic>
#include <cstdlib>
#include <new>

namespace AllocationCounter
{
inline std::atomic<bool> counting { false };
inline std::atomic<int> allocations { 0 };

inline void* allocate (std::size_t size)
{
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

/** Counts the allocations made while the function runs. */
template <typename Function>
int countDuring (Function&& function)
{
    allocations = 0;
    counting = true;
    function();
    counting = false;
    return allocations.load();
}
} // namespace AllocationCounter

void* operator new (std::size_t size) { return AllocationCounter::allocate (size); }
void* operator new[] (std::size_t size) { return AllocationCounter::allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
