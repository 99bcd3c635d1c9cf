// One SQL statement on one data source of a data server, run the first time any of its results
// is asked for, its binary result set read forward: row by row, value by value. A reply that is
// cut short, announces more rows than it holds or has a column of a type without a known value
// layout ends the reading with a data error instead of reading on out of step.
#pragma once

#include "datasource/protocol/catalog_listing_record.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CBigEndianFileReader;

class CQueryResultSet {
public:
    // Sends the statement for the data source and gives the local reply file; none when there
    // is no reply to read (whatever went wrong has been reported).
    using Runner = std::function<std::optional<std::string>(
        const std::string& dataSource, const std::string& statement)>;

    explicit CQueryResultSet(Runner runner = {});
    ~CQueryResultSet();
    CQueryResultSet(const CQueryResultSet&) = delete;
    CQueryResultSet& operator=(const CQueryResultSet&) = delete;

    void SetDataSource(std::string name) { dataSource_ = std::move(name); }
    void SetStatement(std::string statement) { statement_ = std::move(statement); }
    const std::string& GetDataSource() const { return dataSource_; }
    const std::string& GetStatement() const { return statement_; }

    // False once the statement failed; false (and still usable) while data source or statement
    // is empty; otherwise runs the statement once.
    bool EnsureLoaded();
    // Reads the header and the column descriptions of a reply file; false, and the result set
    // unusable, when the reply is not a well-formed result set.
    bool Open(const std::string& replyFile);

    // 0 and none until loaded.
    int GetRowCount();
    const std::vector<CCatalogListingRecord>* GetColumns();

    // To the first row, then to each next one, skipping what the caller left unread.
    bool MoveNext();
    // Each consumes the value at the current column and moves to the next column. False for a
    // null value, past the last row or column, and on a data error; GetValueDouble also for a
    // text that is not wholly one number, and for dates and times.
    bool GetValueText(std::string& text);
    bool GetValueDouble(double& value);
    bool SkipValue(bool nullFlagRead);

    // True once the reply turned out to be malformed while values were read.
    bool HasDataError() const { return dataError_; }

private:
    bool Execute();
    bool ReadColumns();
    bool CanReadValue();
    const CCatalogListingRecord& CurrentColumn() const { return columns_[column_]; }
    // Skips the payload of the current column's type; false (and a data error) when it cannot.
    bool SkipPayload();
    // Ends the reading on a short read; true when the value just read is whole.
    bool ValueIsWhole();
    bool ReadTextPayload(std::string& text);

    Runner runner_;
    std::string dataSource_;
    std::string statement_;
    std::unique_ptr<CBigEndianFileReader> reader_;
    int rowCount_ = 0;
    std::vector<CCatalogListingRecord> columns_;
    std::size_t column_ = 0;
    int row_ = -1;
    bool usable_ = true;
    bool dataError_ = false;
};
