// A tab-separated source table: '#' lines are comments, the first other line names the
// columns, every further line is one row.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

class SourceTable {
public:
    // Reads a table; the error text says what went wrong.
    static std::optional<SourceTable> Read(const std::string& path, std::string& error);

    std::size_t RowCount() const { return m_rows.size(); }
    // Column text of a row; empty for a missing column.
    const std::string& Text(std::size_t row, const std::string& column) const;
    // Column number of a row; false (and error) when the text is not a number.
    bool Number(std::size_t row, const std::string& column, double& value, std::string& error) const;
    // Space-separated numbers of a column.
    bool Numbers(
        std::size_t row, const std::string& column, std::vector<double>& values, std::string& error) const;
    // "path:line" of a row, for messages.
    std::string Where(std::size_t row) const;

private:
    std::string m_path;
    std::map<std::string, std::size_t> m_columns;
    std::vector<std::vector<std::string>> m_rows;
    std::vector<int> m_lines;
};
