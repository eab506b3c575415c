#pragma once
// What a patch's frame header may ask for before anything is decoded.

#include <cstddef>
#include <cstdint>

namespace vyn::patcher {

// The largest window a patch may ask for, whatever the machine.
constexpr uint64_t KMaxWindowSize = uint64_t{1} << 31;

// The most a patch may make of a reference of `referenceSize` bytes when its caller gives no
// bound: sixteen times as much, and at least 16 MiB.
uint64_t DefaultResultLimit(uint64_t referenceSize);

// Checks the frame header at the start of `head` (`size` bytes, all the patch has when shorter
// than a header) and returns the window log to allow the decoder. Throws TPatchError for a file
// that is not a zstd frame, a truncated header, a frame without a content checksum, a window
// above KMaxWindowSize or above what the machine's memory allows, or a stated content size
// above `maxResult`.
int CheckFrameHeader(const void* head, size_t size, uint64_t maxResult);

}  // namespace vyn::patcher
