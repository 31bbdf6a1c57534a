#pragma once
// CSetWnd: the settings window, from "setbtn" or the tray menu's
// "setwnd_menu": the interface language and the list of updatable items
// (each present device's firmware and the program) with their versions.
// Choosing a language tells the main window at once (LanguageChosen). The
// update work itself belongs to an external update program, whose events
// (the relay message of other programs) the main window hands on with
// OnUpdateEvent; while an item is on its way the window manager's close
// (and the main window's) is refused, and a hint asks to keep the device
// plugged in ("set_in_update_wnd_btn" puts it away).

#include "ui/dialog_wnd.h"
#include "features/update_items.h"

#include <QPointer>

#include <optional>

class CSetWnd : public CDialogWnd {
    Q_OBJECT
public:
    static constexpr int kWidth = 630;
    static constexpr int kHeight = 500;

    void SetLanguageIndex(int index) { languageIndex_ = index; }
    void SetRecords(std::vector<UpdateRecord> records) { items_ = CUpdateItems(std::move(records)); }
    const CUpdateItems& Items() const { return items_; }
    void OnLanguageChanged() override { update(); }
    // An event of the update program: 1 the current item finished, 2 and 3
    // it failed, 4 its progress (value percent).
    void OnUpdateEvent(int event, int value);

signals:
    // The user chose the language of this index.
    void LanguageChosen(int index);
    // The window found everything up to date: the update badge has been seen.
    void UpdatesSeen();

protected:
    QString GetSkinFile() override { return QStringLiteral("setwnd.xml"); }
    QString GetWindowClassName() const override { return QStringLiteral("SetWnd"); }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    void OnFinalMessage() override;

private:
    void FillLanguages();
    void FillUpdateList();
    void ShowItem(int index);
    void ShowItems();
    void ShowUpdatingHint(bool show);
    void ShowStatus(UpdateWindowStatus status);
    void ShowUpdateButton();
    int ItemIndexOf(QObject* sender) const;
    void QueueUpdates();

    int languageIndex_ = 0;
    CUpdateItems items_;
    UpdateWindowStatus status_ = UpdateWindowStatus::GettingInfo;
    QList<QPointer<QWidget>> itemWidgets_;
};

struct CDevicePages;
class CVelmoraUSBDevice;

// The firmware update under way, as the list shows it.
struct RunningUpdate {
    CVelmoraUSBDevice* page = nullptr;
    QString offeredVersion;
    int progress = 0;  // percent
};

// The installed version as recorded ("2.3.0.2"); the running program's
// when none is recorded.
QString InstalledVersionText();

// One row per device family with a device present now, with the firmware
// version read from it ("V%04x"), up to date, or updating when it is the
// device of `running`; then the program's row with `installedVersion`.
std::vector<UpdateRecord> UpdateRecordsOf(const CDevicePages& pages, const QString& installedVersion,
                                          const std::optional<RunningUpdate>& running = std::nullopt);

// Opens the settings window owned by `owner`, centred or beside the
// owner's right edge, and runs it modally; `handle` names it while open.
// `connectOwner` connects the window's signals before it runs. Nothing
// happens while `handle` names an open one.
void ShowSettingsWindow(WindowImplBase* owner, int dpi, int languageIndex, std::vector<UpdateRecord> records,
                        bool centred, QPointer<WindowImplBase>& handle,
                        const std::function<void(CSetWnd& window)>& connectOwner);
