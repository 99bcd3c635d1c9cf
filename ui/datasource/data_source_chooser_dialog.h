// The chooser of one name from one level of a data server's catalogue: a table by its
// qualified name, a data source, a table of a data source or a column of a table. The caller
// sets the server, the names above the level and the current value, runs it, and reads the
// name chosen (for a column also its description):
//
//     CDataSourceChooserDialog chooser(parent);
//     chooser.SetServerLocation(server);
//     chooser.SetKind(CDataSourceChooserDialog::kColumns);
//     chooser.SetDataSource(source);
//     chooser.SetTable(table);
//     chooser.SetChosenName(current);
//     if (chooser.exec() == QDialog::Accepted) { chooser.GetChosenName(); chooser.CopyChosenRecord(); }
//
// The list comes from the run's catalogue (asking for credentials when the server is new);
// when it cannot be had, exec ends at once as if cancelled, after the message that says why.
#pragma once

#include "datasource/protocol/catalog_listing_record.h"
#include "platform/messages/message_ids.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class CNamedEntryCache;

namespace Ui {
class DataSourceChooserDialog;
}

// Whether the chooser of qualified names shows them whole; kept from one use to the next
// during a run.
extern int g_chooserShowQualifiedNames;

class CDataSourceChooserDialog : public QDialog {
    Q_OBJECT

public:
    enum Kind : int { kNone = -1, kQualifiedNames = 1, kDataSources = 2, kTables = 3, kColumns = 4 };

    explicit CDataSourceChooserDialog(QWidget* parent = nullptr);
    ~CDataSourceChooserDialog() override;

    void SetKind(int kind) { kind_ = kind; }
    int GetKind() const { return kind_; }
    void SetServerLocation(const std::string& location) { serverLocation_ = location; }
    void SetDataSource(const std::string& name) { dataSource_ = name; }
    void SetTable(const std::string& name) { table_ = name; }
    // In: the current value, selected when the list is filled; out: the name picked.
    void SetChosenName(const std::string& name) { chosenName_ = name; }
    const std::string& GetChosenName() const { return chosenName_; }
    // The catalogue to browse; the run's when none is set.
    void SetCache(CNamedEntryCache* cache) { cache_ = cache; }

    // For columns: the description of the chosen column into GetChosenColumn.
    void CopyChosenRecord();
    const CCatalogListingRecord& GetChosenColumn() const { return chosenColumn_; }

    // Fetches the level (again from the server without the cache) and shows it; false when
    // no list came.
    bool FillList(bool useCache);

    int exec() override;
    void accept() override;

private:
    void OnSelectionChanged();
    void OnShowQualifiedClicked(bool checked);
    void FillQualifiedNames(const std::vector<std::string>& names);
    void SelectChosenName();
    void UpdateOkButton();

    std::unique_ptr<Ui::DataSourceChooserDialog> ui_;
    CNamedEntryCache* cache_ = nullptr;
    // The fetched columns (the catalogue's) for the kind of columns.
    const std::vector<CCatalogListingRecord>* columns_ = nullptr;
    int kind_ = kNone;
    std::string serverLocation_;
    std::string dataSource_;
    std::string table_;
    std::string chosenName_;
    CCatalogListingRecord chosenColumn_;
};
