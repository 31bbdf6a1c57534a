// kestrova-preview: one of the program's windows as the program shows it,
// in a language of the catalogue, without devices. For translators checking
// their texts and for the screenshots of the documentation.

#include "app/about_wnd.h"
#include "app/msg_wnd.h"
#include "app/set_wnd.h"
#include "app/ui_init.h"
#include "panels/light_control_ui.h"
#include "panels/shoot_control_ui.h"
#include "platform/folders.h"
#include "services/color_select_wnd.h"
#include "services/interface_language.h"
#include "services/skin_frame.h"
#include "ui/app_style.h"

#include <QApplication>
#include <QFrame>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

// Printed for an unknown window name or for more than two arguments; main then returns 2.
constexpr const char* kUsage =
    "usage: kestrova-preview main|skin|message|about|settings|color|lighting|recoil [LANGUAGE-INDEX]\n"
    "  shows the main window's layout, with the skin window, a message box, the\n"
    "  about or the settings window, the colour picker, or the lighting or recoil\n"
    "  panel over it, in the language of that index of Language.config (default 1);\n"
    "  closing the main layout ends it\n";
// The accepted first arguments; "main" has no branch in OpenOver, so it shows the main layout
// alone.
constexpr std::array<const char*, 8> kWindows = {"main",     "skin",  "message",  "about",
                                                 "settings", "color", "lighting", "recoil"};

// Builds the main window from the XML_MAIN skin without devices; closing it ends the application.
class CLayoutPreview : public WindowImplBase {
protected:
    QString GetSkinFile() override { return QStringLiteral("XML_MAIN"); }
    QString GetWindowClassName() const override { return QStringLiteral("MainWnd"); }
    void InitWindow() override { setWindowFlag(Qt::FramelessWindowHint); }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override
    {
        // Quitting on WM_DESTROY makes closing the main layout end the event loop; every message
        // still goes on to the base class.
        if (uMsg == WM_DESTROY)
            QCoreApplication::quit();
        return WindowImplBase::HandleMessage(uMsg, wParam, lParam, bHandled);
    }
};

// A mouse whose firmware the update program is replacing, and the program.
std::vector<UpdateRecord> SampleUpdateRows()
{
    // The mouse row shows an update at 40 % between two versions, while the program row keeps the
    // default state.
    UpdateRecord mouse;
    mouse.state = UpdateState::Updating;
    mouse.name = QStringLiteral("ms_device_name_text");
    mouse.currentVersion = FirmwareVersionText(0x105);
    mouse.offeredVersion = FirmwareVersionText(0x106);
    mouse.progress = 40;
    UpdateRecord program;
    program.name = QStringLiteral("app_device_name_text");
    program.currentVersion = QStringLiteral("V2.3.0.2");
    return {mouse, program};
}

// A panel on its own, in a framed popup over the main layout (no page: it
// shows its layout as a page would first show it).
void ShowPanel(CLayoutPreview& main, QWidget* panel)
{
    // A tool window owned by main stays over it and is deleted together with it.
    auto* frame = new QFrame(&main, Qt::Tool | Qt::FramelessWindowHint);
    frame->setObjectName(QStringLiteral("root"));
    frame->setAttribute(Qt::WA_StyledBackground);
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(24, 24, 24, 24);
    box->addWidget(panel);
    frame->adjustSize();
    // Centres the popup on the main window after adjustSize has given it its final size.
    frame->move(main.geometry().center() - frame->rect().center());
    frame->show();
}

void OpenOver(CLayoutPreview& main, const char* window, int language)
{
    if (std::strcmp(window, "skin") == 0) {
        CSkinFrame::Open(&main, main.FindControl("skinbtn").Widget(), [](QWidget*) { return QString(); });
    } else if (std::strcmp(window, "message") == 0) {
        ShowMessageBox(&main, "UpdateTiShi", "UpdateTiShiText", main.GetDPI(), true, true);
    } else if (std::strcmp(window, "about") == 0) {
        // Static, so the pointer object outlives this call while the window it tracks stays open.
        static QPointer<WindowImplBase> about;
        ShowAboutWindow(&main, main.GetDPI(), about);
    } else if (std::strcmp(window, "settings") == 0) {
        static QPointer<WindowImplBase> settings;
        ShowSettingsWindow(&main, main.GetDPI(), language, SampleUpdateRows(), true, settings, [](CSetWnd&) {});
    } else if (std::strcmp(window, "color") == 0) {
        static QPointer<WindowImplBase> picker;
        PickStageColor(&main, main.GetDPI(), 0xFFFF2D47, picker);
    } else if (std::strcmp(window, "lighting") == 0 || std::strcmp(window, "recoil") == 0) {
        // The cast gives both branches of the conditional a common type; the panel starts without
        // a parent and is reparented when the layout in ShowPanel takes it.
        ShowPanel(main, std::strcmp(window, "lighting") == 0 ? static_cast<QWidget*>(new CLightControlUI)
                                                             : new CShootControlUI);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // A missing argument becomes "", which matches no name and so leads to the usage text.
    const char* window = argc > 1 ? argv[1] : "";
    const bool known =
        std::any_of(kWindows.begin(), kWindows.end(), [window](const char* name) { return std::strcmp(window, name) == 0; });
    if (!known || argc > 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The application is created only after the arguments are checked, so usage errors print
    // without starting the GUI.
    QApplication app(argc, argv);
    PrepareToolkit(QString::fromStdString(ResourceFolder(kSkinFolderName)));
    ApplyBaseStyle(app);
    CInterfaceLanguage language;
    language.LoadFirstLanguage();
    // atoi gives 0 for text that is not a number; with no second argument the index defaults to 1.
    const int languageIndex = argc > 2 ? std::atoi(argv[2]) : 1;
    language.Apply(languageIndex);

    CLayoutPreview main;
    main.Create(nullptr, QStringLiteral("Kestrova preview"));
    main.CenterWindow();
    main.ShowWindow(true);
    // The 300 ms delay lets the main layout be shown and centred before anything opens over it;
    // main lives until exec returns, so the captured reference outlasts the timer.
    QTimer::singleShot(300, &main, [&main, window, languageIndex] { OpenOver(main, window, languageIndex); });
    return app.exec();
}
