/*
 * Writes the two kinds of place-search request and reads the tab-separated reply. Both writers put
 * labelled values after a keyword and end in Finish, which adds the version, the password and the
 * final conversion. The reader skips the first line, then takes one place per line until the limit
 * is reached, a line does not parse or the filter asks to stop. The filter runs during reading, so
 * places it rejects do not use up the limit.
 */
#include "datasource/place_search.h"

#include "datasource/protocol/request_text.h"
#include "datasource/protocol/sql_text.h"
#include "mapmodel/access_entry.h"
#include "platform/text/stored_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

namespace {

constexpr std::string_view kNamedKeyword = "PLACES";
constexpr std::string_view kStandardKeyword = "STANDARD";
constexpr std::string_view kServiceLabel = "&service=";
constexpr std::string_view kNameLabel = "&name=";
constexpr std::string_view kPlaceLabel = "&place=";
constexpr std::string_view kLimitLabel = "&limit=";
constexpr std::string_view kTableLabel = "&table=";
constexpr std::string_view kLineLabel = "&line=";
constexpr std::string_view kCountryLabel = "&country=";
constexpr std::string_view kRegionLabel = "&region=";

void AppendQuoted(std::string& text, std::string_view label, std::string_view value)
{
    text += label;
    text += QuoteSqlText(value);
}

void AppendNumber(std::string& text, std::string_view label, long long value)
{
    text += label;
    text += std::to_string(value);
}

// Common end of both requests. Conversion comes last and covers the whole text, password included;
// the result is optional, so callers must handle a missing text.
std::optional<std::string> Finish(std::string text, const CAccessEntry& service, std::string_view version)
{
    text += VersionClause(version);
    if (!service.GetPassword().empty())
        AppendQuoted(text, kRequestPasswordLabel, service.GetPassword());
    return ToStoredExactly(text);
}

// One number field of a reply line: the whole field, finite, in the "C" form.
std::optional<double> ReadDegrees(std::string_view field)
{
    while (!field.empty() && field.front() == ' ')
        field.remove_prefix(1);
    // from_chars must consume the whole field, so trailing blanks go first; dropping '\r' lets the
    // last field of a CR LF line pass.
    while (!field.empty() && (field.back() == ' ' || field.back() == '\r'))
        field.remove_suffix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The end test refuses "12abc"; isfinite refuses "inf" and "nan", which from_chars accepts.
    if (field.empty() || error != std::errc() || end != field.data() + field.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A line "name TAB south TAB west TAB north TAB east"; none when it is not one.
std::optional<PlaceSearchResult> ReadPlaceLine(std::string_view line)
{
    std::string_view fields[5];
    for (int i = 0; i < 5; ++i) {
        const std::size_t tab = line.find('\t');
        // A tab may be missing only at the fifth field, and must be missing there: with three tabs
        // the test fails at i = 3, with five at i = 4.
        if ((tab == std::string_view::npos) != (i == 4))
            return std::nullopt;
        fields[i] = line.substr(0, tab);
        line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    }
    if (fields[0].empty())
        return std::nullopt;
    PlaceSearchResult place;
    // The limit counts stored bytes, before the conversion, so the UTF-8 name can have a different
    // length.
    place.name = StoredToUtf8(fields[0].substr(0, kMaxPlaceNameBytes));
    // The order of these pointers must match the order of the fields in the line.
    double* const degrees[4] = {&place.south, &place.west, &place.north, &place.east};
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> value = ReadDegrees(fields[i + 1]);
        if (!value)
            return std::nullopt;
        *degrees[i] = *value;
    }
    return place;
}

} // namespace

// A profile count of 0 or less counts as unset: with profile 0 and service maximum 20 the result
// is 20, unless the cap is lower. The cap applies to whichever source wins.
int PlaceSearchCount(std::optional<int> profileCount, int serviceMaximum)
{
    int count = kDefaultPlaceSearchCount;
    if (profileCount && *profileCount > 0)
        count = *profileCount;
    else if (serviceMaximum > 0)
        count = serviceMaximum;
    return std::min(count, kMaxPlaceSearchCount);
}

bool StandardPlaceQuery::IsComplete() const
{
    // A filled line is enough by itself; otherwise place, country and region are all required.
    return !line.empty() || (!place.empty() && !country.empty() && !region.empty());
}

std::optional<std::string> NamedPlaceSearchText(
    const CAccessEntry& service, std::string_view searchText, int count, std::string_view version)
{
    std::string text(kNamedKeyword);
    // A negative service number is sent as 0.
    AppendNumber(text, kServiceLabel, std::max(0, service.GetServiceNumber()));
    AppendQuoted(text, kNameLabel, service.GetName());
    AppendQuoted(text, kPlaceLabel, searchText);
    AppendNumber(text, kLimitLabel, count);
    AppendQuoted(text, kTableLabel, service.GetFirstQueryText());
    AppendQuoted(text, kRequestSourceLabel, service.GetSecondQueryText());
    return Finish(std::move(text), service, version);
}

// Appends all four fields, empty ones too, and does not test IsComplete; that is left to the
// caller.
std::optional<std::string> StandardPlaceSearchText(
    const CAccessEntry& service, const StandardPlaceQuery& query, int count, std::string_view version)
{
    std::string text(kStandardKeyword);
    AppendNumber(text, kLimitLabel, count);
    AppendQuoted(text, kLineLabel, query.line);
    AppendQuoted(text, kPlaceLabel, query.place);
    AppendQuoted(text, kCountryLabel, query.country);
    AppendQuoted(text, kRegionLabel, query.region);
    return Finish(std::move(text), service, version);
}

PlaceSearchReply ReadPlaceSearchReply(
    std::span<const std::uint8_t> bytes, std::size_t maxCount, const PlaceFilter& keep)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    PlaceSearchReply reply;
    // Marks the line break before the next line to read, so the first line is never parsed.
    // Without any line break the reply stays empty.
    std::size_t at = text.find('\n');
    while (at != std::string_view::npos && at + 1 < text.size() && reply.places.size() < maxCount) {
        const std::size_t end = text.find('\n', at + 1);
        const std::string_view line
            = text.substr(at + 1, end == std::string_view::npos ? std::string_view::npos : end - at - 1);
        std::optional<PlaceSearchResult> place = ReadPlaceLine(line);
        // A malformed line ends the reading, but the places before it are kept and stopped stays
        // unset.
        if (!place)
            break;
        // Counts parsed places, including those the filter rejects, so read can exceed the number
        // of places returned.
        ++reply.read;
        bool stop = false;
        // The filter's verdict is applied before its stop request, so the place that ends the
        // reading can still be kept.
        if (!keep || keep(*place, stop))
            reply.places.push_back(std::move(*place));
        if (stop) {
            reply.stopped = true;
            break;
        }
        // After a last line without a line break this is npos, which ends the loop.
        at = end;
    }
    return reply;
}

std::optional<PlaceSearchReply> ReadPlaceSearchReplyFile(
    const std::string& fileName, std::size_t maxCount, const PlaceFilter& keep)
{
    std::ifstream file(fileName, std::ios::binary);
    // No result means the file could not be read; an empty file gives a reply without places.
    if (!file)
        return std::nullopt;
    const std::vector<std::uint8_t> bytes {
        std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        return std::nullopt;
    return ReadPlaceSearchReply(bytes, maxCount, keep);
}
