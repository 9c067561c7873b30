#include "ReleasedMemory.h"

// Included before the tests of __GLIBC__ below, which only a glibc header (<features.h>) defines:
// without one, the trim would silently be compiled out.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace ReleasedMemory {
void returnToSystem() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
} // namespace ReleasedMemory
