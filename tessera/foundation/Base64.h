#pragma once

namespace tessera {

// Decodes standard Base64 (RFC 4648) into a new block from malloc that the
// caller frees, and returns the number of bytes decoded. Bytes outside the
// alphabet are skipped and the first "=" ends the input; a partial group
// before the end of the input is dropped, one before "=" gives the bytes it
// holds, except a lone character, which is an error: 0 and no output. 0 and no
// output too when the block cannot be allocated.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

// The same into the caller's buffer of at least inLength * 3 / 4 + 1 bytes;
// -1 on the error.
int base64DecodeInto(const unsigned char* in, unsigned int inLength, unsigned char* out);

}  // namespace tessera
