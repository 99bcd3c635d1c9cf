/*
 * Shows the names of one catalogue level in a list and returns the one picked. exec fills the list
 * before anything is shown; FillList chooses the fetch by kind_ and puts the current name back as
 * the selection. From then on chosenName_ follows the selected row, through refreshes and switches
 * between whole and short names, until accept fixes it. The kind, the server and the names above
 * the level must therefore be set before exec, and the record of a column is copied after it.
 */
#include "ui/datasource/data_source_chooser_dialog.h"

#include "datasource/catalog/data_source_session.h"
#include "datasource/catalog/named_entry_cache.h"
#include "mapmodel/text_compare.h"
#include "platform/messages/resource_text.h"
#include "platform/shell/wait_cursor.h"
#include "ui/dialog_checks.h"
#include "ui_data_source_chooser_dialog.h"

#include <QPushButton>

int g_chooserShowQualifiedNames = 0;

namespace {

constexpr char kQualifiedNameSeparator = '\\';

std::string LastPart(const std::string& qualified)
{
    // For "a\b\c" this gives "c"; a name without a separator comes back whole.
    const std::size_t separator = qualified.rfind(kQualifiedNameSeparator);
    return separator == std::string::npos ? qualified : qualified.substr(separator + 1);
}

bool IsQualified(const std::string& name)
{
    return name.find(kQualifiedNameSeparator) != std::string::npos;
}

int CaptionMessage(int kind)
{
    switch (kind) {
    case CDataSourceChooserDialog::kQualifiedNames:
        return kMsgChooseQualifiedName;
    case CDataSourceChooserDialog::kDataSources:
        return kMsgChooseDataSource;
    case CDataSourceChooserDialog::kTables:
        return kMsgChooseTable;
    default:
        return kMsgChooseColumn;
    }
}

template <class Entry> QStringList NamesOf(const CEntryList<Entry>& entries)
{
    QStringList names;
    for (const std::unique_ptr<Entry>& entry : entries)
        names.push_back(QString::fromStdString(entry->GetName()));
    return names;
}

} // namespace

CDataSourceChooserDialog::CDataSourceChooserDialog(QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::DataSourceChooserDialog>())
{
    ui_->setupUi(this);
    connect(ui_->list_1276, &QListWidget::itemSelectionChanged, this,
        &CDataSourceChooserDialog::OnSelectionChanged);
    // A double click confirms through the same check as the OK button.
    connect(ui_->list_1276, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(ui_->showQualified_1304, &QCheckBox::clicked, this,
        &CDataSourceChooserDialog::OnShowQualifiedClicked);
    connect(ui_->refresh, &QPushButton::clicked, this, [this] { FillList(false); });
    UpdateOkButton();
}

CDataSourceChooserDialog::~CDataSourceChooserDialog() = default;

int CDataSourceChooserDialog::exec()
{
    // Nothing has been shown yet, so a failed fetch ends as a cancel without an empty dialog
    // appearing. A kind left at kNone ends here too.
    if (!FillList(true))
        return QDialog::Rejected;
    setWindowTitle(QString::fromStdString(LoadResourceString(CaptionMessage(kind_))));
    ui_->showQualified_1304->setVisible(kind_ == kQualifiedNames);
    // setChecked does not emit clicked, so showing the stored state does not fill the list a
    // second time.
    ui_->showQualified_1304->setChecked(g_chooserShowQualifiedNames != 0);
    return QDialog::exec();
}

bool CDataSourceChooserDialog::FillList(bool useCache)
{
    CWaitCursor wait;
    // Reset first, so that a failed fetch or another kind does not leave a pointer to an earlier
    // column list.
    columns_ = nullptr;
    // A cache set by the caller wins; one taken from the session is kept for later fills.
    if (!cache_)
        if (CDataSourceSession* session = GetDataSourceSession())
            cache_ = &session->Catalogue();
    if (!cache_)
        return false;
    QStringList names;
    bool listed = false;
    switch (kind_) {
    case kQualifiedNames:
        if (const std::vector<std::string>* pairs = cache_->FetchPairList(useCache, serverLocation_)) {
            // This path clears the list and selects the name itself, hence the early return.
            FillQualifiedNames(*pairs);
            return true;
        }
        break;
    case kDataSources:
        if (const auto* sources = cache_->FetchChildren(useCache, serverLocation_)) {
            names = NamesOf(*sources);
            listed = true;
        }
        break;
    case kTables:
        if (const auto* tables = cache_->FetchChildList(useCache, serverLocation_, dataSource_)) {
            names = NamesOf(*tables);
            listed = true;
        }
        break;
    case kColumns:
        columns_ = cache_->FetchChildCatalogue(useCache, serverLocation_, dataSource_, table_);
        if (columns_) {
            for (const CCatalogListingRecord& column : *columns_)
                names.push_back(QString::fromStdString(column.name));
            listed = true;
        }
        break;
    default:
        break;
    }
    // Leaves before the list is cleared, so a refresh that fails keeps the rows already shown.
    if (!listed)
        return false;
    ui_->list_1276->clear();
    ui_->list_1276->addItems(names);
    SelectChosenName();
    return true;
}

void CDataSourceChooserDialog::FillQualifiedNames(const std::vector<std::string>& names)
{
    // With short names shown, a current "a\b\ROADS" becomes "ROADS" once its entry is met. With
    // whole names shown, "ROADS" becomes the first entry whose last part is "ROADS", even if later
    // entries end the same way. Without this step SelectChosenName would look for a form that is
    // not in the list.
    const bool whole = g_chooserShowQualifiedNames != 0;
    // The current value is brought into the form shown, by the first entry it matches.
    bool inShownForm = chosenName_.empty() || IsQualified(chosenName_) == whole;
    ui_->list_1276->clear();
    for (const std::string& name : names) {
        ui_->list_1276->addItem(QString::fromStdString(whole ? name : LastPart(name)));
        if (inShownForm)
            continue;
        if (whole && TextEqualsIgnoringCase(LastPart(name), chosenName_)) {
            chosenName_ = name;
            inShownForm = true;
        } else if (!whole && TextEqualsIgnoringCase(name, chosenName_)) {
            chosenName_ = LastPart(name);
            inShownForm = true;
        }
    }
    SelectChosenName();
}

void CDataSourceChooserDialog::SelectChosenName()
{
    // MatchStartsWith ignores case and accepts a prefix: "road" finds "ROADS". Selecting that row
    // runs OnSelectionChanged, which puts the row's full text into chosenName_.
    const QList<QListWidgetItem*> found
        = ui_->list_1276->findItems(QString::fromStdString(chosenName_), Qt::MatchStartsWith);
    if (!found.isEmpty())
        ui_->list_1276->setCurrentItem(found.front());
    // Needed when no row matches, since no selection signal need come then.
    UpdateOkButton();
}

void CDataSourceChooserDialog::OnSelectionChanged()
{
    const QList<QListWidgetItem*> selected = ui_->list_1276->selectedItems();
    // An empty selection leaves the name alone, so clearing the list for a refill does not lose
    // the name to select again.
    if (!selected.isEmpty())
        chosenName_ = selected.front()->text().toStdString();
    UpdateOkButton();
}

void CDataSourceChooserDialog::OnShowQualifiedClicked(bool checked)
{
    // Set before the refill, because FillQualifiedNames reads it to choose the form.
    g_chooserShowQualifiedNames = checked ? 1 : 0;
    FillList(true);
}

void CDataSourceChooserDialog::UpdateOkButton()
{
    ui_->buttons->button(QDialogButtonBox::Ok)->setEnabled(!ui_->list_1276->selectedItems().isEmpty());
}

void CDataSourceChooserDialog::accept()
{
    const QList<QListWidgetItem*> selected = ui_->list_1276->selectedItems();
    // No selection is passed as -1, which fails the check; the empty last argument means no field
    // name, so the general message is shown.
    if (!CheckRequiredNumber(selected.isEmpty() ? -1 : ui_->list_1276->row(selected.front()), true, {})) {
        ui_->list_1276->setFocus();
        return;
    }
    chosenName_ = selected.front()->text().toStdString();
    if (kind_ == kQualifiedNames)
        g_chooserShowQualifiedNames = ui_->showQualified_1304->isChecked() ? 1 : 0;
    QDialog::accept();
}

void CDataSourceChooserDialog::CopyChosenRecord()
{
    if (kind_ != kColumns || !columns_)
        return;
    // Takes the first column whose name matches without regard to case; when none does,
    // chosenColumn_ stays as it was.
    for (const CCatalogListingRecord& column : *columns_)
        if (TextEqualsIgnoringCase(column.name, chosenName_)) {
            chosenColumn_ = column;
            return;
        }
}
