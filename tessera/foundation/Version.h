#pragma once

namespace tessera {

// The engine's version text, "tessera 3.0".
const char* tesseraVersion();

}  // namespace tessera
