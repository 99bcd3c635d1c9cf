// The data link of a classification: a data source, a table, a key column and a value column
// with the SQL type of its values, each typed or picked from the server's catalogue with the
// chooser. Picking a higher-level name anew clears the names below it; picking the value column
// selects its type.
#pragma once

#include "platform/messages/message_ids.h"

#include <QDialog>

#include <memory>
#include <string>

class CNamedEntryCache;
class QLineEdit;

namespace Ui {
class DataLinkDialog;
}

// The types the value column may have, in list order.
struct SqlTypeChoice {
    const char* name;
    int code; // SqlTypeCode
};
inline constexpr int kSqlTypeChoiceCount = 19;
extern const SqlTypeChoice g_sqlTypeChoices[kSqlTypeChoiceCount];

class CDataLinkDialog : public QDialog {
    Q_OBJECT

public:
    explicit CDataLinkDialog(QWidget* parent = nullptr);
    ~CDataLinkDialog() override;

    // The server whose catalogue the browse buttons show; without one they do nothing.
    void SetServerLocation(const std::string& location) { serverLocation_ = location; }
    // The catalogue the chooser browses; the run's when none is set.
    void SetCache(CNamedEntryCache* cache) { cache_ = cache; }

    // In before exec, out after OK.
    void SetDataSource(const std::string& name);
    void SetTable(const std::string& name);
    void SetKeyColumn(const std::string& name);
    void SetValueColumn(const std::string& name);
    // In: the current type (selects its entry of the list); out: the type chosen.
    void SetValueType(int type);
    const std::string& GetDataSource() const { return dataSource_; }
    const std::string& GetTable() const { return table_; }
    const std::string& GetKeyColumn() const { return keyColumn_; }
    const std::string& GetValueColumn() const { return valueColumn_; }
    int GetValueType() const { return valueType_; }
    int GetTypeIndex() const { return typeIndex_; }

    // Every field required, the type too; a missing one keeps the dialog open on it.
    void accept() override;

private:
    enum Level { kDataSourceLevel, kTableLevel, kColumnLevel };

    void OnTypeChanged(int index);
    // Runs the chooser of a kind for one field; the field takes the name chosen.
    void Browse(int kind, QLineEdit* edit, std::string& member);
    // The field's text into the member; false, after the message, when it is empty.
    bool RequireField(int message, QLineEdit* edit, std::string& member);
    void ClearBelow(Level level);
    void SelectType(int type);

    std::unique_ptr<Ui::DataLinkDialog> ui_;
    CNamedEntryCache* cache_ = nullptr;
    std::string serverLocation_;
    std::string dataSource_;
    std::string table_;
    std::string keyColumn_;
    std::string valueColumn_;
    int typeIndex_ = -1;
    int valueType_ = 0;
};
