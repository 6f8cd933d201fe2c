/*
 * Supplies the engine's fixed version text as a static string literal.
 */
#include "tessera/foundation/Version.h"

namespace tessera {

const char* tesseraVersion() {
    return "tessera 3.0";
}

}  // namespace tessera
