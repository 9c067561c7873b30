#include "ReleasedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ReleasedMemory {
void returnToSystem() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
} // namespace ReleasedMemory
