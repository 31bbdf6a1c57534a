/*
 * Edits recoil patterns: a gun selector, a bullet selector and one bullet's x/y distance,
 * direction and delay. The data is kept in `CRecoilPatterns`, which works on a per-family working
 * folder backed by a defaults folder. `SetPage` points it at both folders, restores damaged
 * pattern files and selects gun 0, bullet 0. Events act only on mouse pages. Each edit is stored
 * when its field loses focus and then shown back as stored, and the save button sends a copy of
 * all patterns to the device on the page's worker.
 */
#include "panels/shoot_control_ui.h"

#include "platform/trace.h"
#include "profiles/profile_paths.h"
#include "ui/dialog_builder.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

constexpr const char* kLayout = "XML\\CustomControlXML\\ShootControl.xml";
const QString kGunOption = QStringLiteral("shoot_gun_op_");
const QString kBulletOption = QStringLiteral("bullet_op_");
const QString kXEdit = QStringLiteral("bullet_x_eidt");
const QString kYEdit = QStringLiteral("bullet_y_eidt");
const QString kDelayEdit = QStringLiteral("bullet_delay_eidt");
const QString kXCheck = QStringLiteral("bullet_x_check");
const QString kYCheck = QStringLiteral("bullet_y_check");

// Both type and name must match exactly and case-sensitively.
bool Is(const PageEvent& event, const char* type, const QString& name)
{
    return event.type == QLatin1String(type) && event.name == name;
}

}  // namespace

// Import success answers 1 and an empty path answers 0; the two failures answer their enum value
// negated, so they stay distinguishable from each other and from success.
int RecoilImportAnswer(RecoilImport result)
{
    switch (result) {
    case RecoilImport::kImported:
        return 1;
    case RecoilImport::kEmptyPath:
        return 0;
    case RecoilImport::kNotAPattern:
    case RecoilImport::kNotWritten:
        break;
    }
    return -static_cast<int>(result);
}

CShootControlUI::CShootControlUI(QWidget* parent) : CFeaturePanel(parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // If the layout is missing, only a trace is written; the panel stays empty and later control
    // lookups find nothing.
    if (QWidget* content = CDialogBuilder::Create(QString::fromLatin1(kLayout), nullptr, this))
        box->addWidget(content);
    else
        Trace("recoil panel layout missing");
}

void CShootControlUI::SetPage(CVelmoraUSBDevice* page)
{
    CFeaturePanel::SetPage(page);
    // A null page leaves the folders and selection as they were. Each non-null page resets them,
    // restores damaged files and reselects gun 0, bullet 0.
    if (!page)
        return;
    SetRecoilFolder(GetProfileDirectory(page->GetFamilyName().toStdString()));
    SetRecoilDefaultFolder(GetDefaultDataDirectory());
    InitRecoilPanel();
    SelectGun(0);
    SelectBullet(0);
}

CControlUI CShootControlUI::Control(const QString& name) const
{
    // The `const_cast` exists because the lookup takes a non-const panel; the lookup itself
    // changes nothing.
    return FindSubControlByName(const_cast<CShootControlUI*>(this), name);
}

void CShootControlUI::SetRecoilFolder(const std::string& folder)
{
    working_ = folder;
    // Both setters pass both folders, so they may be called in either order; the last call leaves
    // the patterns with both paths.
    patterns_.SetFolders(working_, defaults_);
}

void CShootControlUI::SetRecoilDefaultFolder(const std::string& folder)
{
    defaults_ = folder;
    patterns_.SetFolders(working_, defaults_);
}

void CShootControlUI::InitRecoilPanel()
{
    patterns_.RestoreDamagedPatterns();
}

void CShootControlUI::SelectOption(const QString& prefix, int count, int selected)
{
    for (int i = 0; i < count; ++i)
        Control(prefix + QString::number(i)).SetSelected(i == selected, false);
}

void CShootControlUI::SelectGun(int gun)
{
    // An out-of-range gun is clamped; for example 99 becomes the last gun. The picture stack shows
    // the page at the same index.
    gun_ = std::clamp(gun, 0, kRecoilPatternCount - 1);
    SelectOption(kGunOption, kRecoilPatternCount, gun_);
    if (auto* pictures = Control(QStringLiteral("shoot_image_display_switch")).As<QStackedWidget>())
        pictures->setCurrentIndex(gun_);
}

void CShootControlUI::SelectBullet(int bullet)
{
    bullet_ = std::clamp(bullet, 0, kRecoilBulletCount - 1);
    SelectOption(kBulletOption, kRecoilBulletCount, bullet_);
    // The counter is 1-based, so `bullet_` 0 shows "1".
    Control(QStringLiteral("bullet_select_index")).SetText(QString::number(bullet_ + 1));
    ShowBullet();
}

void CShootControlUI::ShowBullet()
{
    const RecoilBullet bullet = patterns_.ReadBullet(gun_, bullet_);
    // The check states are set before the direction labels are refreshed, because those labels
    // read the checks.
    Control(kXCheck).SetSelected(bullet.left, false);
    Control(kYCheck).SetSelected(bullet.up, false);
    ShowXDirection();
    ShowYDirection();
    Control(kXEdit).SetText(QString::number(bullet.x));
    Control(kYEdit).SetText(QString::number(bullet.y));
    Control(kDelayEdit).SetText(QString::number(bullet.delay));
}

bool CShootControlUI::StoreBullet()
{
    const auto number = [this](const QString& edit) { return LeadingDecimal(Control(edit).GetText().toStdString()); };
    RecoilBullet bullet;
    // x and y are clamped to 0..`kMaxRecoilDistance`; the delay is passed on as parsed, and
    // `StoreBullet` decides what it keeps.
    bullet.x = static_cast<int>(std::clamp<long long>(number(kXEdit), 0, kMaxRecoilDistance));
    bullet.y = static_cast<int>(std::clamp<long long>(number(kYEdit), 0, kMaxRecoilDistance));
    bullet.delay = number(kDelayEdit);
    bullet.left = Control(kXCheck).IsSelected();
    bullet.up = Control(kYCheck).IsSelected();
    const bool stored = patterns_.StoreBullet(gun_, bullet_, bullet);
    if (!stored)
        Trace("recoil bullet not stored");
    // The edits show what was kept.
    ShowBullet();
    return stored;
}

void CShootControlUI::ShowXDirection()
{
    CControlUI check = Control(kXCheck);
    check.SetTextId(check.IsSelected() ? QStringLiteral("mouse_move_to_left_text")
                                       : QStringLiteral("mouse_move_to_right_text"));
}

void CShootControlUI::ShowYDirection()
{
    CControlUI check = Control(kYCheck);
    check.SetTextId(check.IsSelected() ? QStringLiteral("mouse_move_to_up_text")
                                       : QStringLiteral("mouse_move_to_down_text"));
}

void CShootControlUI::ResetGun(int gun)
{
    // When no default exists, the working file is kept. `SelectBullet` re-reads the current bullet
    // either way.
    if (!patterns_.ResetGun(gun))
        Trace("recoil pattern default missing; the working file is kept");
    SelectBullet(bullet_);
}

RecoilImport CShootControlUI::ImportRecoilFile(const std::string& path)
{
    // Imports into the current gun only; the shown bullet is refreshed only when the import
    // succeeded.
    const RecoilImport result = patterns_.ImportRecoilFile(gun_, path);
    if (result == RecoilImport::kImported)
        SelectBullet(bullet_);
    return result;
}

bool CShootControlUI::ExportRecoilFile(const std::string& path)
{
    return patterns_.ExportRecoilFile(gun_, path);
}

void CShootControlUI::SendRecoilPatterns()
{
    // `HandleFeatureEvent` has already checked that the page is not null before this method is
    // called.
    CVelmoraUSBDevice* page = Page();
    // The worker reads the files after the edits before it; the patterns and
    // the information block are its own copies.
    auto patterns = std::make_shared<CRecoilPatterns>(patterns_);
    auto info = std::make_shared<DeviceInfoBlock>();
    // The lambda captures the shared pointers by value, so the copied patterns and the info block
    // live until the worker's call is finished. A failed result is only traced.
    page->RunOnDevice([page, patterns, info] { return ::SendRecoilPatterns(page->Channel(), *patterns, info->data()); },
                      [](int result) {
                          if (result != kResultSuccess)
                              TraceF("recoil patterns not written (%d)", result);
                      });
}

namespace {

using F = PageFeature;
using M = NameMatch;

constexpr PageRoute kRoutes[] = {
    {"click", "shootdate_save_btn", M::Exact, F::Recoil},
    {"click", "shootdate_reset_btn", M::Exact, F::Recoil},
    {"click", "bullet_selected_prev", M::Exact, F::Recoil},
    {"click", "bullet_selected_next", M::Exact, F::Recoil},
    {"selectchanged", "shoot_gun_op_", M::IndexedCase, F::Recoil},
    {"selectchanged", "bullet_op_", M::IndexedCase, F::Recoil},
    {"selectchanged", "bullet_x_check", M::ExactCase, F::Recoil},
    {"selectchanged", "bullet_y_check", M::ExactCase, F::Recoil},
    {"killfocus", "bullet_x_eidt", M::ExactCase, F::Recoil},
    {"killfocus", "bullet_y_eidt", M::ExactCase, F::Recoil},
    {"killfocus", "bullet_delay_eidt", M::ExactCase, F::Recoil},
};

}  // namespace

std::span<const PageRoute> CShootControlUI::Routes() const
{
    return kRoutes;
}

int CShootControlUI::HandleFeatureEvent(const PageEvent& event)
{
    // Every event, including the import and export commands, is ignored unless the page is a mouse
    // page.
    if (!Page() || !IsMousePage(Page()))
        return 0;
    // Option changes act only when something becomes selected; a deselect event is ignored.
    const bool selected = event.value != 0;
    if (event.type == QLatin1String("selectchanged") && event.name.startsWith(kGunOption) && selected) {
        SelectGun(event.index);
        // `SelectGun` does not reload the bullet, so `ShowBullet` here shows the current bullet
        // index of the newly selected gun.
        ShowBullet();
    } else if (event.type == QLatin1String("selectchanged") && event.name.startsWith(kBulletOption) && selected) {
        SelectBullet(event.index);
    } else if (Is(event, "click", QStringLiteral("bullet_selected_prev"))) {
        SelectPreviousBullet();
    } else if (Is(event, "click", QStringLiteral("bullet_selected_next"))) {
        SelectNextBullet();
    } else if (event.type == QLatin1String("killfocus") &&
               (event.name == kXEdit || event.name == kYEdit || event.name == kDelayEdit)) {
        // Focus leaving any one of the three edits stores all three values together.
        StoreBullet();
    } else if (Is(event, "selectchanged", kXCheck)) {
        ShowXDirection();
    } else if (Is(event, "selectchanged", kYCheck)) {
        ShowYDirection();
    } else if (Is(event, "click", QStringLiteral("shootdate_reset_btn"))) {
        ResetGun(gun_);
    } else if (Is(event, "command", QStringLiteral("shootdate_import_btn"))) {
        return RecoilImportAnswer(ImportRecoilFile(event.text.toStdString()));
    } else if (Is(event, "command", QStringLiteral("shootdate_export_btn"))) {
        return ExportRecoilFile(event.text.toStdString()) ? 1 : 0;
    } else if (Is(event, "click", QStringLiteral("shootdate_save_btn"))) {
        SendRecoilPatterns();
    } else {
        return 0;
    }
    // Every handled branch except import and export answers 1; an unmatched event answers 0.
    return 1;
}
