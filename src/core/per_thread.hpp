#pragma once

// One object of T for each thread: made on the thread's first call, destroyed when the thread ends.
// For scratch buffers and caches that a search or a drawing keeps from call to call.
//
// GCC for Windows (MinGW) emulates `thread_local`, and at a thread's end it frees the storage of
// those variables before the destructors registered for them have run: a thread that ends with a
// `thread_local` std::map, std::vector or cv::Mat in use corrupts the heap, and the process falls
// over a little later. There the object lives behind a thread key instead, whose destructor is
// handed the object itself. Elsewhere (Linux, MSVC) a plain `thread_local` is right.
//
// Each calling site uses a type of its own: two sites asking for the same T share one object.

#if defined(__MINGW32__)
#include <pthread.h>

#include <cstdlib>
#endif

namespace brakken::core {

template <class T>
T& per_thread() {
#if defined(__MINGW32__)
    static const pthread_key_t key = [] {
        pthread_key_t made{};
        if (pthread_key_create(&made, [](void* object) { delete static_cast<T*>(object); }) != 0) std::abort();
        return made;
    }();
    auto* object = static_cast<T*>(pthread_getspecific(key));
    if (object == nullptr) {
        object = new T();
        pthread_setspecific(key, object);
    }
    return *object;
#else
    thread_local T object;
    return object;
#endif
}

}  // namespace brakken::core
