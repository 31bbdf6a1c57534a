#pragma once
// kestrova-ctl's commands for the mouse pad: settings, set, export and
// apply, on the session the pad's page uses. Each returns the process exit code.

#include "tools/ctl/ctl_device.h"

#include <string>
#include <vector>

int RunPadSettings(const CtlOptions& options);
int RunPadSet(const CtlOptions& options, const std::vector<std::string>& assignments);
int RunPadExport(const CtlOptions& options, const std::string& file);
int RunPadApply(const CtlOptions& options, const std::string& file);
