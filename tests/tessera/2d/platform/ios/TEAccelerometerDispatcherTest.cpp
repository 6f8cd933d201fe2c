/*
 * Checks that TEAccelerometerDispatcher turns host accelerometer samples into Acceleration events
 * on the director's event dispatcher, rotated to match the status bar's orientation. The fixture
 * gives the director a GL view and registers a fixed-priority listener that copies each event into
 * seen. TearDown deletes the shared dispatcher before the base teardown. A sample either goes
 * straight to accelerometer() or through MotionManager, and on the second route the Device enabled
 * flag decides whether it arrives.
 */
#include "tessera/2d/platform/ios/TEAccelerometerDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformFixture.h"
#include "host/motion/MotionManager.h"
#include "support/FakeEAGLView.h"
#include "tessera/2d/platform/ios/Device.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/foundation/EventDispatcher.h"
#include "tessera/foundation/EventListenerAcceleration.h"

namespace {

using host::InterfaceOrientation;
using tessera::Acceleration;
using tessera::TEAccelerometerDispatcher;

class AccelerometerFixture : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        director->setOpenGLView(
            tessera::GLView::createWithEAGLView(testing_support::FakeEAGLView::create(1136, 640)));
        auto* listener = tessera::EventListenerAcceleration::create(
            [this](const Acceleration& acceleration, tessera::Event*) { seen.push_back(acceleration); });
        director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    void TearDown() override {
        // The shared dispatcher is deleted before the base TearDown tears down the director and
        // platform it dispatched to.
        delete TEAccelerometerDispatcher::sharedAccelerometerDispather();
        PlatformFixture::TearDown();
    }

    std::vector<Acceleration> seen;
};

// Gives the x and y expected from the sample (0.1, 0.2) under one status bar orientation.
struct OrientationCase {
    const char* name;
    InterfaceOrientation orientation;
    double x;
    double y;
};

class AccelerometerOrientationTest : public AccelerometerFixture,
                                     public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(AccelerometerOrientationTest, TurnsTheSampleToTheInterface) {
    platform->setStatusBarOrientation(GetParam().orientation);
    const host::AccelerometerData sample{0.1, 0.2, -1.0, 12.5};

    // Calling accelerometer() directly bypasses the motion manager, so the event arrives even
    // though Device never enabled the accelerometer here.
    TEAccelerometerDispatcher::sharedAccelerometerDispather()->accelerometer(&sample);

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_DOUBLE_EQ(seen[0].x, GetParam().x);
    EXPECT_DOUBLE_EQ(seen[0].y, GetParam().y);
    // Only x and y are turned; z and the timestamp pass through unchanged.
    EXPECT_DOUBLE_EQ(seen[0].z, -1.0);
    EXPECT_DOUBLE_EQ(seen[0].timestamp, 12.5);
}

// Portrait keeps (0.1, 0.2); upside down gives (-0.2, -0.1), landscape right (-0.2, 0.1) and
// landscape left (0.2, -0.1), so x and y trade places in every orientation but portrait.
INSTANTIATE_TEST_SUITE_P(
    Orientations, AccelerometerOrientationTest,
    ::testing::Values(OrientationCase{"Portrait", InterfaceOrientation::Portrait, 0.1, 0.2},
                      OrientationCase{"UpsideDown", InterfaceOrientation::PortraitUpsideDown, -0.2, -0.1},
                      OrientationCase{"LandscapeRight", InterfaceOrientation::LandscapeRight, -0.2, 0.1},
                      OrientationCase{"LandscapeLeft", InterfaceOrientation::LandscapeLeft, 0.2, -0.1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccelerometerFixture, NoSampleGivesZeros) {
    const host::AccelerometerData sample{0.5, 0.5, 0.5, 1.0};
    TEAccelerometerDispatcher::sharedAccelerometerDispather()->accelerometer(&sample);

    // A null sample still dispatches an event, and it is all zeros rather than a repeat of the 0.5
    // sample before it.
    TEAccelerometerDispatcher::sharedAccelerometerDispather()->accelerometer(nullptr);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_DOUBLE_EQ(seen[1].x, 0.0);
    EXPECT_DOUBLE_EQ(seen[1].y, 0.0);
    EXPECT_DOUBLE_EQ(seen[1].z, 0.0);
    EXPECT_DOUBLE_EQ(seen[1].timestamp, 0.0);
}

TEST_F(AccelerometerFixture, SamplesArriveOnlyWhileTheDeviceHasTheAccelerometerOn) {
    const host::AccelerometerData sample{0.0, 0.0, -1.0, 0.0};
    // This sample and the one after disabling are dropped; only the two sent while enabled reach
    // the listener.
    host::MotionManager::deliverAccelerometerSample(sample);
    tessera::Device::setAccelerometerInterval(0.05f);
    tessera::Device::setAccelerometerEnabled(true);
    host::MotionManager::deliverAccelerometerSample(sample);
    host::MotionManager::deliverAccelerometerSample(sample);
    tessera::Device::setAccelerometerEnabled(false);
    host::MotionManager::deliverAccelerometerSample(sample);

    EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
