// Finds the installed TrueType font file behind a face name, through fontconfig. The common
// Windows faces (Arial, Times New Roman, Courier New, Verdana, Tahoma, Symbol...) resolve to the
// metric-compatible Liberation and DejaVu fonts unless the face itself is installed; a face that
// is not installed resolves to the default sans face. Measuring and drawing both go through
// here, so that text is measured in the font it is drawn with.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct FontFileRef {
    std::string path;
    int faceIndex = 0;
};

// weight is on the 100-900 scale (0 counts as 400). Nothing only when no TrueType font is
// installed at all.
std::optional<FontFileRef> FindFontFile(const std::string& faceName, int weight, bool italic);

// Face names compare ignoring letter case, for any script (UTF-8).
bool SameFaceName(const std::string& a, const std::string& b);

// The installed family a face name stands in for ("Arial" -> "Liberation Sans"), or the name
// itself when it has no stand-in.
std::string SubstituteFaceName(const std::string& faceName);

// One installed TrueType style, as fontconfig lists it.
struct InstalledFontStyle {
    std::string family;
    std::string style;
    int weight = 400; // 100-900
    bool italic = false;
    FontFileRef file;
};

// The installed TrueType families, each with its styles, families in the order fontconfig
// reports them.
std::vector<std::string> ListTrueTypeFamilies();
std::vector<InstalledFontStyle> ListTrueTypeStyles(const std::string& family);
