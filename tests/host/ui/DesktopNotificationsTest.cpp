/*
 * Tests the desktop version of local notifications: reminders and a badge number kept in a
 * property-list file, delivery of due reminders through a notifier program, and refusal of
 * schedule files that cannot be read. Each test gets a fresh temporary folder and builds new
 * DesktopNotifications over the same schedule path, so a later instance sees only what earlier
 * ones wrote to disk. The notifier is a StandInProgram whose recorded calls the tests read back.
 * NotificationSchedule::parse is also checked directly, with schedules whose one reminder lacks a
 * part.
 */
#include "host/ui/DesktopNotifications.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/ui/NotificationSchedule.h"
#include "support/host/StandInProgram.h"

namespace {

using testing_support::StandInProgram;
using Calls = std::vector<std::vector<std::string>>;

// Fixed base time in seconds; each reminder's fire date is an offset from it, so 259200 is three
// days later.
constexpr double kLeft = 1700000000.0;

// The badge goes into both the icon badge and the userInfo value, so each reminder differs from
// the others; badge 2 gives NOTIF_KEY "more_2".
host::LocalNotification reminder(double secondsAfterLeaving, const std::string& body, int badge) {
    host::LocalNotification notification;
    notification.fireDate = kLeft + secondsAfterLeaving;
    notification.alertBody = body;
    notification.alertAction = "開く";
    notification.applicationIconBadgeNumber = badge;
    notification.userInfo = {{"NOTIF_KEY", "more_" + std::to_string(badge)}};
    return notification;
}

class DesktopNotificationsTest : public ::testing::Test {
protected:
    // The state directory must exist before any instance writes the schedule; TearDown removes the
    // whole folder with whatever files were left beside it.
    void SetUp() override { std::filesystem::create_directories(folder + "/state"); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Each call builds a new instance over the same file, so a test can check what was persisted
    // rather than what one object holds in memory.
    host::DesktopNotifications notifications() const {
        return host::DesktopNotifications(path, "tessera", notifier.path());
    }

    // The process id and test name keep parallel runs and separate tests from sharing a schedule.
    const std::string folder = ::testing::TempDir() + "desktop-notifications-" + std::to_string(getpid()) +
                               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string path = folder + "/state/reminders.plist";
    StandInProgram notifier{folder, "notify-send"};
};

TEST_F(DesktopNotificationsTest, TheScheduleAndTheBadgeOutlastTheRunAndCancellingEmptiesIt) {
    const std::vector<host::LocalNotification> three = {
        reminder(259200, "そろそろツッコミませんか？", 1), reminder(432000, "秩序乱れてませんか？", 2),
        reminder(604800, "世の中には守るべき”秩序”があるっ！", 3)};
    {
        // This instance is destroyed at the closing brace, before the second one is built, so the
        // second reads only the file.
        host::DesktopNotifications first = notifications();
        for (const host::LocalNotification& each : three) {
            first.schedule(each);
        }
        first.setBadgeNumber(5);
    }

    host::DesktopNotifications second = notifications();
    // Equality covers every field and the order, which is the order of scheduling.
    EXPECT_EQ(second.pending(), three);
    EXPECT_EQ(second.badgeNumber(), 5);
    second.cancelAll();
    second.setBadgeNumber(0);
    // Fresh instances confirm that cancelAll and the zero badge reached the file.
    EXPECT_TRUE(notifications().pending().empty());
    EXPECT_EQ(notifications().badgeNumber(), 0);
}

TEST_F(DesktopNotificationsTest, AReminderThatIsDueBecomesADesktopNotificationOnceAndSetsTheBadge) {
    host::DesktopNotifications desktop = notifications();
    desktop.schedule(reminder(432000, "秩序乱れてませんか？", 2));
    desktop.schedule(reminder(259200, "そろそろツッコミませんか？", 1));

    // At +259199 the earliest reminder is one second short, so both stay; at +432000 both are due,
    // a fire date equal to now counting as due; at +432001 none are left, so exactly two notifier
    // calls are made.
    desktop.deliverDue(kLeft + 259199);
    EXPECT_EQ(desktop.pending().size(), 2u);
    desktop.deliverDue(kLeft + 432000);
    desktop.deliverDue(kLeft + 432001);

    ASSERT_TRUE(notifier.waitForCalls(2));
    // The two notifiers run side by side, in either order.
    Calls calls = notifier.calls();
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, Calls({{"--app-name=tessera", "--", "tessera", "そろそろツッコミませんか？"},
                            {"--app-name=tessera", "--", "tessera", "秩序乱れてませんか？"}}));
    EXPECT_TRUE(desktop.pending().empty());
    // The badge is 2, that of the reminder due at +432000.
    EXPECT_EQ(desktop.badgeNumber(), 2);
    // Delivered reminders are also removed from the file, not only from this instance.
    EXPECT_TRUE(notifications().pending().empty());
}

// Both contents are refused: text that is no property list, and a well-formed property list whose
// root is an array.
TEST_F(DesktopNotificationsTest, AScheduleThatCannotBeReadIsLoggedAndNoneArePending) {
    for (const std::string& contents :
         {std::string("not a property list"),
          std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>")}) {
        // Each pass overwrites the file before a new instance reads it.
        std::ofstream(path) << contents;
        ::testing::internal::CaptureStderr();

        // The schedule is read while the instance is built, so stderr is captured around
        // construction.
        host::DesktopNotifications damaged = notifications();

        const std::string logged = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(logged.find("reminders: " + path + " is damaged"), std::string::npos) << logged;
        EXPECT_TRUE(damaged.pending().empty());
    }
}

TEST_F(DesktopNotificationsTest, AFifoWhereTheScheduleShouldBeIsRefusedWithoutWaiting) {
    // Opening a FIFO for reading blocks until a writer appears, so the constructor must check the
    // file type before opening and return with the schedule empty.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    ::testing::internal::CaptureStderr();

    host::DesktopNotifications desktop = notifications();

    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("cannot read " + path + " (not a regular file)"), std::string::npos) << logged;
    EXPECT_TRUE(desktop.pending().empty());
}

// A write of the schedule killed on its way left its temporary file; the
// next start removes it, and the rest stays.
TEST_F(DesktopNotificationsTest, TheTemporaryFileOfAnUnfinishedWriteIsRemovedAtTheStart) {
    // Writing a badge creates the schedule file itself beside the two files made next.
    notifications().setBadgeNumber(2);
    std::ofstream(path + ".a1B2c3") << "<?xml";
    std::ofstream(path + ".damaged") << "kept";

    EXPECT_EQ(notifications().badgeNumber(), 2);
    // The file with the six-character suffix is removed at start while the ".damaged" one stays,
    // so removal goes by name rather than by any file next to the schedule.
    EXPECT_FALSE(std::filesystem::exists(path + ".a1B2c3"));
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
}

// name becomes the test's suffix; reminder is the XML of the only element of the reminders array.
struct DamageCase {
    const char* name;
    const char* reminder;
};

class NotificationScheduleDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(NotificationScheduleDamageTest, AReminderMissingAPartIsRefusedWithTheReason) {
    // The surrounding dictionary is complete, with badge 0, so any refusal comes from the reminder
    // alone.
    const std::string bytes = std::string(
                                  "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                  "<key>badge</key><integer>0</integer><key>reminders</key><array>") +
                              GetParam().reminder + "</array></dict></plist>";
    host::NotificationSchedule schedule;
    std::string problem;

    EXPECT_FALSE(host::NotificationSchedule::parse(bytes, &schedule, &problem));
    // rfind at position 0 checks that the problem begins with the prefix; reminders are counted
    // from 1.
    EXPECT_EQ(problem.rfind("reminder 1 needs", 0), 0u) << problem;
}

// Each case breaks one part: an element that is no dictionary, no fire_date, a negative badge, and
// a user_info value that is an integer, not a string.
INSTANTIATE_TEST_SUITE_P(
    Reminders, NotificationScheduleDamageTest,
    ::testing::Values(
        DamageCase{"NotADictionary", "<string>x</string>"},
        DamageCase{"NoFireDate",
                   "<dict><key>body</key><string>b</string><key>action</key><string>a</string>"
                   "<key>badge</key><integer>1</integer><key>user_info</key><dict/></dict>"},
        DamageCase{
            "NegativeBadge",
            "<dict><key>fire_date</key><real>1</real><key>body</key><string>b</string><key>action</key>"
            "<string>a</string><key>badge</key><integer>-1</integer><key>user_info</key><dict/></dict>"},
        DamageCase{
            "UserInfoNotTexts",
            "<dict><key>fire_date</key><real>1</real><key>body</key><string>b</string><key>action</key>"
            "<string>a</string><key>badge</key><integer>1</integer><key>user_info</key><dict><key>k</key>"
            "<integer>1</integer></dict></dict>"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

}  // namespace
