/*
 * Edits the list of map commands as a tree. OnInitDialog turns the flat list into tree items, and
 * OnKillActive turns the first top-level item back into a flat list. An item holds no more than
 * its caption; its entry lives in entries_ under the item's address, so code that creates or
 * deletes items must change both. What the user types stays in the fields until StoreItem copies
 * it to an entry, which happens on a change of selection, before an add or a move, and on leaving
 * the page. While removing_ is set, a change of selection stores nothing.
 */
#include "ui/mapprops/command_tree_page.h"

#include "mapmodel/entry_code_table.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"
#include "ui_command_tree_page.h"

#include <QTreeWidgetItem>

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string CodeText(std::int32_t code)
{
    std::string text;
    LoadEntryCodeText(text, FindEntryCode(code));
    return text;
}

// A code without a row in the table gives a negative index and counts as taking no argument; the
// flag is not looked up for it.
bool TakesArgument(std::int32_t code)
{
    const int index = FindEntryCode(code);
    return index >= 0 && GetEntryCodeFlag(index);
}

// The default tree, level by level: a group's children follow it, one level deeper.
struct DefaultRow {
    // The number of groups above the row. It may exceed the level of the row before by one at
    // most, and only if that row is a group: BuildDefaultTree would otherwise pad its stack with
    // nulls or hang the item under a command.
    int level;
    std::int32_t type;
    int message; // 0: the text of the code or of the kind
    std::int32_t code;
};

constexpr int kC = CCommandEntry::kCommand;
constexpr int kS = CCommandEntry::kSeparator;
constexpr int kG = CCommandEntry::kGroupStart;

// Row 0 is the one row at level 0, since only the first top-level item is saved. End markers are
// not listed; Flatten writes them.
constexpr DefaultRow kDefaultTree[] = {
    {0, kG, 0, 0},
    {1, kC, 0, 100},
    {1, kC, 0, 300},
    {1, kS, 0, 0},
    {1, kG, kMsgGroupZoom, 0},
    {2, kC, 0, 400},
    {2, kC, 0, 401},
    {1, kG, kMsgGroupSelect, 0},
    {2, kC, 0, 200},
    {2, kC, 0, 201},
    {2, kC, 0, 202},
    {2, kC, 0, 203},
    {2, kC, 0, 204},
    {2, kC, 0, 205},
    {2, kC, 0, 206},
    {2, kC, 0, 207},
    {1, kG, kMsgGroupPosition, 0},
    {2, kC, 0, 500},
    {2, kC, 0, 501},
    {2, kC, 0, 502},
    {1, kG, kMsgGroupMeasure, 0},
    {2, kC, 0, 600},
    {2, kC, 0, 601},
    {2, kC, 0, 602},
    {2, kS, 0, 0},
    {2, kC, 0, 603},
    {1, kG, kMsgGroupViews, 0},
    {2, kC, 0, 700},
    {2, kS, 0, 0},
    {2, kC, 0, 701},
    {1, kS, 0, 0},
    {1, kG, kMsgGroupOutput, 0},
    {2, kC, 0, 800},
    {2, kC, 0, 801},
    {2, kC, 0, 802},
};

} // namespace

CCommandTreePage::CCommandTreePage(QWidget* parent)
    : CMapPropertiesPage(parent)
    , ui_(std::make_unique<Ui::CCommandTreePage>())
{
    ui_->setupUi(this);
    connect(ui_->tree, &QTreeWidget::currentItemChanged, this, &CCommandTreePage::OnCurrentItemChanged);
    // activated is sent for a choice by the user only, so UpdateFields can set the row without
    // running OnCodeChosen.
    connect(ui_->codeCombo, &QComboBox::activated, this, &CCommandTreePage::OnCodeChosen);
    connect(ui_->addCommandButton, &QPushButton::clicked, this, &CCommandTreePage::OnAddCommand);
    connect(ui_->addSeparatorButton, &QPushButton::clicked, this, &CCommandTreePage::OnAddSeparator);
    connect(ui_->addGroupButton, &QPushButton::clicked, this, &CCommandTreePage::OnAddGroup);
    connect(ui_->deleteButton, &QPushButton::clicked, this, &CCommandTreePage::OnDeleteItem);
    connect(ui_->moveUpButton, &QPushButton::clicked, this, &CCommandTreePage::OnMoveUp);
    connect(ui_->moveDownButton, &QPushButton::clicked, this, &CCommandTreePage::OnMoveDown);
    connect(ui_->defaultTreeButton, &QPushButton::clicked, this, &CCommandTreePage::BuildDefaultTree);
}

CCommandTreePage::~CCommandTreePage()
{
    removing_ = true;
}

// A null item is simply not found, so callers may pass the tree's current item unchecked. The
// pointer returned stays good until the entry is erased; later insertions do not move it.
const CCommandEntry* CCommandTreePage::EntryOf(const QTreeWidgetItem* item) const
{
    auto it = entries_.find(item);
    return it == entries_.end() ? nullptr : &it->second;
}

// The code is read for commands only, which lets Add pass kNewCommandCode for every type.
QTreeWidgetItem* CCommandTreePage::InsertEntry(QTreeWidgetItem* parent, int position, std::int32_t type,
    std::optional<std::string> text, std::int32_t code)
{
    CCommandEntry entry;
    entry.SetType(type);
    if (type == CCommandEntry::kCommand) {
        entry.SetText(text ? *text : CodeText(code));
        entry.SetCommandCode(code);
    } else {
        entry.SetText(text ? *text
                           : LoadResourceString(
                               type == CCommandEntry::kSeparator ? kMsgCommandSeparator : kMsgCommandGroup));
    }
    return InsertCopy(parent, position, entry);
}

QTreeWidgetItem* CCommandTreePage::InsertCopy(
    QTreeWidgetItem* parent, int position, const CCommandEntry& entry)
{
    auto* item = new QTreeWidgetItem(QStringList {Q(entry.GetText())});
    const int count = parent ? parent->childCount() : ui_->tree->topLevelItemCount();
    // A position out of range means the end: among 3 children, both -1 and 7 become 3.
    const int at = position < 0 || position > count ? count : position;
    if (parent)
        parent->insertChild(at, item);
    else
        ui_->tree->insertTopLevelItem(at, item);
    entries_[item] = entry;
    return item;
}

void CCommandTreePage::OnInitDialog()
{
    // A change of selection during the clearing must not write the old fields into entries that
    // are about to go.
    removing_ = true;
    ui_->tree->clear();
    entries_.clear();
    removing_ = false;
    // The open groups, innermost last. The null at the bottom stands for the top level and is
    // never popped. For start A, command 1, start B, command 2, end, command 3, end, command 2
    // lands under B and command 3 under A.
    std::vector<QTreeWidgetItem*> parents {nullptr};
    for (const CCommandEntry& entry : commandEntries) {
        switch (entry.GetType()) {
        case CCommandEntry::kCommand:
        case CCommandEntry::kSeparator:
            InsertCopy(parents.back(), -1, entry);
            break;
        case CCommandEntry::kGroupStart:
            parents.push_back(InsertCopy(parents.back(), -1, entry));
            break;
        case CCommandEntry::kGroupEnd:
            // An end marker that closes no open group is passed over.
            if (parents.size() > 1)
                parents.pop_back();
            break;
        default:
            break;
        }
    }
    if (QTreeWidgetItem* first = ui_->tree->topLevelItem(0))
        first->setExpanded(true);
    // The codes must be in the list before UpdateFields runs, because it finds the row by text.
    // Row i is entry i of the code table, which OnCodeChosen relies on when it uses the row as a
    // table index.
    ui_->codeCombo->clear();
    for (int i = 0; i < GetEntryCodeCount(); ++i) {
        std::string text;
        LoadEntryCodeText(text, i);
        ui_->codeCombo->addItem(Q(text), GetEntryCode(i));
    }
    UpdateFields(ui_->tree->currentItem());
}

void CCommandTreePage::OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // The fields still show the previous item here, so they are stored before UpdateFields
    // overwrites them.
    if (previous && !removing_)
        StoreItem(previous);
    UpdateFields(current);
}

void CCommandTreePage::UpdateMoveButtons(QTreeWidgetItem* item)
{
    bool up = false, down = false;
    // An item with children cannot move, because MoveSelected rebuilds the item from its own entry
    // alone. Of 3 siblings, index 0 can only go down and index 2 only up.
    if (item && item->childCount() == 0) {
        QTreeWidgetItem* parent = item->parent();
        const int index = parent ? parent->indexOfChild(item) : ui_->tree->indexOfTopLevelItem(item);
        const int count = parent ? parent->childCount() : ui_->tree->topLevelItemCount();
        up = index > 0;
        down = index + 1 < count;
    }
    ui_->moveUpButton->setEnabled(up);
    ui_->moveDownButton->setEnabled(down);
}

void CCommandTreePage::UpdateFields(QTreeWidgetItem* item)
{
    const CCommandEntry* entry = EntryOf(item);
    // The button that adds a group is not among these, so a missing selection does not disable it
    // and an empty tree can get its first group.
    for (QWidget* w : {ui_->addCommandButton, ui_->addSeparatorButton, ui_->deleteButton})
        w->setEnabled(entry != nullptr);
    UpdateMoveButtons(entry ? item : nullptr);
    const bool command = entry && entry->GetType() == CCommandEntry::kCommand;
    const bool named = entry && entry->GetType() != CCommandEntry::kSeparator;
    ui_->textEdit->setText(entry ? Q(entry->GetText()) : QString());
    ui_->textEdit->setEnabled(named);
    ui_->textLabel->setEnabled(named);
    ui_->codeCombo->setEnabled(command);
    ui_->codeLabel->setEnabled(command);
    // The row is found by the code's text. If no row matches, the index is -1 and StoreItem leaves
    // the code of the entry as it is.
    ui_->codeCombo->setCurrentIndex(command ? ui_->codeCombo->findText(Q(CodeText(entry->GetCommandCode())),
                                        Qt::MatchExactly | Qt::MatchCaseSensitive)
                                            : -1);
    const bool argument
        = command && ui_->codeCombo->currentIndex() >= 0 && TakesArgument(entry->GetCommandCode());
    // The argument is shown even when the code takes none, so that StoreItem writes the same text
    // back instead of erasing it.
    ui_->argumentEdit->setText(command ? Q(entry->GetArgument()) : QString());
    ui_->argumentEdit->setEnabled(argument);
    ui_->argumentLabel->setEnabled(argument);
}

// Only switches the argument field; the chosen code reaches the entry in StoreItem.
void CCommandTreePage::OnCodeChosen(int index)
{
    const bool argument = index >= 0 && GetEntryCodeFlag(index);
    ui_->argumentEdit->setEnabled(argument);
    ui_->argumentLabel->setEnabled(argument);
}

// The fields must be showing this very item, as they are written over its entry unconditionally.
// The caption in the tree is renewed along with the entry's text.
void CCommandTreePage::StoreItem(QTreeWidgetItem* item)
{
    auto it = entries_.find(item);
    if (it == entries_.end())
        return;
    CCommandEntry& entry = it->second;
    entry.SetText(ui_->textEdit->text().toStdString());
    item->setText(0, ui_->textEdit->text());
    if (entry.GetType() == CCommandEntry::kCommand) {
        if (ui_->codeCombo->currentIndex() >= 0)
            entry.SetCommandCode(ui_->codeCombo->currentData().toInt());
        entry.SetArgument(ui_->argumentEdit->text().toStdString());
    }
}

// With a group selected, the new entry becomes its first child; with anything else, it goes right
// behind the selection, so a selected item at index 2 puts it at 3. With no selection it goes to
// the end of the top level.
void CCommandTreePage::Add(std::int32_t type)
{
    QTreeWidgetItem* selected = ui_->tree->currentItem();
    QTreeWidgetItem* parent = nullptr;
    int position = -1;
    if (selected) {
        StoreItem(selected);
        const CCommandEntry* entry = EntryOf(selected);
        if (entry && entry->GetType() == CCommandEntry::kGroupStart) {
            parent = selected;
            position = 0;
        } else {
            parent = selected->parent();
            position
                = (parent ? parent->indexOfChild(selected) : ui_->tree->indexOfTopLevelItem(selected)) + 1;
        }
    }
    QTreeWidgetItem* added = InsertEntry(parent, position, type, std::nullopt, kNewCommandCode);
    if (parent)
        parent->setExpanded(true);
    // The fields were stored above: the change of selection must not store them again.
    removing_ = true;
    ui_->tree->setCurrentItem(added);
    removing_ = false;
    UpdateFields(added);
}

void CCommandTreePage::OnAddCommand()
{
    Add(CCommandEntry::kCommand);
}

void CCommandTreePage::OnAddSeparator()
{
    Add(CCommandEntry::kSeparator);
}

void CCommandTreePage::OnAddGroup()
{
    Add(CCommandEntry::kGroupStart);
}

// Deleting an item also deletes its children, so their addresses are gathered first. Afterwards
// the addresses serve only as keys for clearing entries_, and are not dereferenced.
void CCommandTreePage::DeleteEntryTree(QTreeWidgetItem* item)
{
    std::vector<QTreeWidgetItem*> pending {item};
    std::vector<QTreeWidgetItem*> all;
    while (!pending.empty()) {
        QTreeWidgetItem* next = pending.back();
        pending.pop_back();
        all.push_back(next);
        for (int i = 0; i < next->childCount(); ++i)
            pending.push_back(next->child(i));
    }
    removing_ = true;
    delete item; // takes the item out of the tree, which moves its selection
    removing_ = false;
    for (QTreeWidgetItem* gone : all)
        entries_.erase(gone);
}

void CCommandTreePage::OnDeleteItem()
{
    QTreeWidgetItem* selected = ui_->tree->currentItem();
    if (!selected)
        return;
    DeleteEntryTree(selected);
    UpdateFields(ui_->tree->currentItem());
}

// Moves by deleting the item and inserting a copy. The target index needs no correction for the
// gap: in A B C, moving B down gives target 2, and inserting at 2 into A C yields A C B; moving it
// up gives target 0 and B A C.
void CCommandTreePage::MoveSelected(int step)
{
    QTreeWidgetItem* selected = ui_->tree->currentItem();
    if (!selected || selected->childCount() > 0)
        return;
    QTreeWidgetItem* parent = selected->parent();
    const int index = parent ? parent->indexOfChild(selected) : ui_->tree->indexOfTopLevelItem(selected);
    const int count = parent ? parent->childCount() : ui_->tree->topLevelItemCount();
    const int target = index + step;
    if (target < 0 || target >= count)
        return;
    StoreItem(selected);
    // Copied by value after the fields are stored, because DeleteEntryTree erases the entry it
    // came from.
    const CCommandEntry entry = *EntryOf(selected);
    DeleteEntryTree(selected);
    QTreeWidgetItem* moved = InsertCopy(parent, target, entry);
    removing_ = true;
    ui_->tree->setCurrentItem(moved);
    removing_ = false;
    UpdateFields(moved);
}

void CCommandTreePage::OnMoveUp()
{
    MoveSelected(-1);
}

void CCommandTreePage::OnMoveDown()
{
    MoveSelected(1);
}

void CCommandTreePage::BuildDefaultTree()
{
    if (QTreeWidgetItem* first = ui_->tree->topLevelItem(0))
        DeleteEntryTree(first);
    std::vector<QTreeWidgetItem*> levels;
    for (const DefaultRow& row : kDefaultTree) {
        // Cuts the stack to the ancestors of the row. After a row at level 2 it holds three items;
        // a following row at level 1 keeps only the root, which becomes the parent. Level 0
        // empties it, and the item goes to position 0 of the top level, ahead of any other items
        // there.
        levels.resize(static_cast<std::size_t>(row.level));
        QTreeWidgetItem* parent = levels.empty() ? nullptr : levels.back();
        std::optional<std::string> text;
        if (row.message)
            text = LoadResourceString(row.message);
        QTreeWidgetItem* item = InsertEntry(parent, parent ? -1 : 0, row.type, text, row.code);
        levels.push_back(item);
    }
    QTreeWidgetItem* top = ui_->tree->topLevelItem(0);
    top->setExpanded(true);
    removing_ = true;
    ui_->tree->setCurrentItem(top);
    removing_ = false;
    UpdateFields(top);
}

// Group G with command 1 and an empty group H becomes G, 1, H, end, end. The closing marker is
// made here and has no item in the tree.
void CCommandTreePage::Flatten(const QTreeWidgetItem& item, std::vector<CCommandEntry>& out) const
{
    out.push_back(*EntryOf(&item));
    for (int i = 0; i < item.childCount(); ++i) {
        const QTreeWidgetItem& child = *item.child(i);
        if (EntryOf(&child)->GetType() == CCommandEntry::kGroupStart)
            Flatten(child, out);
        else
            out.push_back(*EntryOf(&child));
    }
    CCommandEntry end;
    end.SetType(CCommandEntry::kGroupEnd);
    out.push_back(end);
}

bool CCommandTreePage::OnKillActive()
{
    if (QTreeWidgetItem* selected = ui_->tree->currentItem())
        StoreItem(selected);
    std::vector<CCommandEntry> flat;
    if (const QTreeWidgetItem* first = ui_->tree->topLevelItem(0))
        Flatten(*first, flat);
    // End markers count too, so a group costs two entries. A list of exactly kMaximumEntries
    // passes; one more is refused, and commandEntries keeps its former content.
    if (flat.size() > kMaximumEntries) {
        ShowMessage(kMsgTooManyEntries, {std::to_string(kMaximumEntries)});
        return false;
    }
    commandEntries = std::move(flat);
    return true;
}
