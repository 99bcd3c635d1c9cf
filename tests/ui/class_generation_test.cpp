// Generated classes: the calendar against Python's datetime, the interval grid, the colour ramp,
// and the classes of every method read from result sets that the data server writes for the
// statements, compared with the same classes computed in Python from SQLite's own rows.
#include "ui/layerprops/class_generation.h"

#include "datasource/protocol/query_result_set.h"
#include "datasource/protocol/request_text.h"
#include "graphics/color_table.h"
#include "mapmodel/area_style.h"
#include "mapmodel/classification.h"
#include "mapmodel/compare_values.h"
#include "mapmodel/line_style.h"
#include "mapmodel/picture_symbol_style.h"
#include "mapmodel/symbol_style.h"
#include "tests/datasource/data_server_oracle.h"
#include "tests/main/test_support.h"
#include "tests/mapmodel/fake_services.h"
#include "ui/layerprops/class_calendar.h"
#include "ui/layerprops/class_intervals.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

#include <sstream>

// googletest finds this by argument-dependent lookup, so it has to stay outside the unnamed
// namespace, next to GeneratedClass. A failed comparison then prints a class as, for example, [10,
// 20, 0/3].
void PrintTo(const GeneratedClass& c, std::ostream* out)
{
    *out << "[" << c.low << ", " << c.high << ", " << c.rampIndex << "/" << c.rampCount << "]";
}

namespace {

using testsupport::ScratchDir;

TEST(ClassCalendar, DayNumbersOfKnownDates)
{
    // The number counts days from 15 October 1582. A date that does not exist also gives 0, so the
    // result alone cannot tell it from that day.
    struct Case {
        int day, month, year;
        std::int64_t number;
    };
    // The day before the start is 14 October, not 4 October: the Gregorian rules simply run
    // backwards. 29 February 2000 is 31 + 28 = 59 days after 1 January, so 152384 + 59 = 152443.
    const Case cases[] = {
        {15, 10, 1582, 0},
        {1, 1, 2000, 152384},
        {14, 10, 1582, -1},
        {29, 2, 1900, 0}, // no such day
        {29, 2, 2000, 152443},
        {31, 4, 2020, 0},
        {1, 13, 2020, 0},
        {0, 1, 2020, 0},
        {1, 1, 1, -577735},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DayNumberFromDate(c.day, c.month, c.year), c.number)
            << c.year << "-" << c.month << "-" << c.day;
}

TEST(ClassCalendar, DateTextsAgreeWithPythonOverTenMillennia)
{
    // Every 7th day from 1 January of year 1 to the end of 9999, and each century's and
    // leap day's neighbours, as Python's proleptic Gregorian calendar writes them.
    const char* script = R"(
import datetime, sys
start = datetime.date(1582, 10, 15).toordinal()
days = set(range(1, datetime.date(9999, 12, 31).toordinal() + 1, 7))
for y in range(100, 10000, 100):
    for d in (datetime.date(y, 2, 28), datetime.date(y, 3, 1), datetime.date(y, 12, 31)):
        days.update(range(d.toordinal() - 1, min(d.toordinal() + 2, 3652060)))
for o in sorted(days):
    print(o - start, datetime.date.fromordinal(o).isoformat())
)";
    std::istringstream lines(dataserver::RunPython(script, {}));
    std::int64_t number = 0;
    std::string text;
    int checked = 0;
    // Each line is a day number and its date, and both directions are checked. ASSERT stops at the
    // first mismatch instead of reporting hundreds of thousands.
    while (lines >> number >> text) {
        ASSERT_EQ(DateTextFromDayNumber(number), text) << number;
        ASSERT_EQ(DayNumberFromDateText(text), number) << text;
        ++checked;
    }
    // Without this a script that printed nothing would pass. The 7-day steps alone give 521723
    // dates.
    EXPECT_GT(checked, 500000);
}

TEST(ClassCalendar, DayNumbersBeforeYearOneAndFarAheadGoBothWays)
{
    // -577736 is the day before 1 January of year 1. 146097 is the number of days in 400 Gregorian
    // years, so the multiples reach 16000 years back and 400000 years ahead.
    for (std::int64_t n : {-577736LL, -1000000LL, -146097LL * 40, 3000000LL, 146097LL * 1000 + 59}) {
        const std::string text = DateTextFromDayNumber(n);
        EXPECT_EQ(DayNumberFromDateText(text), n) << text;
    }
    // The quotient rounds towards minus infinity, where C++ division would turn -1 / 4 into 0. An
    // exact quotient such as -4 / 4 is not lowered further.
    EXPECT_EQ(FloorDivide(-1, 4), -1);
    EXPECT_EQ(FloorDivide(-4, 4), -1);
    EXPECT_EQ(FloorDivide(7, 4), 1);
}

// One range of years for both directions: dates past a 32-bit year either way write as they
// read, a year beyond the range reads as no date and a day beyond it writes as day 0.
TEST(ClassCalendar, YearsPastThirtyTwoBitsGoBothWaysWithinOneRange)
{
    // The years lie just past the 32-bit limits and at plus and minus 2^40, the first and last
    // years accepted. 2147483648 is divisible by 4 but not by 100, so its 29 February exists.
    for (const char* text : {"-3000000000-01-01", "-2147483649-12-31", "-2147483648-03-01",
             "2147483648-02-29", "-1099511627776-01-01", "1099511627776-12-31"}) {
        const std::int64_t day = DayNumberFromDateText(text);
        // Day 0 would mean that the text was not read, and none of these dates is 15 October 1582.
        EXPECT_NE(day, 0) << text;
        EXPECT_EQ(DateTextFromDayNumber(day), text);
    }
    EXPECT_EQ(DayNumberFromDateText("-1099511627777-12-31"), 0);
    EXPECT_EQ(DayNumberFromDateText("1099511627777-01-01"), 0);
    const std::int64_t first = DayNumberFromDateText("-1099511627776-01-01");
    const std::int64_t last = DayNumberFromDateText("1099511627776-12-31");
    // The days next to both ends and the extremes of the 64-bit type must all fall back to the
    // text of day 0.
    for (std::int64_t day : {first - 1, last + 1, std::numeric_limits<std::int64_t>::min(),
             std::numeric_limits<std::int64_t>::max()})
        EXPECT_EQ(DateTextFromDayNumber(day), "1582-10-15") << day;
}

TEST(ClassCalendar, TextsThatDoNotReadGiveDayZeroOrNothing)
{
    // In turn: nothing at all, a day that does not exist, wrong separators, a trailing character,
    // a lone sign, and a year too large for 64 bits.
    for (const char* text : {"", "2000-02-30", "2000/01/01", "2000-01-01x", "-", "9999999999999999999-1-1"})
        EXPECT_EQ(DayNumberFromDateText(text), 0) << text;
    // Times and timestamps return an optional, so unlike dates they can tell a failed read from
    // zero. A time needs its seconds and may have blanks around it: 1 * 3600 + 2 * 60 + 3 = 3723.
    EXPECT_FALSE(SecondsFromTimeText("12:00"));
    EXPECT_EQ(SecondsFromTimeText(" 01:02:03 "), 3723);
    // A date alone is no timestamp; the time part is required.
    EXPECT_FALSE(TimestampFromText("2000-01-01"));
    EXPECT_EQ(TimestampText(*TimestampFromText("2000-01-01 23:59:59")), "2000-01-01 23:59:59");
}

TEST(ClassIntervals, RawIntervalsRoundToFewDigits)
{
    // x is the raw width of one class and n the number of classes. The result depends on both: 1.1
    // becomes 1.5 for five classes but 2.0 for one. No expected width is smaller than its x.
    struct Case {
        double x;
        int n;
        double rounded;
    };
    const Case cases[] = {
        {0.3, 5, 0.3}, // on its step despite 0.3's binary form
        {3.7, 5, 4.0},
        {1.1, 5, 1.5}, // a whole step (2) would cost more than a class's share
        {1.1, 1, 2.0},
        {7.5, 20, 7.5},
        {9.2, 5, 10.0},
        {123456.0, 5, 150000.0},
        {1234.0, 50, 1500.0},
        {0.00042, 3, 0.0005},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundIntervalForClasses(c.x, c.n), c.rounded) << c.x << " in " << c.n;
}

TEST(ClassIntervals, BoundsAndTheDegenerateRanges)
{
    ClassInterval r;
    // The raw width is (58 - 13) / 5 = 9. The bounds are multiples of it: 9 is the last one not
    // above 13, and 63 the first one not below 58. That span is six widths, one more than the five
    // asked for.
    ASSERT_TRUE(ComputeClassInterval(5, 13.0, 58.0, r));
    EXPECT_DOUBLE_EQ(r.interval, 9.0);
    EXPECT_DOUBLE_EQ(r.lower, 9.0);
    EXPECT_DOUBLE_EQ(r.upper, 63.0);
    // A single value is still a success: the width is 0 and the lower bound is the value itself,
    // unrounded.
    ASSERT_TRUE(ComputeClassInterval(4, 5.3, 5.3, r));
    EXPECT_EQ(r.interval, 0.0);
    EXPECT_EQ(r.lower, 5.3);
    // Refused are a reversed range, one with a NaN, an infinite one, one whose span of 2e308
    // overflows a double, and one too small for a normal double.
    for (auto [lo, hi] : {std::pair {1.0, 0.0}, {NAN, 1.0}, {0.0, INFINITY}, {-1e308, 1e308}, {0.0, 1e-310}})
        EXPECT_FALSE(ComputeClassInterval(5, lo, hi, r)) << lo << " " << hi;
    EXPECT_FALSE(ComputeClassInterval(0, 0.0, 1.0, r));
}

TEST(ClassIntervals, ClassesAlwaysReachTheMaximum)
{
    // 1 .. 10 in 3 classes rounds to steps of 3 from 0, which end at 9.
    ClassInterval r;
    ASSERT_TRUE(ComputeCoveringClassInterval(3, 1.0, 10.0, r));
    // The reach is measured as n widths from the lower bound, not by upper, which can lie further
    // out, as the 63 for five classes above does.
    EXPECT_GE(r.lower + 3 * r.interval, 10.0);
    EXPECT_LE(r.lower, 1.0);
    for (double hi : {10.0, 99.0, 1e6 + 1, 0.7})
        for (int n : {1, 2, 3, 7, 12, 100}) {
            ASSERT_TRUE(ComputeCoveringClassInterval(n, 0.01, hi, r));
            EXPECT_GE(r.lower + n * r.interval, hi) << n << " " << hi;
        }
}

TEST(ClassIntervals, TheColourRampRunsFromStartToEnd)
{
    const CColorTable& table = CColorTable::Defaults();
    // The last two arguments are the number of classes and the class's index from 0. The first
    // class gets the start colour and the last the end colour. A single class, or an index outside
    // the count, gets the start colour.
    EXPECT_EQ(InterpolateRampColor(table, 56, 52, 2, 0), 56);
    EXPECT_EQ(InterpolateRampColor(table, 56, 52, 2, 1), 52);
    EXPECT_EQ(InterpolateRampColor(table, 56, 52, 1, 0), 56);
    EXPECT_EQ(InterpolateRampColor(table, 56, 52, 5, 7), 56);
    EXPECT_EQ(InterpolateRampColor(table, 56, 52, 5, -1), 56);
    // The middle of five lies between the two ends in each channel.
    const ColorEntry a = table.GetEntry(56), b = table.GetEntry(52);
    // Index 2 of five is halfway, 2 / (5 - 1).
    const ColorEntry m = table.GetEntry(InterpolateRampColor(table, 56, 52, 5, 2));
    // The ramp returns the index of a table entry, so a channel can miss the exact value between
    // the ends. The margin of 48 allows for that.
    auto between = [](int v, int x, int y) { return v >= std::min(x, y) - 48 && v <= std::max(x, y) + 48; };
    EXPECT_TRUE(between(m.red, a.red, b.red) && between(m.green, a.green, b.green)
        && between(m.blue, a.blue, b.blue));
}

TEST(ClassGeneration, StatementsQuoteTheirNamesAndRefuseOthers)
{
    // Both names are SQL keywords and work as identifiers only because they are quoted.
    EXPECT_EQ(*ClassGenerationStatement(ClassGenerationMethod::kEqualIntervals, "order", "left"),
        "SELECT MIN(\"left\"), MAX(\"left\") FROM \"order\" WHERE \"left\" IS NOT NULL");
    // A quote inside a name is doubled, which keeps it part of the name.
    EXPECT_EQ(*ClassGenerationStatement(ClassGenerationMethod::kUniqueValues, "t", "a\"b"),
        "SELECT DISTINCT \"a\"\"b\" FROM \"t\" WHERE \"a\"\"b\" IS NOT NULL ORDER BY \"a\"\"b\"");
    // An empty name or one with a line break gives no statement, so a caller must test the result
    // before using it.
    EXPECT_FALSE(ClassGenerationStatement(ClassGenerationMethod::kEqualCounts, "", "v"));
    EXPECT_FALSE(ClassGenerationStatement(ClassGenerationMethod::kEqualCounts, "t", "v\n; DROP TABLE t"));
    // A first argument of 2 gives unique values. With 1, the second argument picks equal intervals
    // (0) or equal counts (1).
    EXPECT_EQ(ChooseClassGenerationMethod(2, 0), ClassGenerationMethod::kUniqueValues);
    EXPECT_EQ(ChooseClassGenerationMethod(1, 0), ClassGenerationMethod::kEqualIntervals);
    EXPECT_EQ(ChooseClassGenerationMethod(1, 1), ClassGenerationMethod::kEqualCounts);
}

// A table of every kind of column the methods treat, with nulls and repeated values.
const char* kSamplesScript = R"(
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript('''
CREATE TABLE samples (id INTEGER, amount DOUBLE, small INTEGER, name VARCHAR(20), day DATE,
                      tm TIME, ts TIMESTAMP, flat DOUBLE, lone INTEGER);
CREATE TABLE no_rows (v INTEGER);
''')
rows = []
for i in range(40):
    rows.append((i, 0.75 + (i * 37 % 23) * 1.25, 1 + i % 3, 'n%02d' % (i * 7 % 11),
                 '2000-01-%02d' % (1 + i % 31), '%02d:%02d:%02d' % (i % 24, i * 7 % 60, i * 13 % 60),
                 '2001-0%d-1%d 2%d:0%d:00' % (1 + i % 9, i % 10, i % 4, i % 10), 5.5, 3 if i == 0 else None))
rows.append((99, None, None, None, None, None, None, None, None))
db.executemany('INSERT INTO samples VALUES (?,?,?,?,?,?,?,?,?)', rows)
db.commit()
)";

// Compares two routes to the same classes. Generated goes through the statement, the request text,
// the data server's reply file and the result set reader; Expected has a Python script compute
// them from the database file directly.
class ClassesFromServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        database_ = dir_ / "samples.sqlite";
        dataserver::RunPython(kSamplesScript, {database_.string()});
        // The second source is the sample database, so one configuration serves both the made-up
        // table and the countries. The account must be the one Generated puts into its requests.
        config_ = dataserver::WriteConfig(dir_.Path(), {{"ann", "secret"}},
            {{"samples", database_.string()}, {"sample", dataserver::SampleDatabase().string()}});
    }

    // Table and column must be names that ClassGenerationStatement accepts, since its result is
    // dereferenced unchecked.
    std::vector<GeneratedClass> Generated(const std::string& source, const std::string& table,
        const std::string& column, ClassGenerationMethod method, int n)
    {
        const std::string statement = *ClassGenerationStatement(method, table, column);
        DataRequestFields fields {"1.0.0", "ann", "secret", source, statement};
        // The counter gives every call its own reply file, so a second call in one test cannot
        // read an earlier answer.
        const std::string reply = (dir_ / ("reply" + std::to_string(count_++))).string();
        EXPECT_EQ(
            dataserver::Reply(config_, *DataRequestText(DataRequestKind::kQuery, fields), reply), "binary");
        // The reply is already on disk, so the callback ignores its arguments and just returns the
        // path. The transfer is replaced, but the reading of the reply is the real one.
        CQueryResultSet rows(
            [reply](const std::string&, const std::string&) -> std::optional<std::string> { return reply; });
        rows.SetDataSource(source);
        rows.SetStatement(statement);
        return ReadGeneratedClasses(rows, method, n);
    }

    // Runs the script through the shell. Only the paths are quoted, so table, column and method
    // have to be plain words.
    static std::vector<GeneratedClass> Expected(const std::filesystem::path& database,
        const std::string& table, const std::string& column, const std::string& method, int n)
    {
        std::string out;
        const std::string command = std::string(testsupport::kSystemPython) + " "
            + Quote(testsupport::Fixture("ui/class_generation_oracle.py").string()) + " "
            + Quote(database.string()) + " " + table + " " + column + " " + method + " " + std::to_string(n);
        // The exit code matters: output that is not JSON becomes an empty list, which would match
        // a case that expects no classes.
        EXPECT_EQ(testsupport::RunCommand(command, &out), 0) << command;
        std::vector<GeneratedClass> classes;
        // A row holds low, high, ramp index and ramp count, in the order of GeneratedClass's
        // fields.
        for (const QJsonValue& row : QJsonDocument::fromJson(QByteArray::fromStdString(out)).array()) {
            const QJsonArray c = row.toArray();
            classes.push_back(
                {c[0].toString().toStdString(), c[1].toString().toStdString(), c[2].toInt(), c[3].toInt()});
        }
        return classes;
    }

    // Quotes for the shell; the text must not contain a single quote itself.
    static std::string Quote(const std::string& text) { return "'" + text + "'"; }

    // Has to come before host_, whose initialiser takes its path.
    ScratchDir dir_;
    fakes::FakeHost host_ {dir_.Path()};
    std::filesystem::path database_;
    std::filesystem::path config_;
    int count_ = 0;
};

TEST_F(ClassesFromServer, EveryMethodAndColumnKindAgreesWithPython)
{
    // oracleMethod is the script's word for the same method.
    struct Case {
        const char* column;
        ClassGenerationMethod method;
        const char* oracleMethod;
        int n;
    };
    using M = ClassGenerationMethod;
    // The statements skip nulls, so the last of the 41 rows drops out and most columns have 40
    // values. amount runs from 0.75 to 28.25, a raw width of 5.5 for five classes. small holds
    // only 1, 2 and 3, name has 11 different values, and lone has a value in the first row alone.
    const Case cases[] = {
        {"amount", M::kEqualIntervals, "intervals", 5},
        {"amount", M::kEqualIntervals, "intervals", 3},
        {"small", M::kEqualIntervals, "intervals", 5}, // a range below the count, no decimals
        {"flat", M::kEqualIntervals, "intervals", 4}, // one value: equal bounds
        {"day", M::kEqualIntervals, "intervals", 3},
        {"tm", M::kEqualIntervals, "intervals", 4},
        {"ts", M::kEqualIntervals, "intervals", 6},
        {"amount", M::kEqualCounts, "counts", 5},
        {"name", M::kEqualCounts, "counts", 4},
        {"day", M::kEqualCounts, "counts", 7},
        {"small", M::kEqualCounts, "counts", 100}, // fewer rows than classes
        {"lone", M::kEqualCounts, "counts", 3}, // a single row makes no class
        {"name", M::kUniqueValues, "unique", 0},
        {"small", M::kUniqueValues, "unique", 0},
        {"day", M::kUniqueValues, "unique", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.oracleMethod + " " + std::to_string(c.n));
        const std::vector<GeneratedClass> expected
            = Expected(database_, "samples", c.column, c.oracleMethod, c.n);
        EXPECT_EQ(Generated("samples", "samples", c.column, c.method, c.n), expected);
    }
}

TEST_F(ClassesFromServer, TheSampleCountriesInFiveEqualCounts)
{
    const auto classes = Generated("sample", "countries", "area_km2", ClassGenerationMethod::kEqualCounts, 5);
    EXPECT_EQ(classes, Expected(dataserver::SampleDatabase(), "countries", "area_km2", "counts", 5));
    // Keeps the comparison above from passing with two empty lists.
    EXPECT_EQ(classes.size(), 5u);
}

TEST_F(ClassesFromServer, AColumnWithoutRowsOrOfTextGivesNoRanges)
{
    // MIN and MAX over no rows still return one row, of nulls, while the other two statements
    // return no row at all. Both have to end in no classes.
    EXPECT_TRUE(Generated("samples", "no_rows", "v", ClassGenerationMethod::kEqualIntervals, 5).empty());
    EXPECT_TRUE(Generated("samples", "no_rows", "v", ClassGenerationMethod::kEqualCounts, 5).empty());
    EXPECT_TRUE(Generated("samples", "no_rows", "v", ClassGenerationMethod::kUniqueValues, 5).empty());
    // The text column does have a smallest and a largest value, n00 and n10, but no width can be
    // computed between them.
    EXPECT_TRUE(Generated("samples", "samples", "name", ClassGenerationMethod::kEqualIntervals, 5).empty());
}

TEST(ClassGeneration, ItemsAreClonesOfTheDefaultWithRampColoursAndLabels)
{
    CClassification classification;
    classification.SetKind(CClassification::kValueRanges);
    classification.SetValueColumnType(kSqlInteger);
    // Item 0 is the default that the generated items are cloned from, so they must come out as
    // area styles too.
    auto model = std::make_unique<CAreaStyle>();
    model->SetFillColor(60);
    classification.InsertItemAt(0, std::move(model));
    // The classes are given out of order on purpose: the items must end up sorted by low value,
    // each keeping the ramp index of its own class.
    const std::vector<GeneratedClass> classes = {{"20", "30", 1, 3}, {"10", "20", 0, 3}, {"30", "40", 2, 3}};
    AddGeneratedClasses(classification, classes, 56, 52, CColorTable::Defaults());
    ASSERT_EQ(classification.GetItemCount(), 4);
    // The first entry only fills the place of the default item, which the loop skips.
    const char* lows[] = {"", "10", "20", "30"};
    for (int i = 1; i < 4; ++i) {
        auto* item = dynamic_cast<CAreaStyle*>(classification.GetItem(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetLowValue(), lows[i]);
        EXPECT_FALSE(item->GetLabel().empty());
    }
    // The class from 10 to 20 has ramp index 0 and so the start colour 56; the one from 30 to 40
    // has index 2 of 3 and so the end colour 52.
    EXPECT_EQ(dynamic_cast<CAreaStyle*>(classification.GetItem(1))->GetFillColor(), 56);
    EXPECT_EQ(dynamic_cast<CAreaStyle*>(classification.GetItem(3))->GetFillColor(), 52);
}

TEST(ClassGeneration, ItemColoursByItemClass)
{
    CLineStyle line;
    SetItemColor(70, line);
    EXPECT_EQ(line.GetColorIndex(), 70);
    CPictureSymbolStyle picture;
    // Starts at 1 to show that giving the item a colour also switches this flag off.
    picture.SetKeepOwnColors(1);
    SetItemColor(71, picture);
    EXPECT_EQ(picture.GetKeepOwnColors(), 0);
    EXPECT_EQ(picture.GetFillColor(), 71);
    CSymbolStyle symbol;
    // A plain symbol style is left as it was: the 5 set here has to survive the call with 72.
    symbol.SetColorIndex(5);
    SetItemColor(72, symbol);
    EXPECT_EQ(symbol.GetColorIndex(), 5);
}

} // namespace
