#pragma once

#include <cstddef>

// What the tests stand in for beneath the platform's file calls (a full disk, a run killed in
// the middle of a write), shared by the systems' implementations. Not for use outside them.
namespace hestrel::platform::file_faults {

// How many of `count` bytes the next write may take: all of them on a real disk, fewer where
// the disk stood in for is filling up, none when it is full. Ends the run when a killed run
// stood in for has no step left.
size_t writable(size_t count);
// A write took `count` bytes.
void written(size_t count);
// One step that changes the disk (a file made, flushed, renamed or removed).
void step();

}  // namespace hestrel::platform::file_faults
