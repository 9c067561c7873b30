#pragma once

// Hands the heap's free memory back to the system: a closed window's scene graph (software
// OpenGL buffers in particular) leaves large free blocks that the allocator would otherwise keep.
namespace ReleasedMemory {
void returnToSystem();
}
