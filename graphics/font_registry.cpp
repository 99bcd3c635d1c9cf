/*
 * Keeps one record per requested face, weight and italic flag, and opens the fonts behind them
 * through a single shared library context. A request searches the records first; only on a miss is
 * a font opened and a record appended. Initialisation has to come before the first request, since
 * it sets the flag that FindOrCreateFont checks. Record pointers stay valid until initialisation
 * or shutdown empties the list, while the context and the screen fonts can be closed and reopened
 * in between.
 */
#include "graphics/font_registry.h"

#include "graphics/glyph_cache.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/font_locator.h"

bool g_trueTypeAvailable = false;
// Made before the records and so gone after them: their fonts were opened through it.
std::unique_ptr<FontLibrary> g_screenContext;
std::vector<std::unique_ptr<CCachedFont>> g_cachedFonts;
CCachedFont* g_screenFontRecord = nullptr;

namespace {

constexpr size_t kRecordGrowth = 16;
constexpr size_t kOutlineCountsAtStart = 32;
constexpr size_t kOutlinePointsAtStart = 256;

FontLibrary* ScreenContext()
{
    if (!g_screenContext)
        g_screenContext = FontLibrary::Create();
    return g_screenContext.get();
}

CCachedFont* FindRecord(const std::string& faceName, int weight, bool italic)
{
    for (const auto& record : g_cachedFonts) {
        if (record->Weight() == weight && record->Italic() == italic
            && SameFaceName(record->FaceName(), faceName))
            return record.get();
    }
    return nullptr;
}

} // namespace

void InitFontRegistry()
{
    g_cachedFonts.clear();
    g_cachedFonts.reserve(kRecordGrowth);
    g_outlineScratch.Clear();
    g_outlineScratch.contourCounts.reserve(kOutlineCountsAtStart);
    g_outlineScratch.points.reserve(kOutlinePointsAtStart);
    ClearGlyphCaches();
    g_trueTypeAvailable = IsTrueTypeAvailable();
}

void ShutdownFontRegistry()
{
    // ReleaseScreenFont walks the records, so it has to run before they go. Swapping with an empty
    // vector also gives back the storage, which clear would keep.
    ClearGlyphCaches();
    ReleaseScreenFont();
    std::vector<std::unique_ptr<CCachedFont>>().swap(g_cachedFonts);
    g_outlineScratch = {};
    g_trueTypeAvailable = false;
}

bool IsTrueTypeAvailable()
{
    // The probe uses a library of its own, so asking does not open the shared screen context.
    std::unique_ptr<FontLibrary> library = FontLibrary::Create();
    const std::optional<FontFileRef> file = FindFontFile("", 400, false);
    return library && file && FontFace::Open(*library, *file);
}

std::unique_ptr<FontFace> CreateOutlineFont(
    const std::string& faceName, int /*emSize*/, int weight, bool italic)
{
    FontLibrary* context = ScreenContext();
    const std::optional<FontFileRef> file = FindFontFile(faceName, weight, italic);
    if (!context || !file)
        return nullptr;
    return FontFace::Open(*context, *file);
}

CCachedFont* FindOrCreateFont(const std::string& faceName, int weight, bool italic)
{
    if (!g_trueTypeAvailable)
        return nullptr;
    if (CCachedFont* found = FindRecord(faceName, weight, italic))
        return found;
    // Growing moves only the owning pointers, so the records keep their addresses. The 17th record
    // raises the room from 16 to 32.
    if (g_cachedFonts.size() == g_cachedFonts.capacity())
        g_cachedFonts.reserve(g_cachedFonts.capacity() + kRecordGrowth);
    // A font that does not open leaves no record behind, so the next request tries again.
    std::unique_ptr<FontFace> font = CreateOutlineFont(faceName, 0, weight, italic);
    if (!font)
        return nullptr;
    g_cachedFonts.push_back(std::make_unique<CCachedFont>(faceName, weight, italic, std::move(font)));
    return g_cachedFonts.back().get();
}

FontFace* SelectScreenFont(CCachedFont& record)
{
    if (!record.screenFont_)
        record.screenFont_
            = CreateOutlineFont(record.FaceName(), record.EmHeight(), record.Weight(), record.Italic());
    g_screenFontRecord = &record;
    return record.screenFont_.get();
}

void ReleaseScreenFont()
{
    // Fonts go before the library they were opened through.
    for (const auto& record : g_cachedFonts)
        record->screenFont_.reset();
    g_screenContext.reset();
    g_screenFontRecord = nullptr;
}
