// The user profile: QSettings("MapDesk", "MapDesk") in the program, a file of their own in
// tests. The key names of the application's values, and reads that give the default for a value
// that is missing, of the wrong type or out of range.
#pragma once

#include "app/view/coordinate_display.h"

#include <QSettings>

#include <memory>
#include <string>

namespace profile {

inline constexpr const char* kMetricUnits = "Settings/MetricUnits";
inline constexpr const char* kToolbarVariant = "Settings/ToolbarVariant";
inline constexpr const char* kOneWindowPerMap = "Settings/OneWindowPerMap";
inline constexpr const char* kMaximizeMapWindows = "Settings/MaximizeMapWindows";
inline constexpr const char* kMainWindowMaximized = "Settings/MainWindowMaximized";
inline constexpr const char* kMainWindowLeft = "Settings/MainWindowLeft";
inline constexpr const char* kMainWindowTop = "Settings/MainWindowTop";
inline constexpr const char* kMainWindowWidth = "Settings/MainWindowWidth";
inline constexpr const char* kMainWindowHeight = "Settings/MainWindowHeight";
inline constexpr const char* kHomeEntry = "Settings/Home";
inline constexpr const char* kCoordinateDisplay = coordinate_display::kProfileKey;
inline constexpr const char* kDataServerLocation = "Settings/DataServer";
inline constexpr const char* kTempFileList = "Settings/TempFileList";

// The program's profile.
std::unique_ptr<QSettings> OpenUserProfile();
// Makes the profile's file readable and writable by its owner alone, made empty when it does not
// exist yet, so that every later write keeps that (the file is replaced, its mode kept).
void MakePrivate(const QSettings& settings);

// An integer within [minimum, maximum]; the default for anything else.
int ReadInt(const QSettings& settings, const char* key, int defaultValue, int minimum, int maximum);
// 0 or 1; a stored integer other than 0 counts as 1.
int ReadFlag(const QSettings& settings, const char* key, int defaultValue);
// A text; a list (a hand-written value with commas) is joined again with its commas.
std::string ReadText(const QSettings& settings, const char* key, const std::string& defaultValue = {});

void WriteInt(QSettings& settings, const char* key, int value);
void WriteText(QSettings& settings, const char* key, const std::string& value);

} // namespace profile
