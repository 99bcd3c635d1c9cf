// The option of showing the geographic position under the pointer in the information bar. The
// views read it from the profile once in a run; the options command replaces it.
#pragma once

class QSettings;

namespace coordinate_display {

// The profile value (0 or 1, default 0).
inline constexpr const char* kProfileKey = "Settings/CoordinateDisplay";

// The option; the program's profile is read at the first question unless it was set before.
bool IsOn();
// Read from this profile now.
void Load(const QSettings& profile);
// The new value, without reading the profile again.
void Replace(bool on);

} // namespace coordinate_display
