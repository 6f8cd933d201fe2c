#pragma once

namespace tessera {

class Size {
public:
    constexpr Size() : width(0.0f), height(0.0f) {}
    constexpr Size(float widthValue, float heightValue) : width(widthValue), height(heightValue) {}

    void setSize(float widthValue, float heightValue);
    // Equal when both dimensions differ by less than the single-precision epsilon.
    bool equals(const Size& other) const;

    static const Size ZERO;

    float width;
    float height;
};

}  // namespace tessera
