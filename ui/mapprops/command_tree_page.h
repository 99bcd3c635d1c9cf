// The command tree page: the map's own tree of groups, separators and commands (a code of the
// command code table with an argument), shown in a tree and stored as the flat list of the map
// file: the first top-level item in pre-order, each group closed by an end marker. Entries are
// added, deleted, moved among their siblings and edited; the default tree can replace the
// first top-level item.
#pragma once

#include "mapmodel/command_entry.h"
#include "ui/mapprops/map_properties_page.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QTreeWidgetItem;

namespace Ui {
class CCommandTreePage;
}

class CCommandTreePage : public CMapPropertiesPage {
    Q_OBJECT

public:
    // The most entries the map file holds in its flat list.
    static constexpr std::size_t kMaximumEntries = 65535;
    static constexpr std::int32_t kNewCommandCode = 100;

    explicit CCommandTreePage(QWidget* parent = nullptr);
    ~CCommandTreePage() override;

    // Copies of the map's entries; replaced by the flattened tree each time the page is left.
    std::vector<CCommandEntry> commandEntries;

    void OnInitDialog() override;
    bool OnKillActive() override;

    void OnAddCommand();
    void OnAddSeparator();
    void OnAddGroup();
    void OnDeleteItem();
    void OnMoveUp();
    void OnMoveDown();
    void BuildDefaultTree();

    // The entry an item of the tree carries.
    const CCommandEntry* EntryOf(const QTreeWidgetItem* item) const;

private:
    // A new item under parent (none: the top level) at position (-1: the end), carrying a new
    // entry of the type; without a text a command shows its code's text, a separator or group
    // the text of its kind.
    QTreeWidgetItem* InsertEntry(QTreeWidgetItem* parent, int position, std::int32_t type,
        std::optional<std::string> text, std::int32_t code);
    QTreeWidgetItem* InsertCopy(QTreeWidgetItem* parent, int position, const CCommandEntry& entry);
    void Add(std::int32_t type);
    void MoveSelected(int step);
    void UpdateFields(QTreeWidgetItem* item);
    void UpdateMoveButtons(QTreeWidgetItem* item);
    void StoreItem(QTreeWidgetItem* item);
    void DeleteEntryTree(QTreeWidgetItem* item);
    void OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void OnCodeChosen(int index);
    void Flatten(const QTreeWidgetItem& item, std::vector<CCommandEntry>& out) const;

    std::unique_ptr<Ui::CCommandTreePage> ui_;
    std::unordered_map<const QTreeWidgetItem*, CCommandEntry> entries_;
    // Set while items are removed: their fields are not stored.
    bool removing_ = false;
};
