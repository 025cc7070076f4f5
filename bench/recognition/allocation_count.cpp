// The program's own malloc family comes first in symbol lookup, so every library's allocation
// passes through here; each forwards to the C library's implementation. Only glibc names its
// implementation's entry points (__libc_malloc, ...); elsewhere (the Windows C runtime) nothing is
// counted and the benchmark says so by leaving its count out.

#include "allocation_count.hpp"

#include <atomic>
#include <cerrno>
#include <cstdlib>

#if defined(__GLIBC__)

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {
std::atomic<bool> g_on{false};
std::atomic<std::size_t> g_count{0};
inline void note() {
    if (g_on.load(std::memory_order_relaxed)) g_count.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" {
void* malloc(std::size_t n) noexcept {
    note();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    note();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) noexcept {
    note();
    return __libc_realloc(p, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) noexcept {
    note();
    void* p = __libc_memalign(align, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* aligned_alloc(std::size_t align, std::size_t n) noexcept {
    note();
    return __libc_memalign(align, n);
}
void* memalign(std::size_t align, std::size_t n) noexcept {
    note();
    return __libc_memalign(align, n);
}
}

namespace brakken::bench_alloc {

bool available() { return true; }

void start() {
    g_count.store(0);
    g_on.store(true);
}

std::size_t stop() {
    g_on.store(false);
    return g_count.load();
}

}  // namespace brakken::bench_alloc

#else

namespace brakken::bench_alloc {

bool available() { return false; }
void start() {}
std::size_t stop() { return 0; }

}  // namespace brakken::bench_alloc

#endif
