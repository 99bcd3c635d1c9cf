#include "platform/fonts/font_locator.h"

#include "platform/text/utf8.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

namespace {

struct FaceAlias {
    const char* face;
    const char* standIns; // families in order of preference, separated by '|'
};

// Windows faces onto installed metric-compatible (or at least look-alike) families.
constexpr FaceAlias kFaceAliases[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow|Liberation Sans"},
    {"Arial Black", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},
    {"MS Shell Dlg 2", "DejaVu Sans"},
    {"System", "Liberation Sans"},
    {"Small Fonts", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
    {"Book Antiqua", "Liberation Serif"},
    {"Palatino Linotype", "Liberation Serif"},
    {"Garamond", "Liberation Serif"},
    {"Georgia", "DejaVu Serif|Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Lucida Console", "Liberation Mono|DejaVu Sans Mono"},
    {"Consolas", "Liberation Mono|DejaVu Sans Mono"},
    {"Fixedsys", "Liberation Mono"},
    {"Terminal", "Liberation Mono"},
    {"Verdana", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans Condensed|DejaVu Sans"},
    {"Segoe UI", "DejaVu Sans"},
    {"Trebuchet MS", "DejaVu Sans"},
    {"Lucida Sans Unicode", "DejaVu Sans"},
    {"Century Gothic", "DejaVu Sans"},
    {"Symbol", "DejaVu Sans"},
    {"Wingdings", "DejaVu Sans"},
};

// The default sans face, last in every request.
constexpr const char* kDefaultFamilies[] = {"DejaVu Sans", "Liberation Sans", "sans-serif"};

bool EqualIgnoringCase(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (FcToLower(static_cast<FcChar8>(a[i])) != FcToLower(static_cast<FcChar8>(b[i])))
            return false;
    }
    return true;
}

const FaceAlias* FindAlias(const std::string& faceName)
{
    for (const FaceAlias& alias : kFaceAliases) {
        if (EqualIgnoringCase(faceName, alias.face))
            return &alias;
    }
    return nullptr;
}

// Gives at least one entry, which SubstituteFaceName's front() needs. For "DejaVu Sans
// Condensed|DejaVu Sans" (33 characters) the bar is at 21 and the next start at 22; then no bar is
// found, min makes it 33, and start = 34 ends the loop.
std::vector<std::string> SplitStandIns(const char* standIns)
{
    std::vector<std::string> families;
    std::string s = standIns;
    size_t start = 0;
    while (start <= s.size()) {
        const size_t bar = std::min(s.find('|', start), s.size());
        families.push_back(s.substr(start, bar - start));
        start = bar + 1;
    }
    return families;
}

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
// Destroying a set also releases the patterns in it, so FcPattern pointers taken from a set hold
// only as long as the set.
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

// The first call starts fontconfig; later calls reuse the pointer, which is not owned here.
FcConfig* Config()
{
    static FcConfig* config = [] {
        FcInit();
        return FcConfigGetCurrent();
    }();
    return config;
}

// Empty when the property is missing or not a string.
std::string StringOf(FcPattern* p, const char* object, int n = 0)
{
    FcChar8* s = nullptr;
    if (FcPatternGetString(p, object, n, &s) != FcResultMatch || !s)
        return {};
    return reinterpret_cast<const char*>(s);
}

int IntegerOf(FcPattern* p, const char* object, int fallback)
{
    int v = 0;
    return FcPatternGetInteger(p, object, 0, &v) == FcResultMatch ? v : fallback;
}

// TrueType outlines (glyf), the only kind the outline code reads.
bool IsTrueTypeFile(FcPattern* p)
{
    FcBool outline = FcFalse;
    if (FcPatternGetBool(p, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline)
        return false;
    return StringOf(p, FC_FONTFORMAT) == "TrueType" && !StringOf(p, FC_FILE).empty();
}

FontFileRef FileOf(FcPattern* p)
{
    // The index's upper bits name a variation instance; the face itself is in the low 16.
    return FontFileRef {StringOf(p, FC_FILE), IntegerOf(p, FC_INDEX, 0) & 0xFFFF};
}

// Fontconfig has its own weight scale: its regular 80 becomes 400 and its bold 200 becomes 700.
// The clamp keeps heavier styles, such as 950, at 900.
int WindowsWeight(int fontconfigWeight)
{
    return std::clamp(FcWeightToOpenType(fontconfigWeight), 100, 900);
}

std::optional<FontFileRef> MatchFontFile(const std::string& faceName, int weight, bool italic)
{
    PatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return std::nullopt;
    auto addFamily = [&](const std::string& family) {
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    };
    // Fontconfig prefers families added earlier, so this order must stay: Tahoma asks for Tahoma,
    // DejaVu Sans Condensed, DejaVu Sans and then the defaults.
    if (!faceName.empty())
        addFamily(faceName);
    if (const FaceAlias* alias = FindAlias(faceName)) {
        for (const std::string& family : SplitStandIns(alias->standIns))
            addFamily(family);
    }
    for (const char* family : kDefaultFamilies)
        addFamily(family);
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight <= 0 ? 400 : weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    // Both substitutions have to come before the sort: the first applies the configuration's
    // rules, the second fills in properties still unset.
    FcConfigSubstitute(Config(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    FontSetPtr sorted(FcFontSort(Config(), pattern.get(), FcFalse, nullptr, &result));
    if (!sorted)
        return std::nullopt;
    // The outline request above is only a preference, so the sorted list can hold bitmap or CFF
    // fonts; the best-ranked one that the outline code can read is taken.
    for (int i = 0; i < sorted->nfont; ++i) {
        if (IsTrueTypeFile(sorted->fonts[i]))
            return FileOf(sorted->fonts[i]);
    }
    return std::nullopt;
}

std::string LowerAscii(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(FcToLower(static_cast<FcChar8>(c)));
    return s;
}

FontSetPtr ListTrueType(FcPattern* pattern)
{
    // Listed patterns carry only the properties named here. IsTrueTypeFile needs the outline flag,
    // format and file; without them it would reject every font.
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(FcObjectSetBuild(
        FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_FILE, FC_INDEX, FC_OUTLINE, FC_FONTFORMAT, nullptr));
    return FontSetPtr(FcFontList(Config(), pattern, objects.get()));
}

} // namespace

bool SameFaceName(const std::string& a, const std::string& b)
{
    return EqualIgnoringCase(a, b);
}

std::string SubstituteFaceName(const std::string& faceName)
{
    const FaceAlias* alias = FindAlias(faceName);
    return alias ? SplitStandIns(alias->standIns).front() : faceName;
}

std::optional<FontFileRef> FindFontFile(const std::string& faceName, int weight, bool italic)
{
    // A sort costs a good fraction of a millisecond; faces are asked for again and again.
    using Key = std::tuple<std::string, int, bool>;
    static std::map<Key, std::optional<FontFileRef>> found;
    // Lower-casing lets Arial and ARIAL share an entry. A failed match is stored as well, and
    // entries last until the program ends, so a font installed later does not change a request
    // already answered. The map has no lock, so calls must not overlap.
    Key key {LowerAscii(faceName), weight, italic};
    auto it = found.find(key);
    if (it == found.end())
        it = found.emplace(std::move(key), MatchFontFile(faceName, weight, italic)).first;
    return it->second;
}

std::vector<std::string> ListTrueTypeFamilies()
{
    // An empty pattern matches every font.
    PatternPtr pattern(FcPatternCreate());
    FontSetPtr all = ListTrueType(pattern.get());
    std::vector<std::string> families;
    for (int i = 0; all && i < all->nfont; ++i) {
        if (!IsTrueTypeFile(all->fonts[i]))
            continue;
        std::string family = StringOf(all->fonts[i], FC_FAMILY);
        // Fontconfig lists styles separately, so a family can turn up several times; its first
        // appearance sets its place.
        if (!family.empty() && std::find(families.begin(), families.end(), family) == families.end())
            families.push_back(std::move(family));
    }
    return families;
}

std::vector<InstalledFontStyle> ListTrueTypeStyles(const std::string& family)
{
    PatternPtr pattern(FcPatternCreate());
    // The name is taken as it is, so a Windows face known only through its alias yields an empty
    // list.
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FontSetPtr all = ListTrueType(pattern.get());
    std::vector<InstalledFontStyle> styles;
    for (int i = 0; all && i < all->nfont; ++i) {
        FcPattern* p = all->fonts[i];
        if (!IsTrueTypeFile(p))
            continue;
        InstalledFontStyle style;
        style.family = family;
        style.style = StringOf(p, FC_STYLE);
        style.weight = WindowsWeight(IntegerOf(p, FC_WEIGHT, FC_WEIGHT_REGULAR));
        // Oblique counts as italic too.
        style.italic = IntegerOf(p, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
        style.file = FileOf(p);
        styles.push_back(std::move(style));
    }
    return styles;
}
