// Classes generated from a layer's database: the statement that asks the data server for the
// classified column's values, the classes read from its result set (unique values, equal
// intervals, equal counts), and the new items they become in a classification, with a colour
// ramp and labels.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CClassification;
class CClassItem;
class CColorTable;
class CQueryResultSet;

enum class ClassGenerationMethod { kUniqueValues, kEqualIntervals, kEqualCounts };

// Unique values for every kind but value ranges; value ranges by equal intervals for method
// index 0 of the dialog, by equal counts for any other.
ClassGenerationMethod ChooseClassGenerationMethod(int classificationKind, int methodIndex);

// The statement for the method over the value column of the table, both put in as delimited
// identifiers; none when either name is no identifier.
std::optional<std::string> ClassGenerationStatement(
    ClassGenerationMethod method, std::string_view table, std::string_view valueColumn);

struct GeneratedClass {
    std::string low;
    std::string high;
    int rampIndex = 0; // i of the colour ramp
    int rampCount = 0; // n of the colour ramp
    bool operator==(const GeneratedClass&) const = default;
};

// The classes of a result set of the method's statement, read forward. classCount is the
// dialog's count for the two range methods. A value type without a treatment, a null or an
// unreadable minimum or maximum give no classes.
std::vector<GeneratedClass> ReadGeneratedClasses(
    CQueryResultSet& rows, ClassGenerationMethod method, int classCount);

// The colour of a new item by its class: the line colour, the area fill, or the picture
// symbol's fill with its own colours off; font symbols keep theirs.
void SetItemColor(int colorCode, CClassItem& item);

// Every class a clone of item 0 with its values and its ramp colour, inserted in order of its
// low value; then every item's label renewed. Nothing happens without an item 0.
void AddGeneratedClasses(CClassification& classification, const std::vector<GeneratedClass>& classes,
    int startColor, int endColor, const CColorTable& table);
void RenewGeneratedLabels(CClassification& classification);
