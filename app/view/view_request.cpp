/*
 * Reads a view request from text and writes one with the same keywords. Parsing searches the whole
 * text anew for each keyword, so their order does not matter and a missing one leaves its field at
 * the default. Splitting leaves the separator on the request, which is also how a formatted
 * request begins.
 */
#include "app/view/view_request.h"

#include "app/view/view_units.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace {

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    // The character goes through unsigned char because tolower is undefined for negative values.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
        [](unsigned char c) { return char(std::tolower(c)); });
    return lowered;
}

// The number at the start of the text as the C library reads it (blanks and a sign first), 0
// when there is none.
double LeadingNumber(std::string_view text)
{
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over here; a
    // minus is left to it.
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at < text.size() && text[at] == '+')
        ++at;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    // Text after the number is ignored, so "12.5abc" gives 12.5; a number out of range gives 0.
    return error == std::errc() ? value : 0;
}

void AppendNumber(std::string& text, double value, std::chars_format format, int precision)
{
    std::array<char, 64> buffer {};
    const auto [end, error]
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    // A value too long for the buffer appends nothing.
    text.append(buffer.data(), error == std::errc() ? end : buffer.data());
}

} // namespace

bool GetKeywordText(std::string_view text, std::string_view keyword, char end, std::string& value)
{
    // Lowering keeps the length, so a position in the lowered copy also holds in the original,
    // from which the value is cut with its case intact.
    const std::size_t at = Lowered(text).find(Lowered(keyword));
    if (at == std::string::npos)
        return false;
    std::string_view rest = text.substr(at + keyword.size());
    // Without an end character the value runs to the end of the text.
    value = std::string(rest.substr(0, rest.find(end)));
    return true;
}

bool GetKeywordNumber(std::string_view text, std::string_view keyword, char end, double& value)
{
    std::string found;
    if (!GetKeywordText(text, keyword, end, found))
        return false;
    // A keyword without a number after it sets 0 and still counts as found; a missing keyword
    // leaves value alone.
    value = LeadingNumber(found);
    return true;
}

ViewRequest ParseViewRequest(std::string_view text)
{
    ViewRequest request;
    GetKeywordNumber(text, kLatitudeKeyword, kViewRequestValueEnd, request.latitude);
    GetKeywordNumber(text, kLongitudeKeyword, kViewRequestValueEnd, request.longitude);
    // A width takes precedence: the scale is looked for only when there is none.
    if (GetKeywordNumber(text, kWidthKeyword, kViewRequestValueEnd, request.width)) {
        std::string unit;
        GetKeywordText(text, kUnitKeyword, kViewRequestValueEnd, unit);
        request.width = ScaleByUnitNameB(request.width, unit, false);
    } else {
        GetKeywordNumber(text, kScaleKeyword, kViewRequestValueEnd, request.scale);
    }
    return request;
}

std::string FormatViewRequest(double latitude, double longitude, double width, std::string_view unitName)
{
    std::string text(kViewRequestSeparator);
    text += kLatitudeKeyword;
    AppendNumber(text, latitude, std::chars_format::fixed, 7);
    text += kViewRequestValueEnd;
    text += kLongitudeKeyword;
    AppendNumber(text, longitude, std::chars_format::fixed, 7);
    text += kViewRequestValueEnd;
    text += kWidthKeyword;
    // Nine significant digits, whereas the coordinates have seven fixed decimals: 52.5 is written
    // as 52.5000000.
    AppendNumber(text, width, std::chars_format::general, 9);
    text += kViewRequestValueEnd;
    text += kUnitKeyword;
    text += unitName;
    return text;
}

LocationAndRequest SplitViewRequest(std::string_view text)
{
    const std::size_t at = text.find(kViewRequestSeparator);
    if (at == std::string_view::npos)
        return {std::string(text), {}};
    return {std::string(text.substr(0, at)), std::string(text.substr(at))};
}
