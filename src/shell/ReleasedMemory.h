#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

// Hands memory that no open window needs back to the system.
namespace ReleasedMemory {
// The heap's free pages: a closed window's scene graph (software OpenGL buffers in particular)
// leaves large free blocks that the allocator would otherwise keep.
void returnToSystem();

// The pages of the OpenGL driver's code and read-only data (Mesa's DRI driver and the LLVM that
// software rendering compiles shaders with), which stay resident after the last window closed
// although only a window's rendering uses them: the kernel reclaims them now rather than under
// memory pressure, and they are read back at the next window's first frame.
void returnGraphicsDriverPages();

struct Range {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    friend bool operator==(const Range&, const Range&) = default;
};
// The driver's read-only file mappings listed in `maps` (the text of /proc/self/maps).
QList<Range> graphicsDriverRanges(const QByteArray& maps);
} // namespace ReleasedMemory
