#include "game/VersionNumber.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int64_t kLargest = std::numeric_limits<int>::max();
// The magnitude of the smallest int, one more than the largest.
constexpr int64_t kLargestNegated = kLargest + 1;

// Six decimals round a fraction up to 1 from 0.9999995 on. That exact value
// has no double; the double this constant rounds to lies just above it, so
// comparing against it parts the fractions exactly.
constexpr double kCarryingFraction = 0.9999995;

int withSign(int64_t magnitude, bool negative) {
    if (negative) {
        return magnitude >= kLargestNegated ? std::numeric_limits<int>::min() : static_cast<int>(-magnitude);
    }
    return magnitude >= kLargest ? std::numeric_limits<int>::max() : static_cast<int>(magnitude);
}

bool isBlank(char character) {
    return character == ' ' || (character >= '\t' && character <= '\r');
}

}  // namespace

int versionNumber(const picojson::value& version) {
    if (version.is<double>()) {
        return wholeNumberAsPrinted(version.get<double>());
    }
    if (version.is<std::string>()) {
        return leadingWholeNumber(version.get<std::string>());
    }
    return 0;
}

int wholeNumberAsPrinted(double number) {
    if (!std::isfinite(number)) {
        return 0;
    }
    const double magnitude = std::fabs(number);
    double whole = std::floor(magnitude);
    if (magnitude - whole >= kCarryingFraction) {
        whole += 1.0;
    }
    const int64_t bounded =
        whole >= static_cast<double>(kLargestNegated) ? kLargestNegated : static_cast<int64_t>(whole);
    return withSign(bounded, std::signbit(number));
}

int leadingWholeNumber(const std::string& text) {
    size_t index = 0;
    while (index < text.size() && isBlank(text[index])) {
        ++index;
    }
    bool negative = false;
    if (index < text.size() && (text[index] == '+' || text[index] == '-')) {
        negative = text[index] == '-';
        ++index;
    }
    int64_t magnitude = 0;
    for (; index < text.size() && text[index] >= '0' && text[index] <= '9'; ++index) {
        if (magnitude < kLargestNegated) {
            magnitude = magnitude * 10 + (text[index] - '0');
        }
    }
    return withSign(magnitude, negative);
}
