/*
 * Translates the mouse's parts of the profile entry to and from DPI stages and the settings array.
 * The settings are spread over the SystemStages and ReportStages objects by kMouseSettingKeys,
 * which names the section and key for each index; the keys are used exactly as the files spell
 * them. Each stage is a DPIStages.StageDPIs element read and built by the byte and word tables.
 * Reads refresh the kept copies dpiStages_, activeDpiStage_ and settings_, and writes go to the
 * editable entry.
 */
#include "profiles/mouse_profiledata.h"

#include "profiles/json_access.h"

namespace {

constexpr const char* kSystemSection = "SystemStages";
constexpr const char* kReportSection = "ReportStages";

// One settings index tied to the section object and key that hold it; sections are created on
// write when missing.
struct MouseSettingKey {
    MouseSettingIndex index;
    const char* section;
    const char* key;
};

// Value 9 is reserved: never stored.
constexpr MouseSettingKey kMouseSettingKeys[] = {
    {kDoubleClickTime, kSystemSection, "DoubleClickTime"},
    {kMouseSpeed, kSystemSection, "MouseSpeed"},
    {kPointerPrecision, kSystemSection, "PointerPrecision"},
    {kScrollPage, kSystemSection, "ScorllPage"},
    {kWheelScrollLines, kSystemSection, "WheelScorlllinse"},
    {kReportRate, kReportSection, "StageActive"},
    {kSilentAltitude, kReportSection, "SilentAltitude"},
    {kLinearCalibration, kReportSection, "Linear_Calibration"},
    {kRipple, kReportSection, "Ripple"},
    {kBleSleep1, kReportSection, "ble_sleep1"},
    {kBleSleep2, kReportSection, "ble_sleep2"},
    {kDeviceSleep1, kReportSection, "device_sleep1"},
    {kDeviceSleep2, kReportSection, "device_sleep2"},
    {kKeyDebounceTime, kReportSection, "key_debounce_time"},
    {kLogoLedMode, kSystemSection, "Logoledmode"},
};

template <typename Field>
struct StageField {
    const char* key;
    Field DpiStage::*member;
};

constexpr StageField<uint8_t> kStageBytes[] = {
    {"StageActive", &DpiStage::stageActive}, {"StageXY", &DpiStage::stageXY},
    {"StageColorR", &DpiStage::red},          {"StageColorG", &DpiStage::green},
    {"StageColorB", &DpiStage::blue},
};
constexpr StageField<uint16_t> kStageWords[] = {
    {"StageDPIX", &DpiStage::dpiX},
    {"StageDPIY", &DpiStage::dpiY},
};

DpiStage StageOf(const Json::Value& object)
{
    DpiStage stage;
    for (const auto& field : kStageBytes)
        stage.*field.member = static_cast<uint8_t>(IntOf(MemberOf(object, field.key)));
    for (const auto& field : kStageWords)
        stage.*field.member = static_cast<uint16_t>(IntOf(MemberOf(object, field.key)));
    return stage;
}

// A fresh object per stage, so a stage element written back loses any members the tables don't
// name.
Json::Value StageObject(const DpiStage& stage)
{
    Json::Value object(Json::objectValue);
    for (const auto& field : kStageBytes)
        object[field.key] = stage.*field.member;
    for (const auto& field : kStageWords)
        object[field.key] = stage.*field.member;
    return object;
}

}  // namespace

std::vector<DpiStage> CMouseProfiledata::ReadDpiStages()
{
    const Json::Value& section = MemberOf(Entry(), "DPIStages");
    // Without a DPIStages object nothing changes: the kept stages and the active stage from before
    // are returned as they are.
    if (section.isObject()) {
        activeDpiStage_ = IntOf(MemberOf(section, "StageActive"));
        const Json::Value& stages = MemberOf(section, "StageDPIs");
        // Stages are replaced position by position and extra file stages are appended. With five
        // kept stages and three in the file, the first three are replaced and the last two stay.
        for (Json::ArrayIndex i = 0; stages.isArray() && i < stages.size(); ++i) {
            if (i < dpiStages_.size())
                dpiStages_[i] = StageOf(stages[i]);
            else
                dpiStages_.push_back(StageOf(stages[i]));
        }
    }
    return dpiStages_;
}

void CMouseProfiledata::WriteDpiStages(const std::vector<DpiStage>& stages)
{
    dpiStages_ = stages;
    Json::Value& list = ArrayMember(ObjectMember(EditableEntry(), "DPIStages"), "StageDPIs");
    // Elements of the file's list beyond stages.size() are left in place.
    for (Json::ArrayIndex i = 0; i < stages.size(); ++i)
        list[i] = StageObject(stages[i]);
}

void CMouseProfiledata::WriteActiveDpiStage(int stage)
{
    activeDpiStage_ = stage;
    ObjectMember(EditableEntry(), "DPIStages")["StageActive"] = stage;
}

MouseSettings CMouseProfiledata::ReadMouseSettings()
{
    MouseSettings settings;
    const Json::Value& system = MemberOf(Entry(), kSystemSection);
    // The whole settings value is read only when SystemStages is an object; otherwise the default
    // MouseSettings is returned, even for keys that live in ReportStages.
    if (system.isObject()) {
        for (const auto& field : kMouseSettingKeys) {
            const Json::Value& section = MemberOf(Entry(), field.section);
            settings[field.index] = static_cast<uint16_t>(IntOf(MemberOf(section, field.key)));
        }
    }
    settings_ = settings;
    return settings;
}

void CMouseProfiledata::WriteMouseSettings(const MouseSettings& settings)
{
    settings_ = settings;
    for (const auto& field : kMouseSettingKeys)
        ObjectMember(EditableEntry(), field.section)[field.key] = settings[field.index];
}
