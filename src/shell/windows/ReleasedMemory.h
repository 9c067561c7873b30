#pragma once

// Hands memory that no open window needs back to the system.
namespace ReleasedMemory {
// The heap's free pages: a closed window's scene graph (software OpenGL buffers in particular)
// leaves large free blocks that the allocator would otherwise keep.
void returnToSystem();
} // namespace ReleasedMemory
