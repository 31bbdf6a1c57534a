/*
 * Keeps the update list's records and the index of the current one, driven by the user's checks
 * and the update program's relay events. The constructor derives each record's checkEnabled from
 * its state and makes the first record already on its way current. QueueChecked turns checked,
 * offered records into queued ones; each finished event marks the current record up to date and
 * moves to the next checked one, and when none is left re-enables the remaining checks and returns
 * the window status. Text identifiers are looked up by the enums' numeric values.
 */
#include "features/update_items.h"

#include "profiles/json_file.h"
#include "transport/device_table.h"

#include <algorithm>
#include <array>

namespace {

// Indexed by UpdateState's value; Offered and OfferedAgain share one text, and at() throws for a
// value outside 0..8.
constexpr std::array<const char*, 9> kStateTextIds = {
    "LessUpdateText",   "NeedUpdateText", "NeedUpdateText", "DownloadWaitText", "DownloadIngText",
    "DownloadOkText",   "UpdateIngText",  "UpdateOkText",   "UpdateFailText",
};
constexpr std::array<const char*, 5> kStatusTextIds = {
    "GetUpdateInfoText", "HaveUpdateInfoText", "NoUpdateInfoText", "ISUpdateINGText", "UpdateIsLastText",
};

bool IsOffered(UpdateState state)
{
    return state == UpdateState::Offered || state == UpdateState::OfferedAgain;
}

// The member of an object, or null when `object` is not one or lacks it.
const Json::Value* Member(const Json::Value* object, std::string_view name)
{
    // The name is passed as a pointer range, so the view need not be null-terminated; a null
    // result lets calls be chained.
    return object && object->isObject() ? object->find(name.data(), name.data() + name.size()) : nullptr;
}

}  // namespace

const std::array<UpdateIdentity, 4> UpdateIdentityTable = {{
    {kKindMouseCable, "ms_device_name_text", 1, 1, 0, "KELVO", "PL52R31C", "MS", "MS", ""},
    {kKindKeyboard, "kb_device_name_text", 1, 1, 0, "KELVO", "PL52R30C", "KB", "KB", ""},
    {kKindHeadset, "hd_device_name_text", 2, 1, 0, "KELVO", "PL52R22C_1", "Q71", "Q71", ""},
    {kProgramItem, "app_device_name_text", 0, 1, 0, "KELVO", "ALL", "Q71_BX2_BX1", "AP", "V0101"},
}};

const char* UpdateStateTextId(UpdateState state)
{
    return kStateTextIds.at(static_cast<size_t>(state));
}

const char* UpdateWindowStatusTextId(UpdateWindowStatus status)
{
    return kStatusTextIds.at(static_cast<size_t>(status));
}

QString FirmwareVersionText(unsigned version)
{
    // Only the low 16 bits are shown, with lower-case digits: 0x10203 gives "V0203" and 0x1A gives
    // "V001a".
    return QStringLiteral("V%1").arg(version & 0xFFFF, 4, 16, QLatin1Char('0'));
}

CUpdateItems::CUpdateItems(std::vector<UpdateRecord> records) : records_(std::move(records))
{
    for (UpdateRecord& record : records_)
        record.checkEnabled = IsOffered(record.state) || record.state == UpdateState::Failed;
    const auto onItsWay = std::find_if(records_.begin(), records_.end(), [](const UpdateRecord& r) {
        // Relies on Queued through Updating being contiguous values 3..6, which includes
        // Downloaded.
        return r.state >= UpdateState::Queued && r.state <= UpdateState::Updating;
    });
    current_ = onItsWay == records_.end() ? -1 : static_cast<int>(onItsWay - records_.begin());
}

bool CUpdateItems::SetChecked(int index, bool checked)
{
    if (index < 0 || index >= static_cast<int>(records_.size()) || !records_[index].checkEnabled)
        return false;
    records_[index].checked = checked;
    return true;
}

bool CUpdateItems::AnyChecked() const
{
    return std::any_of(records_.begin(), records_.end(), [](const UpdateRecord& r) { return r.checked; });
}

void CUpdateItems::QueueChecked()
{
    for (UpdateRecord& record : records_) {
        // A checked record that is not offered, such as a failed one, loses its check and is not
        // queued.
        if (record.checked && IsOffered(record.state))
            record.state = UpdateState::Queued;
        else
            record.checked = false;
    }
    MoveToNextChecked();
}

void CUpdateItems::MoveToNextChecked()
{
    const auto next = std::find_if(records_.begin(), records_.end(), [](const UpdateRecord& r) {
        // After QueueChecked the check marks queue membership, so the first checked record not yet
        // up to date is the next to run.
        return r.checked && r.state != UpdateState::UpToDate;
    });
    current_ = next == records_.end() ? -1 : static_cast<int>(next - records_.begin());
}

std::optional<UpdateWindowStatus> CUpdateItems::Relay(int event, int value)
{
    if (current_ < 0 || current_ >= static_cast<int>(records_.size()))
        return std::nullopt;
    UpdateRecord& record = records_[current_];
    switch (event) {
    case kRelayFinished:
        return Finished();
    case kRelayFailed:
    case kRelayFailedToo:
        // current_ stays on the failed record, which remains checked.
        record.state = UpdateState::Failed;
        record.checkEnabled = true;
        return std::nullopt;
    case kRelayProgress:
        // Out-of-range percentages are held, so 130 shows as 100.
        record.progress = std::clamp(value, 0, 100);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<UpdateWindowStatus> CUpdateItems::Finished()
{
    UpdateRecord& record = records_[current_];
    record.currentVersion = record.offeredVersion;
    record.offeredVersion.clear();
    record.state = UpdateState::UpToDate;
    record.checked = false;
    record.checkEnabled = false;
    MoveToNextChecked();
    // Another checked record is still to run, so the window status does not change yet.
    if (current_ >= 0)
        return std::nullopt;
    bool anyLeft = false;
    // With the queue finished, every record not up to date gets its check enabled again, and any
    // such record makes the status HaveUpdate.
    for (UpdateRecord& other : records_) {
        if (other.state == UpdateState::UpToDate)
            continue;
        other.checkEnabled = true;
        anyLeft = true;
    }
    return anyLeft ? UpdateWindowStatus::HaveUpdate : UpdateWindowStatus::UpToDate;
}

bool CUpdateItems::CanClose() const
{
    return std::all_of(records_.begin(), records_.end(), [](const UpdateRecord& r) {
        // A record in any state from Queued to Updating keeps the window open.
        return IsOffered(r.state) || r.state == UpdateState::UpToDate || r.state == UpdateState::Failed;
    });
}

QString DateText(int year, int month, int day)
{
    // Numbers are not padded: month 3 gives "3", not "03".
    return QStringLiteral("%1-%2-%3").arg(year).arg(month).arg(day);
}

QString ReadLastCheckDate(const std::string& path, const QString& today)
{
    const Json::Value document = ReadJsonFile(path);
    const Json::Value* value = Member(Member(&document, "updatelasttime"), "value");
    if (value && value->isString())
        return QString::fromStdString(value->asString());
    Json::Value fresh(Json::objectValue);
    fresh["updatelasttime"]["value"] = today.toStdString();
    // The file is rewritten holding only this member.
    WriteJsonFile(path, fresh);  // a date that can't be stored is asked for again next time
    return today;
}
