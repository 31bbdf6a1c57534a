#pragma once
// The program's main window against the device simulator, in folders of the
// test's own: what the page tests drive as a user would.

#include "app/main_wnd.h"
#include "app/registered_messages.h"
#include "app/ui_init.h"
#include "platform/diag_log.h"
#include "platform/folders.h"
#include "pages/velmora_usb_device.h"
#include "platform/product.h"
#include "qt_waits.h"
#include "tools/devsim/simulator.h"
#include "ui/notify.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// One user action on a control of a device page.
struct Action {
    const char* control;
    int value;          // combo index, slider value; ignored for clicks and edits
    const char* typed;  // edits: the text typed before leaving the edit
    size_t blockByte;   // where the device's settings block holds it
    uint8_t expected;
};

// The action done on the page's control, then the page's device exchanges awaited.
inline void Perform(CVelmoraUSBDevice* page, const Action& action)
{
    QWidget* control = page->findChild<QWidget*>(QString::fromLatin1(action.control));
    ASSERT_NE(control, nullptr) << action.control;
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setCurrentIndex(action.value);
    } else if (auto* slider = qobject_cast<QSlider*>(control)) {
        slider->setValue(action.value);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(QString::fromLatin1(action.typed));
        SendNotify(edit, QStringLiteral("killfocus"));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->click();
    }
    ASSERT_TRUE(RunEventsUntil([&] { return page->IsWorkerIdle(); }));
}

// `Base`: ::testing::Test, or ::testing::TestWithParam<...> for a parameterised test.
template <class Base = ::testing::Test>
class SimulatedProgram : public Base {
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
        const QString bus = home.filePath("bus");
        setenv("KESTROVA_VHID_DIR", bus.toUtf8().constData(), 1);
        QDir(home.path()).mkdir(kLogFolderName);
        QDir(home.path()).mkdir("bus");
        sim = std::make_unique<devsim::CDeviceSimulator>(bus.toStdString());
        ASSERT_TRUE(sim->Start());
        PlugBeforeStart();
        ASSERT_TRUE(PrepareToolkit(QString::fromStdString(ResourceFolder(kSkinFolderName))));
        ASSERT_TRUE(RegisterInstanceMessage());
        ASSERT_TRUE(window.Create(nullptr, kProductTitle));
    }
    // What the program's first discovery pass is to find.
    virtual void PlugBeforeStart() {}
    void TearDown() override
    {
        window.Close(IDCANCEL);
        sim->Stop();
    }

    QTemporaryDir home;
    std::unique_ptr<devsim::CDeviceSimulator> sim;
    CMainWnd window;
};
