#pragma once

#include <cstddef>

namespace host {

// Writes every byte to the descriptor, going on after an interrupted or a
// partial write. False when the descriptor takes no more (an error, or a
// write of nothing).
bool writeAll(int descriptor, const void* bytes, size_t size);

}  // namespace host
