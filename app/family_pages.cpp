#include "app/family_pages.h"

#include "transport/device_table.h"

namespace {

constexpr const char* kEntryLayout = "XML\\CustomControlXML\\DeviceOption.xml";
constexpr const char* kLightPanelName = "kelvo_light";

constexpr FamilyPageSetup kFamilyPageSetups[] = {
    {kKindMouseCable, kEntryLayout, "XML\\DeviceXml\\mousedevice.xml",
     kLightPanelName, 15, 11, true, -1},
    {kKindKeyboard, kEntryLayout, "XML\\DeviceXml\\keyboarddevice.xml",
     kLightPanelName, 170, 170, false, -1},
    {kKindMousePad, kEntryLayout, "XML\\DeviceXml\\mousepaddevice.xml",
     kLightPanelName, 15, 0, false, -1},
    {kKindHeadset, kEntryLayout, "XML\\DeviceXml\\hs6533device.xml",
     kLightPanelName, 13, 0, false, -1},
};

}  // namespace

const FamilyPageSetup* FamilyPageSetupOf(uint16_t familyKind)
{
    for (const FamilyPageSetup& setup : kFamilyPageSetups) {
        if (setup.familyKind == familyKind)
            return &setup;
    }
    return nullptr;
}
