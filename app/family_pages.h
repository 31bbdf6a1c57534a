#pragma once
// How the device list shows each device family and sets up its page: one
// record per family, found by the kind of the family's record in
// DeviceFamilyTable.

#include <cstdint>

struct FamilyPageSetup {
    uint16_t familyKind;  // the kind of the family's DeviceFamilyRecord
    const char* entryLayout;
    const char* pageLayout;
    const char* lightPanelName;
    int lightCount;  // the page's "light_" controls and their colours
    int keyCount;    // the page's "key_" controls
    bool powerDisplay;
    int initialValue;
};

// The set-up of the family whose record has this kind, or null.
const FamilyPageSetup* FamilyPageSetupOf(uint16_t familyKind);
