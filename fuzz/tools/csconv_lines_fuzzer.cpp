// csconv's readers of outside text over arbitrary bytes: the first line is a -f number format,
// the rest are point lines read through the line reader. A format that is accepted must print
// every number within its bound; every line must split into fields of the line itself.
#include "tools/csconv/buffered_lines.h"
#include "tools/csconv/number_format.h"
#include "tools/csconv/point_line.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

void CheckWithin(std::string_view part, std::string_view line)
{
    if (!part.empty()
        && (part.data() < line.data() || part.data() + part.size() > line.data() + line.size())) {
        std::abort();
    }
}

void CheckFormat(const NumberFormat& format, double value)
{
    char out[kFormattedNumberSize];
    const std::size_t length = FormatNumber(format, value, out);
    if (length > kFormattedNumberSize) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = bytes.find('\n');
    const std::string_view formatText = bytes.substr(0, newline);
    const std::string_view lines
        = newline == std::string_view::npos ? std::string_view() : bytes.substr(newline + 1);
    std::string error;
    const std::optional<NumberFormat> format = ParseNumberFormat(formatText, error);
    if (format.has_value() == !error.empty()) {
        std::abort();
    }
    std::string copy(lines);
    std::FILE* stream = fmemopen(copy.data(), copy.size(), "r");
    if (!stream) {
        return 0;
    }
    {
        CLineReader reader(stream);
        std::string_view line;
        while (reader.Next(line)) {
            const PointLine fields = SplitPointLine(line);
            CheckWithin(fields.first, line);
            CheckWithin(fields.second, line);
            CheckWithin(fields.rest, line);
            double u = 0, v = 0;
            if (format && ParseCoordinate(fields.first, u) && ParseCoordinate(fields.second, v)) {
                CheckFormat(*format, u);
                CheckFormat(*format, v);
            }
        }
    }
    std::fclose(stream);
    return 0;
}
