#pragma once

#include <cstddef>

/** Watches the heap on every thread of the process while a scope is open:
    the largest block asked for, through operator new or malloc, calloc and
    realloc (which the framework's memory blocks use). For tests of work that
    runs on threads of its own, such as the worker an import starts, whose
    memory must not grow with its input. Sanitizer builds watch through the
    runtime's allocation hook; other builds on the GNU C library replace
    malloc, calloc and realloc in the test executables with calls that
    note the size and go on to the library's own. */
class LargestAllocationWatch
{
public:
    LargestAllocationWatch() noexcept;
    ~LargestAllocationWatch();

    LargestAllocationWatch(const LargestAllocationWatch&) = delete;
    LargestAllocationWatch& operator=(const LargestAllocationWatch&) = delete;

    /** The largest block asked for on any thread since the scope opened. */
    std::size_t largest() const noexcept;

    /** False in builds where the heap cannot be watched. */
    static bool canWatch() noexcept;
};
