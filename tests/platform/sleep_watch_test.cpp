// Sleep and resume as a stand-in login manager on a bus of the test's own
// announces them.

#include "platform/diag_log.h"
#include "platform/sleep_watch.h"
#include "logind_stand_in.h"
#include "qt_waits.h"
#include "temp_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Members are built in the order they are declared: the data home is set first, then the private
// bus, then the watch under test.
class SleepWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log file lies in this folder, and LogLines reads it.
        ASSERT_TRUE(QDir(QString::fromStdString(home.Path())).mkpath(kLogFolderName));
        ASSERT_TRUE(bus.IsRunning()) << "dbus-daemon did not start";
        // The signals only count, so a test can wait on the counts.
        QObject::connect(&watch, &CSleepWatch::Suspending, [&] { ++suspends; });
        QObject::connect(&watch, &CSleepWatch::Resumed, [&] { ++resumes; });
    }
    // Counts every place the text appears in the whole log; a missing log counts as 0.
    int LogLines(const QString& part) const
    {
        QFile log(QString::fromStdString(LogFilePath()));
        return log.open(QIODevice::ReadOnly) ? static_cast<int>(QString::fromUtf8(log.readAll()).count(part)) : 0;
    }

    TempXdgFolder home{"XDG_DATA_HOME"};
    CPrivateBus bus;
    // The watch passes this name to logind as the second argument of Inhibit.
    CSleepWatch watch{QStringLiteral("Kestrova test")};
    int suspends = 0;
    int resumes = 0;
};

}  // namespace

TEST_F(SleepWatchTest, TheInhibitorDelaysSleepUntilTheStepsAreDoneAndComesBackAfterResume)
{
    CLogindStandIn logind(bus);
    ASSERT_TRUE(logind.IsRegistered());
    ASSERT_TRUE(watch.Start(bus.Connect("watch")));
    // The inhibitor is taken over D-Bus without blocking, so events are run until it arrives.
    ASSERT_TRUE(RunEventsUntil([&] { return watch.HoldsInhibitor(); }));
    EXPECT_EQ(logind.LastInhibit(),
              (QStringList{"sleep", "Kestrova test", "Device settings are put back after sleep", "delay"}));
    EXPECT_EQ(logind.HeldInhibitors(), 1);

    // SleepReady while no sleep is announced releases nothing.
    watch.SleepReady();  // awake: nothing to be ready for
    EXPECT_EQ(logind.HeldInhibitors(), 1);

    ASSERT_TRUE(logind.AnnounceSleep(true));
    ASSERT_TRUE(RunEventsUntil([&] { return suspends == 1; }));
    // After Suspending, the inhibitor stays held until the steps report that they are done.
    EXPECT_EQ(logind.HeldInhibitors(), 1) << "held while the steps run";
    watch.SleepReady();
    EXPECT_TRUE(RunEventsUntil([&] { return logind.HeldInhibitors() == 0; }));

    ASSERT_TRUE(logind.AnnounceSleep(false));
    ASSERT_TRUE(RunEventsUntil([&] { return resumes == 1; }));
    // Resume takes a new inhibitor, so two Inhibit calls have been made in all.
    EXPECT_TRUE(RunEventsUntil([&] { return logind.HeldInhibitors() == 1; })) << "taken again for the next sleep";
    EXPECT_EQ(logind.InhibitCalls(), 2);
    EXPECT_EQ(suspends, 1);
    // A run with no trouble writes no SleepWatch lines.
    EXPECT_EQ(LogLines("SleepWatch>"), 0);
}

TEST_F(SleepWatchTest, WithoutABusOrALoginManagerTheLogSaysSoOnce)
{
    CSleepWatch withoutBus(QStringLiteral("Kestrova test"));
    // A connection that was never made fails Start at once and logs one line.
    EXPECT_FALSE(withoutBus.Start(QDBusConnection(QStringLiteral("never connected"))));
    EXPECT_EQ(LogLines("SleepWatch>no system bus"), 1);

    // Here Start succeeds, and the missing login manager only shows later, when Inhibit gets no
    // answer.
    ASSERT_TRUE(watch.Start(bus.Connect("watch")));  // a bus, but nobody answers for the login manager
    ASSERT_TRUE(RunEventsUntil([&] { return LogLines("SleepWatch>no login manager") == 1; }));
    EXPECT_FALSE(watch.HoldsInhibitor());
    // Each trouble is logged once: two SleepWatch lines in all.
    EXPECT_EQ(LogLines("SleepWatch>"), 2);
}
