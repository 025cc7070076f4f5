#pragma once
// The test process's id, which keeps the scratch files and folders of test programs that run at
// the same time (ctest -j) apart.

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace brakken::test_support {

inline long process_id() {
#if defined(_WIN32)
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(::getpid());
#endif
}

}  // namespace brakken::test_support
