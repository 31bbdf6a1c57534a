// The program as a user starts it: a separate process with its own folders.
#include "platform/diag_log.h"
#include "platform/folders.h"
#include "platform/settings_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

// The limit shared by WaitUntil and ExpectEndsWithZero: 15 seconds for a started program to log,
// to show itself or to end.
static constexpr int kTimeoutMs = 15000;

// Polls the condition every 20 ms and returns false once more than kTimeoutMs has passed; the
// condition is checked before the clock, so a condition that already holds returns true at once.
static bool WaitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > kTimeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fresh data, config, runtime and bus folders inside the temporary home keep the started
        // program away from the user's real folders.
        for (const char* folder : {"data", "config", "run", "bus"})
            ASSERT_TRUE(QDir(home.path()).mkpath(folder));
        // The log folder is made in advance, and TimesShown reads the log file inside it.
        ASSERT_TRUE(QDir(home.filePath("data")).mkdir(kLogFolderName));
        // The XDG base directory rules ask for a runtime folder that only its owner can use, so it
        // is set to owner read, write and search only.
        QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("XDG_RUNTIME_DIR", home.filePath("run"));
        // Points this variable at the test's own bus folder, which was made above.
        environment.insert("KESTROVA_VHID_DIR", home.filePath("bus"));
        // The offscreen platform lets the program make its window without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    }
    void TearDown() override
    {
        // Kills any process that is still running and waits for it before deleting it, so no
        // started program outlives its test.
        for (QProcess* process : processes) {
            process->kill();
            process->waitForFinished();
            delete process;
        }
    }

    // The environment and channel mode are set before start. The returned reference stays valid
    // until TearDown, which owns the process.
    QProcess& Start(const QString& executable, QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel)
    {
        auto* process = new QProcess;
        processes.push_back(process);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(channels);
        process->start(executable, {});
        EXPECT_TRUE(process->waitForStarted());
        return *process;
    }
    // Each time the window comes forward it refreshes the no-device layout
    // and logs it.
    int TimesShown() const
    {
        QFile log(home.filePath("data") + '/' + kLogFolderName + '/' + kLogFileName);
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        // Counts occurrences of the logged line, so after two showings the count is 2; a log that
        // is missing or unreadable counts as 0.
        return static_cast<int>(log.readAll().count("Open>pNoDeviceLinkLyout    true"));
    }
    static void ExpectEndsWithZero(QProcess& process)
    {
        ASSERT_TRUE(process.waitForFinished(kTimeoutMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }
    static QString Program() { return QString::fromStdString(ProgramFolder()) + "kestrova"; }

    QTemporaryDir home;
    QProcessEnvironment environment;
    std::vector<QProcess*> processes;
};

TEST_F(ProgramTest, SecondStartEndsWithZeroAndBringsTheFirstForward)
{
    QProcess& first = Start(Program());
    // The first instance has shown itself exactly once before the second one starts.
    ASSERT_TRUE(WaitUntil([&] { return TimesShown() == 1; }));

    QProcess& second = Start(Program());
    // The second start must end at once with code 0, and the first instance must log a second
    // showing.
    ExpectEndsWithZero(second);
    EXPECT_TRUE(WaitUntil([&] { return TimesShown() == 2; }));

    // The session's end request takes the same way out as the tray's "exit".
    first.terminate();
    ExpectEndsWithZero(first);
    // Started once, the program recorded itself as installed.
    setenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8().constData(), 1);
    EXPECT_EQ(ReadInstalledVersion(), "2.3.0.2");
}

TEST_F(ProgramTest, StartsWithoutItsFontFolder)
{
    // A copy of the program next to a copy of the skin folder, with no Font folder beside them.
    QTemporaryDir programFolder;
    const QString copy = programFolder.filePath("kestrova");
    ASSERT_TRUE(QFile::copy(Program(), copy));
    QDir(programFolder.path()).mkdir("skin");
    const QDir skin(QString::fromStdString(ResourceFolder(kSkinFolderName)));
    for (const QString& file : skin.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(skin.filePath(file), programFolder.filePath("skin/" + file)));
    // Confirms the font folder really is absent before the copy is started.
    ASSERT_FALSE(QDir(programFolder.filePath("Font")).exists());

    QProcess& program = Start(copy);
    ASSERT_TRUE(WaitUntil([&] { return TimesShown() == 1; }));
    program.terminate();
    ExpectEndsWithZero(program);
}

// The session bus is connected on a thread of its own before the
// QApplication exists; Qt must still take the program's own thread as its
// main thread. Which thread asks Qt first is a race, so a few starts.
TEST_F(ProgramTest, QtRunsOnTheProgramsMainThread)
{
    for (int start = 0; start < 3; ++start) {
        // Separate channels keep standard error readable here, so it can be searched for Qt's
        // warning below.
        QProcess& program = Start(Program(), QProcess::SeparateChannels);
        // Each start is a new process writing to the same log, so the count grows by one with each
        // start.
        ASSERT_TRUE(WaitUntil([&] { return TimesShown() == start + 1; }));
        program.terminate();
        ExpectEndsWithZero(program);
        EXPECT_FALSE(program.readAllStandardError().contains("not created in the main() thread"));
    }
}

TEST_F(ProgramTest, WithoutAWindowSystemEndsWithZero)
{
    // An unknown platform name means Qt finds no window system; the program must still end with 0
    // and never show its window.
    environment.insert("QT_QPA_PLATFORM", "no-such-window-system");
    QProcess& program = Start(Program());
    ExpectEndsWithZero(program);
    EXPECT_EQ(TimesShown(), 0);
}
