#pragma once
// The program's main window over the simulated devices, as a benchmark runs
// it: a home folder and a virtual HID bus of its own, the toolkit prepared,
// the window created. Without a display Qt draws off screen.

#include "app/main_wnd.h"
#include "app/registered_messages.h"
#include "platform/folders.h"
#include "platform/product.h"
#include "tools/devsim/simulator.h"
#include "app/ui_init.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

class CBenchProgram {
public:
    CBenchProgram(int& argc, char** argv) : bus_(PrepareHome(home_)), app_(argc, argv), sim_(bus_.toStdString()) {}
    ~CBenchProgram()
    {
        window_.Close(IDCANCEL);
        sim_.Stop();
    }

    // False, with a message naming `bench`, when something could not be set up.
    bool Start(const char* bench)
    {
        const bool started = sim_.Start() && PrepareToolkit(QString::fromStdString(ResourceFolder(kSkinFolderName))) &&
                             RegisterInstanceMessage() && window_.Create(nullptr, kProductTitle);
        if (!started)
            std::fprintf(stderr, "%s: set-up failed\n", bench);
        return started;
    }
    devsim::CDeviceSimulator& Sim() { return sim_; }
    CMainWnd& Window() { return window_; }

private:
    // The environment the program reads, set before Qt starts; the bus folder.
    static QString PrepareHome(const QTemporaryDir& home)
    {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr)
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QDir(home.path()).mkdir("bus");
        setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
        const QString bus = home.filePath("bus");
        setenv("KESTROVA_VHID_DIR", bus.toUtf8().constData(), 1);
        return bus;
    }

    QTemporaryDir home_;
    QString bus_;
    QApplication app_;
    devsim::CDeviceSimulator sim_;
    CMainWnd window_;
};
