// The library that makes a precompiled header (cmake/PrecompiledHeaders.cmake) needs a source file
// to compile it with; this one adds nothing else.
