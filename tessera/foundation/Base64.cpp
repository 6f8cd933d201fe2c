/*
 * Decodes Base64 text by mapping each character to its 6-bit value through a table built at
 * compile time, packing four values into three bytes, and finishing a padded trailing group. The
 * allocating form sizes a malloc block for the worst case and delegates to the buffer form.
 */
#include "tessera/foundation/Base64.h"

#include <array>
#include <cstdlib>

namespace tessera {

namespace {

constexpr int kNotInAlphabet = -1;
constexpr int kCharactersPerGroup = 4;
constexpr int kBitsPerCharacter = 6;

// Every byte maps to -1 except the 64 alphabet characters, which map to their position.
constexpr std::array<int, 256> makeDecodingTable() {
    constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::array<int, 256> table{};
    for (int& value : table) {
        value = kNotInAlphabet;
    }
    for (int value = 0; kAlphabet[value] != '\0'; ++value) {
        table[static_cast<unsigned char>(kAlphabet[value])] = value;
    }
    return table;
}

constexpr std::array<int, 256> kDecodingTable = makeDecodingTable();

}  // namespace

int base64DecodeInto(const unsigned char* in, unsigned int inLength, unsigned char* out) {
    unsigned int group = 0;
    int pending = 0;
    int length = 0;
    bool padded = false;
    for (unsigned int index = 0; index < inLength; ++index) {
        if (in[index] == '=') {
            padded = true;
            break;
        }
        const int value = kDecodingTable[in[index]];
        if (value == kNotInAlphabet) {
            continue;
        }
        // Example: "AAAB" gives the values 0, 0, 0 and 1, so group is 1 and the bytes are 0, 0 and
        // 1.
        group = (group << kBitsPerCharacter) | static_cast<unsigned int>(value);
        if (++pending == kCharactersPerGroup) {
            out[length++] = static_cast<unsigned char>(group >> 16);
            out[length++] = static_cast<unsigned char>(group >> 8);
            out[length++] = static_cast<unsigned char>(group);
            group = 0;
            pending = 0;
        }
    }
    if (!padded) {
        return length;
    }
    // Two characters hold 12 bits, which is one byte plus 4 spare bits; three hold 18, which is
    // two bytes plus 2 spare bits; hence the shifts.
    switch (pending) {
        case 1:
            return -1;
        case 2:
            out[length++] = static_cast<unsigned char>(group >> 4);
            break;
        case 3:
            out[length++] = static_cast<unsigned char>(group >> 10);
            out[length++] = static_cast<unsigned char>(group >> 2);
            break;
        default:
            break;
    }
    return length;
}

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    *out = nullptr;
    // Each four characters give at most three bytes, so this size bounds the output; for empty
    // input the block is still returned, with length 0.
    auto* decoded = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(inLength) * 3 / 4 + 1));
    if (decoded == nullptr) {
        return 0;
    }
    const int length = base64DecodeInto(in, inLength, decoded);
    if (length < 0) {
        std::free(decoded);
        return 0;
    }
    *out = decoded;
    return length;
}

}  // namespace tessera
