#pragma once

#include "platform/Settings.h"

#include <memory>

// Installs the settings as the standard ones for as long as it lives.
class StandardSettingsScope
{
public:
    explicit StandardSettingsScope(Settings &settings) { Settings::setStandard(&settings); }
    ~StandardSettingsScope() { Settings::setStandard(nullptr); }
    StandardSettingsScope(const StandardSettingsScope &) = delete;
    StandardSettingsScope &operator=(const StandardSettingsScope &) = delete;
};

// Settings in memory, standard while they live.
struct StandardSettings
{
    Settings settings{std::make_unique<MemorySettingsBackend>()};
    StandardSettingsScope scope{settings};
};
