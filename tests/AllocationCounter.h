#pragma once

// Counts the heap allocations a test executable makes while counting is switched on, so a test can
// show that the audio path allocates nothing. Include it in exactly one source file of the
// executable.
//
// Everything that takes memory from the heap is counted: operator new and the framework's buffers,
// which call malloc, calloc or realloc directly, and aligned allocations. In a plain build this
// header replaces glibc's allocation functions with ones that count and then hand the call to glibc's
// own allocator (its __libc_ entry points, which never call back into these). Under a sanitizer the
// sanitizer's runtime already replaces those functions, and a second replacement would fight it (its
// allocation hooks did not fire with Debian's ThreadSanitizer either): there only operator new is
// counted, and seesMalloc says so.

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    #define TOLM_ALLOCATIONS_SEEN_BY_SANITIZER 1
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
        #define TOLM_ALLOCATIONS_SEEN_BY_SANITIZER 1
    #endif
#endif


namespace AllocationCounter
{
inline std::atomic<bool> counting { false };
inline std::atomic<int> allocations { 0 };

/** Whether allocations straight from malloc and its kin are counted, or only operator new. */
#if TOLM_ALLOCATIONS_SEEN_BY_SANITIZER
inline constexpr bool seesMalloc = false;
#else
inline constexpr bool seesMalloc = true;
#endif

inline void noteAllocation() noexcept
{
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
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

#if ! TOLM_ALLOCATIONS_SEEN_BY_SANITIZER

extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void* __libc_valloc (std::size_t);
void* __libc_pvalloc (std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size) noexcept
{
    AllocationCounter::noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size) noexcept
{
    AllocationCounter::noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size) noexcept
{
    AllocationCounter::noteAllocation();
    return __libc_realloc (p, size);
}

void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    AllocationCounter::noteAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    AllocationCounter::noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    // glibc's own checks: a power of two that is a multiple of the size of a pointer.
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
        return EINVAL;

    AllocationCounter::noteAllocation();

    if (auto* p = __libc_memalign (alignment, size))
    {
        *result = p;
        return 0;
    }

    return ENOMEM;
}

void* valloc (std::size_t size) noexcept
{
    AllocationCounter::noteAllocation();
    return __libc_valloc (size);
}

void* pvalloc (std::size_t size) noexcept
{
    AllocationCounter::noteAllocation();
    return __libc_pvalloc (size);
}

void free (void* p) noexcept
{
    __libc_free (p);
}
}

#else

// The sanitizer's runtime owns malloc and its kin here, so only operator new is replaced and counted;
// the plain build counts everything.
namespace AllocationCounter
{
inline void* allocateCounted (std::size_t size)
{
    noteAllocation();

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace AllocationCounter

void* operator new (std::size_t size) { return AllocationCounter::allocateCounted (size); }
void* operator new[] (std::size_t size) { return AllocationCounter::allocateCounted (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

#endif
