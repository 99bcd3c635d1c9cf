/*
 * Edits a list of access entries through one shared set of fields and a combo whose items carry
 * raw pointers into entries. current_ is the index of the item the fields belong to. When the user
 * picks another item, OnUserSelection first has CommitEntry rename, read, check and store the old
 * one, then OnSelchangeEntry loads the new one. Code that moves the combo itself blocks its
 * signals, so it must set current_ or call OnSelchangeEntry on its own. OnKillActive checks the
 * whole list before the page may be left.
 */
#include "ui/access/access_entry_page.h"

#include "mapmodel/map_data.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"
#include "ui/controls/data_exchange.h"
#include "ui_access_entry_page.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <iterator>

namespace {

// "Service %1": the names of new named entries.
constexpr int kDefaultMaxResults = 200;
constexpr int kLargestMaxResults = 1000;
// The last number MakeUniqueName tries before it gives up.
constexpr int kLastNameNumber = 32767;

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string StandardItemText()
{
    return LoadResourceString(kMsgStandardService);
}

} // namespace

CAccessEntryPage::CAccessEntryPage(QWidget* parent)
    : CMapPropertiesPage(parent)
    , ui_(std::make_unique<Ui::CAccessEntryPage>())
{
    ui_->setupUi(this);
    // Opening the list counts as leaving the entry: it is stored first, and the list stays closed
    // if that fails.
    ui_->entry_1080->beforeListOpens = [this] { return CommitEntry(); };
    connect(ui_->entry_1080, &QComboBox::currentIndexChanged, this, &CAccessEntryPage::OnUserSelection);
    // textEdited fires for the user's typing but not for text set by code, so typedName_ does not
    // pick up names the page writes itself.
    connect(ui_->entry_1080->lineEdit(), &QLineEdit::textEdited, this,
        [this](const QString& text) { typedName_ = text; });
    connect(ui_->add_1303, &QPushButton::clicked, this, &CAccessEntryPage::OnAddEntry);
    connect(ui_->delete_1304, &QPushButton::clicked, this, &CAccessEntryPage::OnDeleteEntry);
}

// Defined here because the header only declares Ui::CAccessEntryPage, and unique_ptr needs the
// full type to delete it.
CAccessEntryPage::~CAccessEntryPage() = default;

void CAccessEntryPage::showEvent(QShowEvent* event)
{
    // A page can be shown many times; filling it again would throw away the current selection and
    // unsaved fields.
    if (!initialised_)
        OnInitDialog();
    CMapPropertiesPage::showEvent(event);
}

// Null means an item without an entry, such as the standard item before anything is stored for it,
// or an index outside the list. The pointers stay good while entries grows, because the vector
// moves the unique_ptrs and not the entries; they end when RemoveEntry deletes the entry.
CAccessEntry* CAccessEntryPage::EntryAt(int index) const
{
    return static_cast<CAccessEntry*>(ui_->entry_1080->itemData(index).value<void*>());
}

void CAccessEntryPage::SetEntryAt(int index, CAccessEntry* entry)
{
    ui_->entry_1080->setItemData(index, QVariant::fromValue(static_cast<void*>(entry)));
}

// MatchFixedString ignores case, so names that differ only in case count as the same. Returns -1
// when there is no match.
int CAccessEntryPage::FindItem(const std::string& text) const
{
    return ui_->entry_1080->findText(Text(text), Qt::MatchFixedString);
}

void CAccessEntryPage::OnInitDialog()
{
    initialised_ = true;
    current_ = -1;
    CEntryCombo* combo = ui_->entry_1080;
    // Adding the first item to an empty combo selects it and would run OnUserSelection halfway
    // through the filling; OnSelchangeEntry is called at the end instead.
    const QSignalBlocker quiet(combo);
    combo->clear();
    bool standardMet = false;
    for (const auto& entry : entries) {
        // Items are made for named entries and the first standard one. Any other entry stays in
        // entries without an item.
        if (entry->GetKind() == CAccessEntry::kNamed) {
            combo->addItem(Text(entry->GetName()));
        } else if (entry->GetKind() == CAccessEntry::kStandard && !standardMet) {
            standardMet = true;
            combo->addItem(Text(StandardItemText()));
        } else {
            continue;
        }
        SetEntryAt(combo->count() - 1, entry.get());
    }
    DoDataExchange(false);
    ui_->maxResults_1077->SetStep(1);
    ui_->maxResults_1077->SetRange(1, kLargestMaxResults);
    // With no standard entry the item is added with a null pointer; CommitEntry creates the entry
    // once there is something to store.
    if (!standardMet) {
        combo->addItem(Text(StandardItemText()));
        SetEntryAt(combo->count() - 1, nullptr);
    }
    combo->setCurrentIndex(0);
    OnSelchangeEntry();
}

bool CAccessEntryPage::DoDataExchange(bool saving)
{
    // The two arrays run in parallel, so a field must hold the same position in both.
    QLineEdit* const edits[] = {ui_->address_1076, ui_->firstQuery_1078, ui_->secondQuery_1079,
        ui_->password_1301, ui_->confirm_1302};
    std::string* const texts[]
        = {&addressText_, &firstQueryText_, &secondQueryText_, &passwordText_, &confirmationText_};
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        if (saving)
            *texts[i] = edits[i]->text().toStdString();
        else
            edits[i]->setText(Text(*texts[i]));
    }
    if (!saving)
        return true;
    // The texts have already been copied to the members when a check fails; a caller that gets
    // false must not store them in an entry.
    CDataExchange exchange(true);
    if (!ui_->maxResults_1077->ExchangeValue(exchange))
        return false;
    if (passwordText_ != confirmationText_) {
        exchange.PrepareControl(ui_->password_1301);
        return exchange.Fail(kMsgServicePasswordsDiffer, {});
    }
    return true;
}

void CAccessEntryPage::ResetFieldTexts()
{
    addressText_.clear();
    firstQueryText_.clear();
    secondQueryText_.clear();
    passwordText_.clear();
    confirmationText_.clear();
    maxResults_ = kDefaultMaxResults;
}

// Loads the selected item into the fields and makes it current. The texts are reset first, so a
// standard or missing entry shows empty queries and the default count. Returns false, with
// current_ unchanged, when nothing is selected.
bool CAccessEntryPage::OnSelchangeEntry()
{
    ResetFieldTexts();
    typedName_.reset();
    const int selected = ui_->entry_1080->currentIndex();
    if (selected < 0)
        return false;
    current_ = selected;
    const CAccessEntry* entry = EntryAt(selected);
    if (entry) {
        addressText_ = entry->GetServerAddress();
        // The confirmation is filled as well, so a password left alone passes the comparison in
        // DoDataExchange.
        passwordText_ = confirmationText_ = entry->GetPassword();
        if (entry->GetKind() == CAccessEntry::kNamed) {
            secondQueryText_ = entry->GetSecondQueryText();
            maxResults_ = entry->GetMaxResults();
            firstQueryText_ = entry->GetFirstQueryText();
        }
    }
    EnableNamedFields(entry && entry->GetKind() == CAccessEntry::kNamed);
    DoDataExchange(false);
    // DoDataExchange(false) writes just the five text fields, so the count is set separately.
    ui_->maxResults_1077->SetValue(maxResults_);
    return true;
}

// A choice of the keyboard or the list: the entry left is stored first, under the name typed
// for it; when it cannot be, the choice is taken back so that nothing typed is lost.
void CAccessEntryPage::OnUserSelection(int index)
{
    const int chosen = index;
    CEntryCombo* combo = ui_->entry_1080;
    // The combo has already moved and replaced its edit text, while CommitEntry reads the name
    // from there. So the old item is selected again and the typed name put back before storing.
    if (current_ >= 0 && current_ != chosen) {
        {
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(current_);
            if (typedName_)
                combo->setEditText(*typedName_);
        }
        if (!CommitEntry())
            return;
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(std::min(chosen, combo->count() - 1));
    }
    OnSelchangeEntry();
}

void CAccessEntryPage::ClearEntryFields()
{
    ResetFieldTexts();
    ui_->maxResults_1077->SetValue(maxResults_);
    DoDataExchange(false);
}

void CAccessEntryPage::EnableNamedFields(bool enable)
{
    for (QWidget* w : std::initializer_list<QWidget*> {ui_->secondQuery_1079, ui_->firstQuery_1078,
             ui_->maxResults_1077, ui_->label_1089, ui_->label_1091, ui_->label_1090})
        w->setEnabled(enable);
}

// Takes the combo's text as the new name of the current entry. An empty text gives false; a text
// that matches an item, or an entry that is not named, changes nothing and gives true.
bool CAccessEntryPage::CheckRenameEntry()
{
    CEntryCombo* combo = ui_->entry_1080;
    if (combo->count() == 0)
        return true;
    const std::string text = combo->currentText().toStdString();
    if (text.empty())
        return false;
    CAccessEntry* entry = current_ >= 0 ? EntryAt(current_) : nullptr;
    if (FindItem(text) < 0 && entry && combo->itemText(current_).toStdString() != text
        && entry->GetKind() == CAccessEntry::kNamed) {
        const QSignalBlocker quiet(combo);
        // The renamed item is taken out and added at the end, so its pointer and current_ must be
        // set again. With items A, B, C and current_ 1, typing D leaves A, C, D and current_ 2.
        // Unblocked signals would start OnUserSelection in between.
        combo->removeItem(current_);
        combo->addItem(Text(text));
        current_ = combo->count() - 1;
        SetEntryAt(current_, entry);
        combo->setCurrentIndex(current_);
        entry->SetName(text);
    }
    return true;
}

// Renames first, then reads and checks the fields, and writes to the entry only after all of that
// has passed. With no current item there is nothing to store, which counts as success.
bool CAccessEntryPage::CommitEntry()
{
    if (!CheckRenameEntry())
        return false;
    if (current_ < 0)
        return true;
    ui_->maxResults_1077->GetValue(maxResults_);
    if (!DoDataExchange(true))
        return false;
    CAccessEntry* entry = EntryAt(current_);
    // This is the standard item without an entry. Its text must still be the standard one; empty
    // address and password fields create nothing, anything else makes the entry and ties it to the
    // item.
    if (!entry) {
        if (ui_->entry_1080->currentText().toStdString() != StandardItemText())
            return false;
        if (addressText_.empty() && passwordText_.empty() && confirmationText_.empty())
            return true;
        auto standard = std::make_unique<CAccessEntry>();
        standard->SetKind(CAccessEntry::kStandard);
        standard->SetServiceNumber(1);
        entry = standard.get();
        entries.push_back(std::move(standard));
        SetEntryAt(current_, entry);
    }
    entry->SetServerAddress(addressText_);
    entry->SetPassword(passwordText_);
    if (entry->GetKind() == CAccessEntry::kNamed) {
        entry->SetSecondQueryText(secondQueryText_);
        entry->SetMaxResults(maxResults_);
        entry->SetFirstQueryText(firstQueryText_);
    }
    return true;
}

// Tries the numbers from 1 up and returns the first name not in the combo, or an empty string when
// all are taken. If 1 and 2 are in use, the result carries 3.
std::string CAccessEntryPage::MakeUniqueName() const
{
    for (int n = 1; n <= kLastNameNumber; ++n) {
        std::string candidate = FormatResourceString(kMsgNewServiceName, {std::to_string(n)});
        if (FindItem(candidate) < 0)
            return candidate;
    }
    return {};
}

void CAccessEntryPage::OnAddEntry()
{
    // The fields are about to be cleared for the new entry, so the old one must be stored first;
    // if it cannot be, nothing is added.
    if (!CommitEntry())
        return;
    auto named = std::make_unique<CAccessEntry>();
    named->SetKind(CAccessEntry::kNamed);
    named->SetServiceNumber(1);
    named->SetName(MakeUniqueName());
    CAccessEntry* entry = named.get();
    entries.push_back(std::move(named));
    CEntryCombo* combo = ui_->entry_1080;
    {
        const QSignalBlocker quiet(combo);
        combo->addItem(Text(entry->GetName()));
        current_ = combo->count() - 1;
        SetEntryAt(current_, entry);
        combo->setCurrentIndex(current_);
    }
    // Selects the generated name so that typing replaces it.
    combo->lineEdit()->selectAll();
    ClearEntryFields();
    EnableNamedFields(true);
    combo->setFocus(Qt::OtherFocusReason);
}

void CAccessEntryPage::RemoveEntry(CAccessEntry* entry)
{
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                      [entry](const std::unique_ptr<CAccessEntry>& e) { return e.get() == entry; }),
        entries.end());
}

// A named entry goes together with its item. The standard item stays and just loses its entry, and
// its fields are cleared.
void CAccessEntryPage::OnDeleteEntry()
{
    CEntryCombo* combo = ui_->entry_1080;
    const int selected = combo->currentIndex();
    CAccessEntry* entry = selected < 0 ? nullptr : EntryAt(selected);
    if (!entry)
        return;
    // Read now, because RemoveEntry deletes the entry and the kind is needed after that.
    const bool named = entry->GetKind() == CAccessEntry::kNamed;
    {
        const QSignalBlocker quiet(combo);
        if (named)
            combo->removeItem(selected);
        else
            SetEntryAt(selected, nullptr);
    }
    RemoveEntry(entry);
    if (!named) {
        ClearEntryFields();
        return;
    }
    if (combo->count() == 0) {
        current_ = -1;
        ClearEntryFields();
        EnableNamedFields(false);
        return;
    }
    {
        const QSignalBlocker quiet(combo);
        // Moves to the item before the deleted one, or to the first: from 2 to 1, from 0 to 0.
        // Signals are blocked so that OnUserSelection does not store the deleted entry's fields.
        combo->setCurrentIndex(std::max(selected - 1, 0));
    }
    OnSelchangeEntry();
    combo->setFocus(Qt::OtherFocusReason);
}

// Returns the message of the first check that fails, in table order, and sets control only then.
int CAccessEntryPage::CheckEntry(const CAccessEntry& entry, QWidget*& control) const
{
    if (entry.GetKind() == CAccessEntry::kNamed) {
        const std::pair<bool, std::pair<int, QWidget*>> checks[] = {
            {entry.GetName().empty(), {kMsgServiceNameMissing, ui_->entry_1080}},
            {entry.GetServerAddress().empty(), {kMsgServiceAddressMissing, ui_->address_1076}},
            {entry.GetSecondQueryText().empty(), {kMsgSecondQueryMissing, ui_->secondQuery_1079}},
            {entry.GetMaxResults() < 1, {kMsgMaxResultsTooSmall, ui_->maxResults_1077}},
            {entry.GetFirstQueryText().empty(), {kMsgFirstQueryMissing, ui_->firstQuery_1078}},
        };
        for (const auto& [failed, failure] : checks) {
            if (failed) {
                control = failure.second;
                return failure.first;
            }
        }
        return 0;
    }
    // OnKillActive drops a standard entry with neither address nor password beforehand, so this
    // catches a password without an address.
    if (entry.GetServerAddress().empty()) {
        control = ui_->address_1076;
        return kMsgServiceAddressMissing;
    }
    return 0;
}

bool CAccessEntryPage::OnKillActive()
{
    if (!DoDataExchange(true))
        return false;
    CommitEntry();
    CEntryCombo* combo = ui_->entry_1080;
    for (int i = 0; i < combo->count(); ++i) {
        CAccessEntry* entry = EntryAt(i);
        if (!entry)
            continue;
        // An emptied standard entry is dropped rather than reported. Its item stays with a null
        // pointer, so the loop's indexes do not shift.
        if (entry->GetKind() != CAccessEntry::kNamed && entry->GetServerAddress().empty()
            && entry->GetPassword().empty()) {
            SetEntryAt(i, nullptr);
            RemoveEntry(entry);
            continue;
        }
        QWidget* control = nullptr;
        const int message = CheckEntry(*entry, control);
        if (message == 0)
            continue;
        {
            const QSignalBlocker quiet(combo);
            // The faulty entry is brought into the fields before the message, so the control that
            // gets the focus shows its values.
            combo->setCurrentIndex(i);
        }
        OnSelchangeEntry();
        ShowMessage(message, MessageButtons::kOk, MessageIcon::kExclamation);
        control->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// The page edits these new objects, so the map's own entries are not the ones it writes to.
std::vector<std::unique_ptr<CAccessEntry>> CopyAccessEntries(const CMapData& map)
{
    std::vector<std::unique_ptr<CAccessEntry>> copies;
    for (const auto& entry : map.AccessEntries())
        copies.push_back(std::make_unique<CAccessEntry>(*entry));
    return copies;
}

// Hands over plain pointers in page order; the unique_ptrs keep ownership.
void StoreAccessEntries(CMapData& map, const std::vector<std::unique_ptr<CAccessEntry>>& entries)
{
    std::vector<CAccessEntry*> list;
    for (const auto& entry : entries)
        list.push_back(entry.get());
    map.SetAccessEntries(list);
}
