// The current version texts of the record classes. Each heads the records its classes write; a
// stored record newer than its class's text is refused. Three of them also key the scrambling of
// stored passwords, so their wording must never change once files carry it: a new record layout
// gets a new text.
#pragma once

#include <string_view>

// Area, line and picture-symbol class items; also the first version whose items store a label.
inline constexpr std::string_view g_styleItemVersion = "2.4.0";
// The map settings record, classifications, font-symbol items, label styles, layer data links.
inline constexpr std::string_view g_recordVersion = "2.0.0";
// Link definitions use the shared record version.
inline constexpr std::string_view g_linkDefinitionVersion = g_recordVersion;
// The map header.
inline constexpr std::string_view g_mapHeaderVersion = "3.0.0";
// Layer settings; also the first legacy header version that holds a password.
inline constexpr std::string_view g_layerSettingsVersion = "2.1.0";
// The first legacy header version whose password is stored scrambled.
inline constexpr std::string_view g_scrambledPasswordVersion = "2.2.0";
// Access entries (and the first version of them that stores a password); also the newest legacy
// header version.
inline constexpr std::string_view g_accessEntryVersion = "2.3.0";
