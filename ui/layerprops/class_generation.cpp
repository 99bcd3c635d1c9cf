/*
 * Asks the data server for a column's values and makes new classes from the reply. A method is
 * chosen first, its statement built, and the result set then read by the reader that fits the
 * method; statement and reader rely on the same columns and row order. The readers return low and
 * high texts with a place on the colour ramp, and AddGeneratedClasses turns these into clones of
 * the classification's item 0.
 */
#include "ui/layerprops/class_generation.h"

#include "datasource/protocol/query_result_set.h"
#include "datasource/protocol/sql_text.h"
#include "datasource/user_value_formats.h"
#include "graphics/color_table.h"
#include "mapmodel/area_style.h"
#include "mapmodel/classification.h"
#include "mapmodel/compare_values.h"
#include "mapmodel/line_style.h"
#include "mapmodel/picture_symbol_style.h"
#include "platform/locale/locale_guard.h"
#include "platform/text/number_text.h"
#include "ui/layerprops/class_calendar.h"
#include "ui/layerprops/class_intervals.h"

#include <cstdio>

namespace {

bool IsIntegerType(int type)
{
    return type == kSqlInteger || type == kSqlSmallInt || type == kSqlBigInt || type == kSqlTinyInt;
}

bool IsRealType(int type)
{
    return type == kSqlNumeric || type == kSqlDecimal || type == kSqlFloat || type == kSqlReal
        || type == kSqlDouble;
}

std::string FixedText(double value, int decimals)
{
    char buffer[400];
    // Adding 0.0 turns -0.0 into 0.0, so no "-0" is written. The text is empty when it would not
    // fit the buffer.
    const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value + 0.0);
    return n > 0 && n < static_cast<int>(sizeof buffer) ? std::string(buffer, static_cast<std::size_t>(n))
                                                        : std::string();
}

// The running value of date and time classes: each class starts one after the previous end
// and spans step more, the last one one more again.
template <class Value, class Advance, class Text>
std::vector<GeneratedClass> SteppedClasses(int n, Value start, Advance advance, Text text)
{
    std::vector<GeneratedClass> classes;
    // The start is one before the first value, which the first advance makes up for. From 10 to 20
    // in two classes the step is 5: x starts at 9 and gives 10 .. 15 and 16 .. 22. The division
    // drops a remainder, but the ones added per class outweigh it, so the last end lies past the
    // maximum.
    Value x = start;
    for (int i = 0; i < n; ++i) {
        GeneratedClass c;
        advance(x, 1, 0);
        c.low = text(x);
        advance(x, 0, 1);
        if (i == n - 1)
            advance(x, 1, 0);
        c.high = text(x);
        c.rampIndex = i;
        c.rampCount = n;
        classes.push_back(std::move(c));
    }
    return classes;
}

std::vector<GeneratedClass> NumberClasses(double minimum, double maximum, int type, int n)
{
    ClassInterval interval;
    if (!ComputeCoveringClassInterval(n, minimum, maximum, interval))
        return {};
    const int decimals = IsIntegerType(type) ? 0 : DecimalPlacesForValue(interval.interval);
    std::vector<GeneratedClass> classes;
    for (int i = 0; i < n; ++i) {
        // Each bound is computed from the lower end rather than from the previous bound, so
        // rounding errors do not add up.
        const double low = interval.lower + i * interval.interval;
        classes.push_back({FixedText(low, decimals), FixedText(low + interval.interval, decimals), i, n});
    }
    return classes;
}

std::vector<GeneratedClass> DateClasses(std::int64_t d0, std::int64_t d1, int n)
{
    const std::int64_t step = (d1 - d0) / n;
    auto advance = [step](std::int64_t& x, int one, int steps) { x += one + steps * step; };
    return SteppedClasses(n, d0 - 1, advance, DateTextFromDayNumber);
}

std::vector<GeneratedClass> TimeClasses(std::int64_t t0, std::int64_t t1, int n)
{
    const std::int64_t step = (t1 - t0) / n;
    auto advance = [step](std::int64_t& x, int one, int steps) { x += one + steps * step; };
    return SteppedClasses(n, t0 - 1, advance, TimeTextFromSeconds);
}

std::vector<GeneratedClass> TimestampClasses(TimestampParts first, TimestampParts last, int n)
{
    if (last.seconds < first.seconds) {
        // Borrows a day where the last time of day is the earlier one: from day 5, 22:00 to day 7,
        // 02:00 the end becomes day 6 with 93600 seconds, 14400 more than the start's 79200.
        last.seconds += kSecondsPerDay;
        last.dayNumber -= 1;
    }
    const std::int64_t dayStep = (last.dayNumber - first.dayNumber) / n;
    const std::int64_t secondStep = (last.seconds - first.seconds) / n;
    auto advance = [=](TimestampParts& x, int one, int steps) {
        x.dayNumber += one + steps * dayStep;
        x.seconds += one + steps * secondStep;
        // The carry goes to the day before the seconds are cut back, since it is worked out from
        // them; afterwards the seconds are 0 .. 86399 again. FloorDivide carries negative seconds
        // too: -1 becomes 86399 of the day before.
        x.dayNumber += FloorDivide(x.seconds, kSecondsPerDay);
        x.seconds -= FloorDivide(x.seconds, kSecondsPerDay) * kSecondsPerDay;
    };
    return SteppedClasses(n, TimestampParts {first.dayNumber - 1, first.seconds - 1}, advance, TimestampText);
}

std::vector<GeneratedClass> EqualIntervalClasses(CQueryResultSet& rows, int type, int n)
{
    if (!rows.MoveNext() || n < 1)
        return {};
    // snprintf in FixedText follows LC_NUMERIC; with a decimal comma set there it would write 0,5
    // into the bounds.
    CLocaleGuard numbersInC("C", LC_NUMERIC);
    if (IsIntegerType(type) || IsRealType(type)) {
        double minimum = 0.0;
        double maximum = 0.0;
        // The two reads take the row's columns in turn, the minimum first, as the statement lists
        // them.
        if (!rows.GetValueDouble(minimum) || !rows.GetValueDouble(maximum))
            return {};
        return NumberClasses(minimum, maximum, type, n);
    }
    std::string minimum;
    std::string maximum;
    if (type != kSqlDate && type != kSqlTime && type != kSqlTimestamp)
        return {};
    if (!rows.GetValueText(minimum) || !rows.GetValueText(maximum))
        return {};
    if (type == kSqlDate)
        return DateClasses(DayNumberFromDateText(minimum), DayNumberFromDateText(maximum), n);
    if (type == kSqlTime) {
        const auto t0 = SecondsFromTimeText(minimum);
        const auto t1 = SecondsFromTimeText(maximum);
        return t0 && t1 ? TimeClasses(*t0, *t1, n) : std::vector<GeneratedClass> {};
    }
    const auto first = TimestampFromText(minimum);
    const auto last = TimestampFromText(maximum);
    return first && last ? TimestampClasses(*first, *last, n) : std::vector<GeneratedClass> {};
}

std::vector<GeneratedClass> UniqueValueClasses(CQueryResultSet& rows)
{
    // The ramp is laid over the row count known before reading; a row whose value cannot be read
    // is skipped, and the ramp then stops short of its end colour.
    const int n = rows.GetRowCount();
    std::vector<GeneratedClass> classes;
    while (rows.MoveNext()) {
        std::string value;
        if (!rows.GetValueText(value))
            continue;
        const int i = static_cast<int>(classes.size());
        classes.push_back({value, value, i, n});
    }
    return classes;
}

std::vector<GeneratedClass> EqualCountClasses(CQueryResultSet& rows, int n)
{
    const int r = rows.GetRowCount();
    if (n < 1 || r < 1)
        return {};
    // Rows per class, rounded up. Ten rows in three classes give 4: classes end at rows 4, 8 and
    // 10, the last one taking what is left. Rounding up can also leave fewer classes than asked
    // for: nine rows in four classes give three.
    const int per = (r + n - 1) / n;
    std::vector<GeneratedClass> classes;
    std::string pendingLow;
    for (int j = 0; rows.MoveNext(); ++j) {
        std::string value;
        rows.GetValueText(value);
        // The first row only opens the first class, so a single row gives no class.
        if (j == 0) {
            pendingLow = value;
            continue;
        }
        if (r - j == 1 || (j + 1) % per == 0) {
            const int i = static_cast<int>(classes.size());
            classes.push_back({pendingLow, value, i, n});
            // A class starts at the value the one before ended on, so no value falls between two
            // classes.
            pendingLow = value;
        }
    }
    return classes;
}

} // namespace

ClassGenerationMethod ChooseClassGenerationMethod(int classificationKind, int methodIndex)
{
    if (classificationKind != CClassification::kValueRanges)
        return ClassGenerationMethod::kUniqueValues;
    return methodIndex == 0 ? ClassGenerationMethod::kEqualIntervals : ClassGenerationMethod::kEqualCounts;
}

std::optional<std::string> ClassGenerationStatement(
    ClassGenerationMethod method, std::string_view table, std::string_view valueColumn)
{
    // Names cannot be bound as statement parameters, so they go into the text in delimited form.
    const std::optional<std::string> t = QuoteSqlIdentifier(table);
    const std::optional<std::string> v = QuoteSqlIdentifier(valueColumn);
    if (!t || !v)
        return std::nullopt;
    switch (method) {
    case ClassGenerationMethod::kUniqueValues:
        return "SELECT DISTINCT " + *v + " FROM " + *t + " WHERE " + *v + " IS NOT NULL ORDER BY " + *v;
    case ClassGenerationMethod::kEqualIntervals:
        return "SELECT MIN(" + *v + "), MAX(" + *v + ") FROM " + *t + " WHERE " + *v + " IS NOT NULL";
    // EqualCountClasses picks bounds by row position and needs the rows sorted, repeated values
    // included.
    case ClassGenerationMethod::kEqualCounts:
        return "SELECT " + *v + " FROM " + *t + " WHERE " + *v + " IS NOT NULL ORDER BY " + *v;
    }
    return std::nullopt;
}

std::vector<GeneratedClass> ReadGeneratedClasses(
    CQueryResultSet& rows, ClassGenerationMethod method, int classCount)
{
    const std::vector<CCatalogListingRecord>* columns = rows.GetColumns();
    if (!columns || columns->empty())
        return {};
    switch (method) {
    case ClassGenerationMethod::kUniqueValues:
        return UniqueValueClasses(rows);
    case ClassGenerationMethod::kEqualIntervals:
        return EqualIntervalClasses(rows, columns->front().type, classCount);
    case ClassGenerationMethod::kEqualCounts:
        return EqualCountClasses(rows, classCount);
    }
    return {};
}

void SetItemColor(int colorCode, CClassItem& item)
{
    if (auto* line = dynamic_cast<CLineStyle*>(&item)) {
        line->SetColorIndex(colorCode);
    } else if (auto* area = dynamic_cast<CAreaStyle*>(&item)) {
        area->SetFillColor(colorCode);
    } else if (auto* picture = dynamic_cast<CPictureSymbolStyle*>(&item)) {
        picture->SetKeepOwnColors(0);
        picture->SetFillColor(colorCode);
    }
}

void AddGeneratedClasses(CClassification& classification, const std::vector<GeneratedClass>& classes,
    int startColor, int endColor, const CColorTable& table)
{
    // Item 0 supplies the style and is cloned for each class, so it has to stay alive while the
    // others are inserted.
    const CClassItem* model = classification.GetItem(0);
    if (!model)
        return;
    for (const GeneratedClass& c : classes) {
        std::unique_ptr<CClassItem> item = model->Clone();
        item->SetLowValue(c.low);
        item->SetHighValue(c.high);
        SetItemColor(InterpolateRampColor(table, startColor, endColor, c.rampCount, c.rampIndex), *item);
        classification.InsertItemSorted(std::move(item));
    }
    RenewGeneratedLabels(classification);
}

// Item 0 is the default class and gets the label for no values; every other item is named from its
// bounds. Labels set before are overwritten.
void RenewGeneratedLabels(CClassification& classification)
{
    const int kind = classification.GetKind();
    const int type = classification.GetValueColumnType();
    for (int i = 0; i < classification.GetItemCount(); ++i) {
        CClassItem* item = classification.GetItem(i);
        if (i == 0)
            item->SetLabel(FormatClassItemLabel({}, {}, kind, type, true));
        else
            item->SetLabel(
                FormatClassItemLabel(item->GetLowValue(), item->GetHighValue(), kind, type, false));
    }
}
