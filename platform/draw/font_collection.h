// A face of a font collection ('ttcf') moved to the front, so that a loader that takes the
// first face of a file takes the one asked for.
#pragma once

#include <cstdint>
#include <span>

// Swaps the face's offset with the first one's in place and answers true when the bytes are
// a collection holding that face; false, with the bytes unchanged, for anything else.
bool MoveCollectionFaceFirst(std::span<std::uint8_t> file, int faceIndex);
