#include "host/log/EventLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "host/log/JsonLine.h"

namespace {

using host::EventLog;
using host::JsonLine;

struct ValueCase {
    const char* name;
    JsonLine line;
    const char* json;
};

class JsonLineTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(JsonLineTest, WritesOneObject) {
    EXPECT_EQ(GetParam().line.str(), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Values, JsonLineTest,
    ::testing::Values(
        ValueCase{"Empty", JsonLine(), "{}"},
        ValueCase{"Kinds", JsonLine().add("n", 3).add("big", int64_t{1} << 40).add("on", true).add("s", "x"),
                  R"({"n":3,"big":1099511627776,"on":true,"s":"x"})"},
        ValueCase{"Fractions", JsonLine().add("third", 1.0 / 3).add("whole", 1136.0),
                  R"({"third":0.333333333333333,"whole":1136})"},
        ValueCase{"NotFinite", JsonLine().add("nan", std::nan("")).add("inf", HUGE_VAL),
                  R"({"nan":null,"inf":null})"},
        ValueCase{"Escapes", JsonLine().add("q\"", "a\\b\n\t\x01 é"), R"({"q\"":"a\\b\n\t\u0001 é"})"}),
    [](const auto& info) { return std::string(info.param.name); });

class EventLogTest : public ::testing::Test {
protected:
    void TearDown() override {
        EventLog::shared().close();
        EventLog::shared().setFrameSource(nullptr);
        std::remove(path.c_str());
    }

    std::string contents() const {
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string path = ::testing::TempDir() + "event-log-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl";
};

TEST_F(EventLogTest, StampsEachEntryWithItsFrameAndTime) {
    ASSERT_TRUE(EventLog::shared().open(path));
    int64_t frame = 0;
    EventLog::shared().setFrameSource([&frame] { return frame; });

    EventLog::shared().add("launch");
    frame = 90;
    EventLog::shared().add("rank",
                           {{"stage", 1227}, {"rank", "S"}, {"frames", int64_t{41}}, {"seconds", 0.5}});

    EXPECT_EQ(contents(),
              "{\"frame\":0,\"time\":0,\"event\":\"launch\"}\n"
              "{\"frame\":90,\"time\":1.5,\"event\":\"rank\",\"stage\":1227,\"rank\":\"S\",\"frames\":41,"
              "\"seconds\":0.5}\n");
}

TEST_F(EventLogTest, ASlowerDisplaysFramesAreStampedWithTheirOwnTime) {
    ASSERT_TRUE(EventLog::shared().open(path));
    EventLog::shared().setFrameSource([] { return int64_t{90}; }, 20);

    EventLog::shared().add("rank");

    EXPECT_EQ(contents(), "{\"frame\":90,\"time\":4.5,\"event\":\"rank\"}\n");
}

TEST_F(EventLogTest, WritesNothingUntilOpened) {
    EventLog::shared().add("lost");
    ASSERT_TRUE(EventLog::shared().open(path));
    EventLog::shared().add("kept");
    EventLog::shared().close();
    EventLog::shared().add("lost too");

    EXPECT_EQ(contents(), "{\"frame\":0,\"time\":0,\"event\":\"kept\"}\n");
}

TEST_F(EventLogTest, AnUnwritablePathIsRefused) {
    EXPECT_FALSE(EventLog::shared().open("/nonexistent/folder/log.jsonl"));
    EXPECT_FALSE(EventLog::shared().isOpen());
}

}  // namespace
