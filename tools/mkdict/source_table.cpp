/*
 * Reads a tab-separated text file into memory and hands out its cells as text, as one number or as
 * a list of numbers. The first line that is neither empty nor a comment names the columns, and
 * later ones become rows that remember their line in the file. The number readers fetch their cell
 * through the text lookup, and their messages start with the file and line of the row.
 */
#include "tools/mkdict/source_table.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

// Keeps empty fields, so that positions stay in step with the header: two tabs in a row give an
// empty field between them, and an empty line would give one empty field.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

// The whole text must be one number: "1.5m", an empty text and a leading blank or plus sign are
// refused. The decimal sign is a point under every locale.
bool ParseNumber(const std::string& text, double& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

} // namespace

std::optional<SourceTable> SourceTable::Read(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    SourceTable table;
    table.m_path = path;
    std::string line;
    int number = 0;
    bool haveHeader = false;
    while (std::getline(in, line)) {
        // Counts skipped lines too, so that messages give the line an editor shows.
        ++number;
        // Done before the test for an empty line, so that a blank line with a Windows line ending
        // is skipped as well.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> fields = SplitTabs(line);
        if (!haveHeader) {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                table.m_columns[fields[i]] = i;
            }
            haveHeader = true;
            continue;
        }
        table.m_rows.push_back(std::move(fields));
        // Grows together with m_rows; both are indexed by the same row number.
        table.m_lines.push_back(number);
    }
    if (!haveHeader) {
        error = path + ": no header line";
        return std::nullopt;
    }
    return table;
}

// A column the header lacks and a row too short to reach it both read as an empty cell. The row
// number is not checked. The reference points into the table, or to the shared empty text, so it
// must not outlive the table.
const std::string& SourceTable::Text(std::size_t row, const std::string& column) const
{
    static const std::string empty;
    const auto it = m_columns.find(column);
    if (it == m_columns.end() || it->second >= m_rows[row].size()) {
        return empty;
    }
    return m_rows[row][it->second];
}

// Sets error only on failure; value may have changed even then, as "1.5m" stores 1.5 before it is
// refused.
bool SourceTable::Number(std::size_t row, const std::string& column, double& value, std::string& error) const
{
    if (!ParseNumber(Text(row, column), value)) {
        error = Where(row) + ": " + column + " is not a number: '" + Text(row, column) + "'";
        return false;
    }
    return true;
}

// Splits the cell at white space, so an empty cell gives no values and still succeeds. On failure,
// values holds the numbers before the bad word.
bool SourceTable::Numbers(
    std::size_t row, const std::string& column, std::vector<double>& values, std::string& error) const
{
    std::istringstream words(Text(row, column));
    std::string word;
    values.clear();
    while (words >> word) {
        double value = 0;
        if (!ParseNumber(word, value)) {
            error = Where(row) + ": " + column + " holds '" + word + "', not a number";
            return false;
        }
        values.push_back(value);
    }
    return true;
}

std::string SourceTable::Where(std::size_t row) const
{
    return m_path + ":" + std::to_string(m_lines[row]);
}
