// Class generation on arbitrary result sets: the first byte chooses the method and the class
// count, the rest is the reply. The classes must come out for every input without reading past
// it, and no more than the count asks (or, for unique values, the rows hold). The date, time and
// timestamp readers on the same bytes as text: whatever reads as a date must write and read back
// to the same day number, and so must any day number of the years both directions take (a day
// beyond them writes as day 0).
#include "datasource/protocol/query_result_set.h"
#include "fuzz/mapmodel/fuzz_reply_file.h"
#include "ui/layerprops/class_calendar.h"
#include "ui/layerprops/class_generation.h"

#include <cstring>
#include <string_view>

namespace {

void CheckDayNumber(std::string_view bytes)
{
    if (bytes.size() < sizeof(std::int64_t))
        return;
    std::int64_t day = 0;
    std::memcpy(&day, bytes.data(), sizeof day);
    const std::string text = DateTextFromDayNumber(day);
    if (day < FirstDayNumber() || day > LastDayNumber()) {
        if (text != DateTextFromDayNumber(0))
            abort();
    } else if (DayNumberFromDateText(text) != day) {
        abort();
    }
}

void CheckCalendarTexts(std::string_view text)
{
    const std::int64_t day = DayNumberFromDateText(text);
    if (day != 0 && DayNumberFromDateText(DateTextFromDayNumber(day)) != day)
        abort();
    SecondsFromTimeText(text);
    if (auto stamp = TimestampFromText(text))
        if (!TimestampFromText(TimestampText(*stamp)))
            abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CheckCalendarTexts(std::string_view(reinterpret_cast<const char*>(data), size));
    CheckDayNumber(std::string_view(reinterpret_cast<const char*>(data), size));
    const ClassGenerationMethod methods[] = {ClassGenerationMethod::kUniqueValues,
        ClassGenerationMethod::kEqualIntervals, ClassGenerationMethod::kEqualCounts};
    const ClassGenerationMethod method = methods[data[0] % 3];
    const int count = 1 + data[0] / 3 % 40;
    fuzzsupport::ReplyFile reply(data + 1, size - 1);
    CQueryResultSet rows;
    if (!rows.Open(reply.Name()))
        return 0;
    const int rowCount = rows.GetRowCount();
    const std::vector<GeneratedClass> classes = ReadGeneratedClasses(rows, method, count);
    const std::size_t limit = method == ClassGenerationMethod::kUniqueValues
        ? static_cast<std::size_t>(rowCount)
        : static_cast<std::size_t>(count);
    if (classes.size() > limit)
        abort();
    for (const GeneratedClass& c : classes)
        if (c.rampIndex < 0 || c.rampIndex >= c.rampCount)
            abort();
    return 0;
}
