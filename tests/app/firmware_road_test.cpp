// The firmware update road walked whole: the simulated mouse runs old
// firmware, the program offers the update, the stand-in update program
// (kestrova-update-stand-in, laid in the update folder under the update
// program's name) reports through the program's local socket and writes the
// simulated mouse's firmware through the simulator's control socket. Also
// the settings window's rows against the simulator's firmware versions.

#include "app/main_wnd.h"
#include "app/registered_messages.h"
#include "app/set_wnd.h"
#include "app/ui_init.h"
#include "pages/velmora_mouse_device.h"
#include "platform/diag_log.h"
#include "platform/folders.h"
#include "platform/message_socket.h"
#include "platform/product.h"
#include "platform/settings_file.h"
#include "tools/devsim/control_server.h"
#include "tools/devsim/simulator.h"

#include "qt_waits.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using devsim::Device;
using devsim::Port;

// The main window with the user's answers given here and the update
// program looked for in the test's own folder.
class RoadWindow : public CMainWnd {
public:
    QString updateFolder;
    QStringList told;  // the texts of the message boxes, in order
    bool ended = false;

protected:
    int ShowMessage(const QString&, const QString& text, bool, bool) override
    {
        told.append(text);
        return 1;  // "update now"
    }
    QString UpdateFolder() const override { return updateFolder; }
    void EndProgram() override { ended = true; }
};

// What the settings window showed while the update ran.
struct SeenRows {
    bool opened = false;
    int mostProgress = -1;
    bool stayedOpenWhenHidden = false;
    UpdateRecord mouseAtEnd;
};

class FirmwareRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
            setenv(variable, home.path().toUtf8().constData(), 1);
        const QString bus = home.filePath("bus");
        setenv("KESTROVA_VHID_DIR", bus.toUtf8().constData(), 1);
        unsetenv("KESTROVA_UPDATE_STAND_IN");
        QDir(home.path()).mkdir(kLogFolderName);
        QDir(home.path()).mkdir("bus");
        QDir(home.path()).mkdir("Update");
        window.updateFolder = home.filePath("Update") + '/';
        sim = std::make_unique<devsim::CDeviceSimulator>(bus.toStdString());
        ASSERT_TRUE(sim->Start());
        control = std::make_unique<devsim::CControlServer>(*sim);
        ASSERT_TRUE(control->Start());
        ASSERT_TRUE(PrepareToolkit(QString::fromStdString(ResourceFolder(kSkinFolderName))));
        ASSERT_TRUE(RegisterInstanceMessage());
        RegisterProcessMessages();
        ASSERT_TRUE(messages.Listen(kMessageSocketName));
        ASSERT_TRUE(window.Create(nullptr, kProductTitle));
    }
    void TearDown() override
    {
        window.Close(IDCANCEL);
        control.reset();
        sim->Stop();
    }

    void LayUpdater()
    {
        ASSERT_TRUE(QFile::link(QCoreApplication::applicationDirPath() + "/kestrova-update-stand-in",
                                window.updateFolder + kFirmwareUpdateProgram));
    }
    CVelmoraMouseDevice* Mouse() { return qobject_cast<CVelmoraMouseDevice*>(window.Pages().mice.value(0)); }
    CSetWnd* Settings() { return window.findChild<CSetWnd*>(); }
    // Shown in the window, even while the window is hidden in the tray.
    bool NoDeviceShown() { return window.findChild<QWidget*>("No_device_Link")->isVisibleTo(&window); }
    // The mouse read (again) on a working connection, the road over.
    bool MouseWorks(int loads)
    {
        CVelmoraMouseDevice* mouse = Mouse();
        return mouse && mouse->LoadCount() >= loads && mouse->Channel().IsOpen() && !mouse->Channel().IsSuspended() &&
               !mouse->IsUpdating() && mouse->IsWorkerIdle() && !window.IsFirmwareUpdateRunning();
    }
    // The mouse at `version` on its cable, up to its first read.
    void PlugMouse(uint16_t version)
    {
        sim->SetFirmwareVersion(Device::Mouse, version);
        ASSERT_TRUE(sim->Plug(Port::MouseCable));
        ASSERT_TRUE(RunEventsUntil([&] { return Mouse() && Mouse()->LoadCount() >= 1; }));
    }
    // Watches the settings window while the update runs: hides the main
    // window to the tray once (the settings window must stay), and closes
    // the settings window once the road is over.
    void WatchSettings(SeenRows& seen)
    {
        auto* watch = new QTimer(&window);
        QObject::connect(watch, &QTimer::timeout, [this, &seen, watch] {
            CSetWnd* settings = Settings();
            if (!settings || settings->IsClosed())
                return;
            seen.opened = true;
            const UpdateRecord& mouse = settings->Items().Records().front();
            seen.mostProgress = std::max(seen.mostProgress, mouse.progress);
            if (mouse.progress > 0 && !seen.stayedOpenWhenHidden) {
                window.findChild<QPushButton*>("closebtn")->click();
                seen.stayedOpenWhenHidden = !settings->IsClosed();
            }
            if (window.IsFirmwareUpdateRunning())
                return;
            seen.mouseAtEnd = mouse;
            watch->stop();
            settings->findChild<QPushButton*>("closebtn")->click();
        });
        watch->start(10);
    }

    QTemporaryDir home;
    std::unique_ptr<devsim::CDeviceSimulator> sim;
    std::unique_ptr<devsim::CControlServer> control;
    CMessageServer messages;
    RoadWindow window;
};

}  // namespace

TEST_F(FirmwareRoadTest, TheUpdateRunsToTheEndAndTheMouseIsReadWithItsNewFirmware)
{
    LayUpdater();
    SeenRows seen;
    WatchSettings(seen);
    PlugMouse(0x0105);
    ASSERT_TRUE(RunEventsUntil([&] { return !window.told.isEmpty(); }));
    EXPECT_EQ(window.told, QStringList{"UpdateTiShiText"});
    ASSERT_TRUE(RunEventsUntil([&] { return seen.mouseAtEnd.state == UpdateState::UpToDate; }));
    ASSERT_TRUE(RunEventsUntil([&] { return MouseWorks(2) && Mouse()->FirmwareVersion() == 0x0106; }));

    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(seen.mostProgress, 100);
    EXPECT_TRUE(seen.stayedOpenWhenHidden) << "hiding the main window does not end the update";
    EXPECT_EQ(seen.mouseAtEnd.currentVersion, "V0106");
    EXPECT_EQ(sim->FirmwareVersion(Device::Mouse), 0x0106);
    EXPECT_EQ(window.told, QStringList{"UpdateTiShiText"}) << "no second offer, no failure";
    EXPECT_FALSE(NoDeviceShown());
    EXPECT_FALSE(window.ended);
}

// How the road ends without a finished update: the stand-in's ending ("" for
// no update program at all), and what the user is told.
struct UnfinishedRoad {
    const char* ending;
    const char* told;
};

class UnfinishedRoadTest : public FirmwareRoadTest, public ::testing::WithParamInterface<UnfinishedRoad> {};

INSTANTIATE_TEST_SUITE_P(Endings, UnfinishedRoadTest,
                         ::testing::Values(UnfinishedRoad{"fail", "update_failed_text"},  // event 2
                                           UnfinishedRoad{"silent", "update_failed_text"},  // ends without a word
                                           UnfinishedRoad{"", "update_program_missing_text"}),
                         [](const ::testing::TestParamInfo<UnfinishedRoad>& info) {
                             return std::string(*info.param.ending ? info.param.ending : "missing");
                         });

TEST_P(UnfinishedRoadTest, LeavesAWorkingMouseAndSaysSo)
{
    const bool updaterThere = *GetParam().ending != '\0';
    if (updaterThere) {
        LayUpdater();
        setenv("KESTROVA_UPDATE_STAND_IN", GetParam().ending, 1);
    }
    SeenRows seen;
    WatchSettings(seen);
    PlugMouse(0x0105);
    const int loads = Mouse()->LoadCount();
    ASSERT_TRUE(RunEventsUntil([&] { return window.told.size() == 2; }));
    EXPECT_EQ(window.told, (QStringList{"UpdateTiShiText", GetParam().told}));
    ASSERT_TRUE(RunEventsUntil([&] { return MouseWorks(loads + 1); })) << "the mouse is read again";
    EXPECT_FALSE(NoDeviceShown());
    EXPECT_EQ(sim->FirmwareVersion(Device::Mouse), 0x0105);
    // The page still works: a setting reaches the mouse.
    Mouse()->SetDpiStageColor(0, 1, 2, 3);
    EXPECT_TRUE(RunEventsUntil([&] { return Mouse()->IsWorkerIdle() && Mouse()->LastWriteResult() == kResultSuccess; }));
    EXPECT_EQ(window.told.size(), 2) << "offered once a run";
    EXPECT_EQ(seen.opened, updaterThere);
    if (updaterThere) {
        EXPECT_EQ(seen.mouseAtEnd.state, UpdateState::Failed);
    }
}

TEST_F(FirmwareRoadTest, TheSettingsWindowListsThePresentDevicesWithTheirFirmware)
{
    ASSERT_TRUE(RecordInstalledVersion("2.3.0.1"));
    sim->SetFirmwareVersion(Device::Keyboard, 0x0105);
    PlugMouse(0x0106);
    ASSERT_TRUE(sim->Plug(Port::Keyboard));
    ASSERT_TRUE(RunEventsUntil([&] { return window.DeviceList().VisibleCount() == 2; }));
    // The rows of the settings window the user opens (it runs modally: read
    // and closed from a timer while it is open).
    const auto rowsShown = [&] {
        QList<QPair<QString, QString>> rows;  // name, version
        QTimer whileOpen;
        QObject::connect(&whileOpen, &QTimer::timeout, [&] {
            CSetWnd* settings = Settings();
            if (!settings || !settings->isVisible() || settings->IsClosed())
                return;
            for (const UpdateRecord& record : settings->Items().Records())
                rows.append({record.name, record.currentVersion});
            settings->findChild<QPushButton*>("closebtn")->click();
        });
        whileOpen.start(10);
        window.findChild<QPushButton*>("setbtn")->click();
        return rows;
    };
    using Row = QPair<QString, QString>;
    EXPECT_EQ(rowsShown(), (QList<Row>{{"ms_device_name_text", "V0106"},
                                       {"kb_device_name_text", "V0105"},
                                       {"app_device_name_text", "V2.3.0.1"}}));

    sim->Unplug(Port::Keyboard);
    ASSERT_TRUE(RunEventsUntil([&] { return window.DeviceList().VisibleCount() == 1; }));
    EXPECT_EQ(rowsShown(), (QList<Row>{{"ms_device_name_text", "V0106"}, {"app_device_name_text", "V2.3.0.1"}}));
}
