/*
 * Checks each curve of the float interpolator against table rows of start, end, time and expected
 * value, including out-of-range, NaN and unknown-curve input. It then checks the property-modifier
 * base through a small subclass that records the last value it was given and whether it was
 * stopped. The modifier test also follows reference counting: a modifier holds one reference on
 * its target for as long as it lives.
 */
#include "tessera/audio/ios/TAFloatInterpolator.h"

#include <gtest/gtest.h>

#include <limits>

#include "tessera/audio/ios/TAPropertyModifier.h"
#include "tessera/foundation/Ref.h"

namespace {

using TesseraAudio::TAFloatInterpolator;

TEST(TAFloatInterpolatorTest, EachCurveGoesFromItsStartToItsEnd) {
    // A NaN time counts as finished and gives the end value.
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        int type;
        float start;
        float end;
        float t;
        float value;
    } points[] = {
        {"linear, halfway", TAFloatInterpolator::kIT_Linear, 2.0f, 4.0f, 0.5f, 3.0f},
        {"S-curve, a quarter", TAFloatInterpolator::kIT_SCurve, 0.0f, 1.0f, 0.25f, 0.15625f},
        {"S-curve, halfway", TAFloatInterpolator::kIT_SCurve, 0.0f, 1.0f, 0.5f, 0.5f},
        {"rising, at 0", TAFloatInterpolator::kIT_Exponential, 0.0f, 1.0f, 0.0f, 0.0f},
        {"rising, halfway", TAFloatInterpolator::kIT_Exponential, 0.0f, 1.0f, 0.5f, 0.030250f},
        {"rising, at 1", TAFloatInterpolator::kIT_Exponential, 0.0f, 1.0f, 1.0f, 1.0f},
        // Where the curve would dip under its start, it stays at it: a gain
        // faded up from 0 never goes negative.
        {"rising, just after 0", TAFloatInterpolator::kIT_Exponential, 0.0f, 1.0f, 0.001f, 0.0f},
        {"rising pan, just after 0", TAFloatInterpolator::kIT_Exponential, -1.0f, 1.0f, 0.002f, -1.0f},
        {"falling, halfway", TAFloatInterpolator::kIT_Exponential, 1.0f, 0.0f, 0.5f, 0.03125f},
        {"past the end", TAFloatInterpolator::kIT_Linear, 2.0f, 4.0f, 1.5f, 4.0f},
        {"not a number", TAFloatInterpolator::kIT_SCurve, 2.0f, 4.0f, notANumber, 4.0f},
        {"unknown curve", 9, 2.0f, 4.0f, 0.5f, 0.0f},
    };
    // Each row builds a fresh curve, so the rows are independent; 1e-5 allows for float rounding.
    for (const auto& point : points) {
        SCOPED_TRACE(point.name);
        const TAFloatInterpolator curve(point.type, point.start, point.end);
        EXPECT_NEAR(curve.interpolate(point.t), point.value, 1e-5f);
    }
}

// Stands in for a target: what it was set to and whether it was stopped.
class Dial : public tessera::Ref {
public:
    // The value starts at -1, so a value that was never set can be told apart from any the test
    // expects.
    float value = -1.0f;
    bool stopped = false;
};

class DialTurner : public TesseraAudio::TAPropertyModifier {
public:
    // The base takes the dial as its target and adds a reference to it.
    DialTurner(Dial* dial, int type, float start, float end) : TAPropertyModifier(dial, type, start, end) {}

protected:
    // The base calls this with each interpolated value and calls stopTarget once the end is
    // reached, but only if stopping was asked for.
    void setTargetProperty(float value) override { static_cast<Dial*>(target())->value = value; }
    void stopTarget() override { static_cast<Dial*>(target())->stopped = true; }
};

TEST(TAPropertyModifierTest, AModifierMovesItsTargetAlongTheCurveAndStopsItAtTheEndWhenAsked) {
    // The dial starts with one reference, the turner adds a second, and the count returns to 1
    // when the turner goes out of scope.
    auto* dial = new Dial();
    {
        DialTurner turner(dial, TAFloatInterpolator::kIT_Linear, 0.0f, 0.8f);
        EXPECT_EQ(dial->getReferenceCount(), 2u);
        // Linear from 0 to 0.8 at 0.25 gives 0.2.
        turner.modify(0.25f);
        EXPECT_FLOAT_EQ(dial->value, 0.2f);
        turner.setEndValue(0.4f);
        // With the end now 0.4, halfway gives 0 + 0.5 × 0.4 = 0.2.
        turner.modify(0.5f);
        EXPECT_FLOAT_EQ(dial->value, 0.2f);
        turner.modify(1.0f);
        EXPECT_FLOAT_EQ(dial->value, 0.4f);
        EXPECT_FALSE(dial->stopped);

        turner.setStopTargetWhenComplete(true);
        turner.setInterpolationType(TAFloatInterpolator::kIT_SCurve);
        turner.setStartValue(1.0f);
        turner.modify(0.5f);
        // An S-curve from 1.0 to 0.4 meets its midpoint, 0.7, at 0.5.
        EXPECT_FLOAT_EQ(dial->value, 0.7f);
        // A time past 1 finishes the curve, and since stopping was asked for, the target is
        // stopped.
        turner.modify(2.0f);
        EXPECT_TRUE(dial->stopped);
    }
    EXPECT_EQ(dial->getReferenceCount(), 1u);
    // Drops the test's own reference, the last one left.
    dial->release();
}

}  // namespace
