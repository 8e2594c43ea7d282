#pragma once
// The largest single heap allocation made while a probe is in force, seen
// through AddressSanitizer's allocation hooks. Without AddressSanitizer (an
// optimised build) the probe is unavailable and tests that need it skip.
//
// Allocations of every thread count; use it where the test thread is the
// only one working.
#include <atomic>
#include <cstddef>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*))
    __attribute__((weak));

namespace zv {

class AllocationProbe {
 public:
  static bool Available() { return Install(); }

  AllocationProbe() {
    Largest() = 0;
    Active() = true;
  }
  ~AllocationProbe() { Active() = false; }
  AllocationProbe(const AllocationProbe&) = delete;
  AllocationProbe& operator=(const AllocationProbe&) = delete;

  size_t LargestAllocation() const { return Largest(); }

 private:
  static std::atomic<bool>& Active() {
    static std::atomic<bool> active{false};
    return active;
  }
  static std::atomic<size_t>& Largest() {
    static std::atomic<size_t> largest{0};
    return largest;
  }
  static void OnMalloc(const volatile void*, size_t size) {
    if (!Active()) return;
    size_t seen = Largest();
    while (size > seen && !Largest().compare_exchange_weak(seen, size)) {
    }
  }
  static void OnFree(const volatile void*) {}
  // The sanitizer keeps a handful of hooks for the whole process: install once.
  static bool Install() {
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks != nullptr &&
        __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
    return installed;
  }
};

}  // namespace zv
