#pragma once
// An allocator for vectors whose new elements are written before they are read.

#include <memory>
#include <new>
#include <utility>

// Leaves new elements uninitialised, for arrays whose every element is written after they are sized (an
// image's pixels, export arrays filled on the team): large memory is then written once instead of cleared
// first, and first touched by the thread that fills it.
template <class T>
struct SUninitialisedAllocator : std::allocator<T>
{
    template <class U>
    struct rebind
    {
        using other = SUninitialisedAllocator<U>;
    };
    SUninitialisedAllocator() = default;
    template <class U>
    SUninitialisedAllocator(const SUninitialisedAllocator<U>& cOther) noexcept : std::allocator<T>(cOther)
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
