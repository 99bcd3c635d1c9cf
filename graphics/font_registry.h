// The registry of font records, made at library start and freed at its end, and the shared
// screen context through which fonts are read from the system (here FreeType): it is opened on
// the first request and kept, with each record's font, until ReleaseScreenFont.
#pragma once

#include "graphics/cached_font.h"

#include <memory>
#include <string>
#include <vector>

class FontFace;
class FontLibrary;

// Glyph splines are split until the chord test passes within em height * sqrt(this) design
// units; the curve then strays about a quarter of that (0.5 px on a 1000 px em).
constexpr double kFlatnessFactor = 4e-6;

extern bool g_trueTypeAvailable;
extern std::vector<std::unique_ptr<CCachedFont>> g_cachedFonts; // capacity 16, grows by 16
extern std::unique_ptr<FontLibrary> g_screenContext;
extern CCachedFont* g_screenFontRecord;

void InitFontRegistry();
void ShutdownFontRegistry();

// True when FreeType starts and a TrueType font is installed.
bool IsTrueTypeAvailable();

// The record of a face, weight (100-900) and italic flag, made on the first request. A face that
// is not installed gets the default sans face's metrics under its own name. Null only without
// TrueType.
CCachedFont* FindOrCreateFont(const std::string& faceName, int weight, bool italic);

// The font a face name stands for, read in design units whatever the em size. Null when no
// TrueType font can be opened for it.
std::unique_ptr<FontFace> CreateOutlineFont(const std::string& faceName, int emSize, int weight, bool italic);

// The record's font, opening the screen context and the font as needed. Null when the font file
// cannot be opened any more.
FontFace* SelectScreenFont(CCachedFont& record);

// Closes the fonts and the screen context; the next request opens them again.
void ReleaseScreenFont();
