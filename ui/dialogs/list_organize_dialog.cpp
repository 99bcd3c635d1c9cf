/*
 * Lets the user thin out the numbered favourites and changes the store only on OK. Each row
 * carries the number its favourite had when the list was filled, and Delete takes away rows only,
 * so Cancel leaves the store as it was. OnOk compares each row's position with the carried number
 * and moves the texts that have shifted.
 */
#include "ui/dialogs/list_organize_dialog.h"

#include "ui/dialogs/favourite_store.h"
#include "ui_list_organize_dialog.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The row's favourite number.
constexpr int kNumberRole = Qt::UserRole;
// The longest favourite text read.
constexpr std::size_t kFavouriteTextLimit = 1024;

} // namespace

// A text without a comma is a name as a whole, since find gives npos and substr then runs to the
// end; "Home,12,7" gives "Home".
std::string FavouriteName(const std::string& text)
{
    return text.substr(0, text.find(','));
}

CListOrganizeDialog::CListOrganizeDialog(IFavouriteStore* store, QWidget* parent)
    : CSmallDialog(parent)
    , store_(store)
    , ui_(std::make_unique<Ui::CListOrganizeDialog>())
{
    ui_->setupUi(this);
    connect(ui_->list_1026, &QListWidget::itemSelectionChanged, this, &CListOrganizeDialog::UpdateButtons);
    connect(ui_->delete_1027, &QPushButton::clicked, this, &CListOrganizeDialog::OnDelete);
}

CListOrganizeDialog::~CListOrganizeDialog() = default;

void CListOrganizeDialog::OnInitDialog()
{
    if (store_) {
        const int count = store_->GetFavouriteCount();
        for (int k = 1; k <= count; ++k) {
            std::string text;
            // A number without text gets no row, so OK closes that gap as well.
            if (!store_->ReadFavourite(k, text))
                continue;
            // Only this local copy is cut; OnOk reads the text anew and moves it in full.
            text.resize(std::min(text.size(), kFavouriteTextLimit));
            auto* row = new QListWidgetItem(QString::fromStdString(FavouriteName(text)), ui_->list_1026);
            row->setData(kNumberRole, k);
        }
    }
    ui_->list_1026->setFocus(Qt::OtherFocusReason);
    UpdateButtons();
}

void CListOrganizeDialog::UpdateButtons()
{
    ui_->delete_1027->setEnabled(!ui_->list_1026->selectedItems().isEmpty());
}

void CListOrganizeDialog::OnDelete()
{
    std::vector<int> rows;
    for (QListWidgetItem* item : ui_->list_1026->selectedItems())
        rows.push_back(ui_->list_1026->row(item));
    std::sort(rows.begin(), rows.end());
    // Of a larger selection the topmost 100 rows go and the others stay in the list.
    if (rows.size() > std::size_t(kDeleteLimit))
        rows.resize(kDeleteLimit);
    // From the bottom up, so that taking a row does not shift the numbers still to come. takeItem
    // hands the item over, hence the delete.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        delete ui_->list_1026->takeItem(*row);
    ui_->list_1026->setFocus(Qt::OtherFocusReason);
    UpdateButtons();
}

bool CListOrganizeDialog::OnOk()
{
    if (!store_)
        return true;
    const int oldCount = store_->GetFavouriteCount();
    const int rows = ui_->list_1026->count();
    // Every kept favourite is read before any is renumbered.
    std::vector<std::pair<int, std::string>> moved;
    // With favourites 1 to 4 and the second deleted, the rows carry 1, 3 and 4: 1 stays, 3 moves
    // to 2, 4 moves to 3, the count becomes 3 and number 4 is emptied below.
    for (int j = 0; j < rows; ++j) {
        const int k = ui_->list_1026->item(j)->data(kNumberRole).toInt();
        if (k == j + 1)
            continue;
        std::string text;
        store_->ReadFavourite(k, text);
        moved.emplace_back(j + 1, std::move(text));
    }
    store_->SetFavouriteCount(rows);
    for (const auto& [number, text] : moved)
        store_->WriteFavourite(number, text);
    for (int k = rows + 1; k <= oldCount; ++k)
        store_->WriteFavourite(k, std::string());
    return true;
}
