// The page of a map's search services: the standard service (a server and a password) and any
// number of named services (a name, two query texts and a largest result count besides). The
// caller hands the page copies of the map's entries and takes them back after OK. The combo's
// standard item always exists, empty until a server address is typed.
#pragma once

#include "mapmodel/access_entry.h"
#include "ui/mapprops/map_properties_page.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDataExchange;
class CMapData;

namespace Ui {
class CAccessEntryPage;
}

class CAccessEntryPage : public CMapPropertiesPage {
    Q_OBJECT

public:
    explicit CAccessEntryPage(QWidget* parent = nullptr);
    ~CAccessEntryPage() override;

    // The entries being edited, owned by the page while it runs.
    std::vector<std::unique_ptr<CAccessEntry>> entries;

    // Fills the combo and shows the first entry; runs once, when the page first shows.
    void OnInitDialog() override;
    // Leaving the page, or confirming the sheet on it: false (a message shown) keeps the user
    // here until the entry named is mended.
    bool OnKillActive() override;

    void OnAddEntry();
    void OnDeleteEntry();
    // Stores the fields into the current entry; false when a field is wrong.
    bool CommitEntry();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The fields to the controls (false) or back, with their checks (true).
    bool DoDataExchange(bool saving);
    bool OnSelchangeEntry();
    void OnUserSelection(int index);
    bool CheckRenameEntry();
    // The five texts empty, the largest result count back to its default.
    void ResetFieldTexts();
    void ClearEntryFields();
    void EnableNamedFields(bool enable);
    std::string MakeUniqueName() const;
    CAccessEntry* EntryAt(int index) const;
    void SetEntryAt(int index, CAccessEntry* entry);
    int FindItem(const std::string& text) const;
    void RemoveEntry(CAccessEntry* entry);
    // The check of one entry on leaving: its message and the control to mend, or 0.
    int CheckEntry(const CAccessEntry& entry, QWidget*& control) const;

    std::unique_ptr<Ui::CAccessEntryPage> ui_;
    std::string addressText_;
    std::string firstQueryText_;
    std::string secondQueryText_;
    std::string passwordText_;
    std::string confirmationText_;
    int maxResults_ = 200;
    int current_ = -1;
    // What the user typed into the combo's edit part since the entry was shown.
    std::optional<QString> typedName_;
    bool initialised_ = false;
};

// Copies of the map's entries for the page, and the page's entries back into the map after OK.
std::vector<std::unique_ptr<CAccessEntry>> CopyAccessEntries(const CMapData& map);
void StoreAccessEntries(CMapData& map, const std::vector<std::unique_ptr<CAccessEntry>>& entries);
