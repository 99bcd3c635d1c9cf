/*
 * Edits a list of link definitions, each with its pairs of layer name and value. The combo box
 * carries the address of each definition as item data, and the pairs are edited in workingPairs_
 * until StoreDefinition writes them back. currentDefinition_ and currentPair_ say whose values the
 * fields show; they lag behind the widgets' own rows, so a handler can store the old values before
 * it shows the new ones. updating_ mutes those handlers while code changes the widgets.
 */
#include "ui/mapprops/link_definition_page.h"

#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"
#include "ui/dialogs/text_choice_dialog.h"
#include "ui_link_definition_page.h"

#include <QLineEdit>

#include <algorithm>

namespace {

constexpr const char* kPairValueBase = "value";

QString Text(int id)
{
    return QString::fromStdString(LoadResourceString(id));
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Whole text selected on focus, as in every edit of the page.
class CSelectAllOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The selection is queued because the edit has yet to handle the focus event, and a mouse
        // click that brought the focus would then set the cursor and undo it.
        if (event->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
        return false;
    }
};

} // namespace

CLinkDefinitionPage::CLinkDefinitionPage(QWidget* parent)
    : CMapPropertiesPage(parent)
    , ui_(std::make_unique<Ui::CLinkDefinitionPage>())
{
    ui_->setupUi(this);
    chooseLayer = [](const std::vector<std::string>& names) {
        CTextChoiceDialog dialog;
        dialog.texts = names;
        return dialog.exec() == QDialog::Accepted ? dialog.chosenText : std::string();
    };
    // One filter serves all four edits; as a child of the page it is deleted with it.
    auto* selectAll = new CSelectAllOnFocus(this);
    for (QLineEdit* edit : {ui_->targetEdit, ui_->secondEdit, ui_->everyLayerEdit, ui_->pairValueEdit})
        edit->installEventFilter(selectAll);
    // Pressing Enter would otherwise add a row that has no definition behind it.
    ui_->definitionCombo->setInsertPolicy(QComboBox::NoInsert);
    connect(ui_->definitionCombo, &CStoringComboBox::popupAboutToShow, this, [this] { StoreDefinition(); });
    connect(ui_->definitionCombo, &QComboBox::currentIndexChanged, this,
        &CLinkDefinitionPage::OnDefinitionChanged);
    // textEdited reports typing only, not text set by code. typedName_ therefore still holds the
    // typed name after the combo box has replaced its text with that of another row.
    connect(ui_->definitionCombo->lineEdit(), &QLineEdit::textEdited, this,
        [this](const QString& text) { typedName_ = text; });
    connect(ui_->modeCombo, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    connect(ui_->pairList, &QListWidget::currentRowChanged, this, &CLinkDefinitionPage::OnPairChanged);
    connect(ui_->newDefinitionButton, &QPushButton::clicked, this, &CLinkDefinitionPage::OnNewDefinition);
    connect(
        ui_->deleteDefinitionButton, &QPushButton::clicked, this, &CLinkDefinitionPage::OnDeleteDefinition);
    connect(ui_->addPairButton, &QPushButton::clicked, this, &CLinkDefinitionPage::OnAddPair);
    connect(ui_->deletePairButton, &QPushButton::clicked, this, &CLinkDefinitionPage::OnDeletePair);
}

CLinkDefinitionPage::~CLinkDefinitionPage() = default;

// The address is good only as long as the definition is in definitions, so row and object must be
// removed together. Growth of the vector does no harm, since the definitions are separate heap
// objects.
CLinkDefinition* CLinkDefinitionPage::DefinitionAt(int index) const
{
    if (index < 0 || index >= ui_->definitionCombo->count())
        return nullptr;
    return reinterpret_cast<CLinkDefinition*>(ui_->definitionCombo->itemData(index).value<quintptr>());
}

int CLinkDefinitionPage::IndexOfDefinition(const CLinkDefinition* definition) const
{
    return ui_->definitionCombo->findData(QVariant::fromValue(reinterpret_cast<quintptr>(definition)));
}

// Selects a row without running OnDefinitionChanged. currentDefinition_ is not changed here, so
// callers set it themselves or call ShowDefinition.
void CLinkDefinitionPage::SelectDefinition(int index)
{
    updating_ = true;
    ui_->definitionCombo->setCurrentIndex(index);
    updating_ = false;
}

void CLinkDefinitionPage::OnInitDialog()
{
    // Adding the first item to an empty combo box makes it current, which would run the handlers
    // halfway through the filling.
    updating_ = true;
    ui_->modeCombo->clear();
    ui_->modeCombo->addItems({Text(kMsgPerLayerMode), Text(kMsgEveryLayerMode)});
    ui_->modeCombo->setCurrentIndex(0);
    currentDefinition_ = -1;
    ui_->definitionCombo->clear();
    for (const auto& definition : definitions)
        ui_->definitionCombo->addItem(
            Q(definition->GetName()), QVariant::fromValue(reinterpret_cast<quintptr>(definition.get())));
    updating_ = false;
    if (ui_->definitionCombo->count() > 0) {
        SelectDefinition(0);
        ShowDefinition(0);
    } else {
        ui_->definitionCombo->setCurrentIndex(-1);
    }
    UpdateControls();
}

// Overwrites the fields, so anything worth keeping in them must be stored before. typedName_
// starts as the row's own text, which CheckRename takes as no change.
void CLinkDefinitionPage::ShowDefinition(int index)
{
    const CLinkDefinition* definition = DefinitionAt(index);
    if (!definition)
        return;
    currentDefinition_ = index;
    typedName_ = ui_->definitionCombo->itemText(index);
    ui_->targetEdit->setText(Q(definition->GetTargetAddress()));
    ui_->secondEdit->setText(Q(definition->GetSecondText()));
    ui_->everyLayerEdit->setText(Q(definition->GetEveryLayerText()));
    updating_ = true;
    // The mode doubles as the row of the combo box. Any other value shows no row, and
    // StoreDefinition then picks a mode.
    const int mode = definition->GetMode();
    ui_->modeCombo->setCurrentIndex(
        mode == CLinkDefinition::kPerLayer || mode == CLinkDefinition::kEveryLayer ? mode : -1);
    updating_ = false;
    FillPairs(*definition);
}

void CLinkDefinitionPage::FillPairs(const CLinkDefinition& definition)
{
    updating_ = true;
    ui_->pairList->clear();
    currentPair_ = -1;
    // Changes to this list reach the definition only through SetPairs in StoreDefinition. Row i of
    // pairList must stay element i of it.
    workingPairs_ = definition.GetPairs();
    for (const CLinkPair& pair : workingPairs_)
        ui_->pairList->addItem(Q(pair.layerName));
    ui_->pairValueEdit->clear();
    if (!workingPairs_.empty())
        ui_->pairList->setCurrentRow(0);
    updating_ = false;
    if (!workingPairs_.empty())
        ShowPair(0);
    UpdateControls();
}

void CLinkDefinitionPage::ShowPair(int index)
{
    if (index < 0 || index >= static_cast<int>(workingPairs_.size()))
        return;
    currentPair_ = index;
    ui_->pairValueEdit->setText(Q(workingPairs_[static_cast<std::size_t>(index)].value));
}

void CLinkDefinitionPage::StorePairValue()
{
    if (currentPair_ >= 0 && currentPair_ < static_cast<int>(workingPairs_.size()))
        workingPairs_[static_cast<std::size_t>(currentPair_)].value
            = ui_->pairValueEdit->text().toStdString();
}

// Fails only on an empty name while there are definitions. A name that another row already has,
// ignoring case, is not taken over, but the result is still true: with rows A and B, typing b over
// A leaves A.
bool CLinkDefinitionPage::CheckRename()
{
    QComboBox& combo = *ui_->definitionCombo;
    if (combo.count() == 0)
        return true;
    const QString text = typedName_;
    if (text.isEmpty())
        return false;
    CLinkDefinition* definition = DefinitionAt(currentDefinition_);
    if (combo.findText(text, Qt::MatchFixedString) < 0 && definition
        && combo.itemText(currentDefinition_) != text) {
        combo.setItemText(currentDefinition_, text);
        definition->SetName(text.toStdString());
    }
    return true;
}

// On false nothing has been written, not even the other fields. Having no current definition
// counts as success.
bool CLinkDefinitionPage::StoreDefinition()
{
    if (!CheckRename())
        return false;
    CLinkDefinition* definition = DefinitionAt(currentDefinition_);
    if (!definition)
        return true;
    definition->SetTargetAddress(ui_->targetEdit->text().toStdString());
    definition->SetSecondText(ui_->secondEdit->text().toStdString());
    definition->SetEveryLayerText(ui_->everyLayerEdit->text().toStdString());
    const int mode = ui_->modeCombo->currentIndex();
    // With no mode row selected, the every-layer text decides: empty gives per layer, anything
    // else gives every layer.
    definition->SetMode(mode >= 0                     ? mode
            : definition->GetEveryLayerText().empty() ? CLinkDefinition::kPerLayer
                                                      : CLinkDefinition::kEveryLayer);
    // The value being edited must be in workingPairs_ before the list is handed over.
    StorePairValue();
    definition->SetPairs(workingPairs_);
    return true;
}

void CLinkDefinitionPage::OnDefinitionChanged(int index)
{
    if (updating_ || index == currentDefinition_)
        return;
    // The list can change its selection without being opened (the arrow keys): store first.
    StoreDefinition();
    ShowDefinition(index);
    UpdateControls();
}

void CLinkDefinitionPage::OnPairChanged(int row)
{
    if (updating_)
        return;
    // currentPair_ is still the row being left, so the text goes to that pair; ShowPair then moves
    // on to the new one.
    StorePairValue();
    ShowPair(row);
}

// Takes the lowest free number: with 1 and 3 in use it returns the name with 2. If all numbers up
// to kMaximumNumber are taken the name is empty, which OnKillActive refuses.
std::string CLinkDefinitionPage::MakeUniqueName() const
{
    for (int n = 1; n <= kMaximumNumber; ++n) {
        const std::string candidate = FormatResourceString(kMsgLinkDefinitionName, {std::to_string(n)});
        if (ui_->definitionCombo->findText(Q(candidate), Qt::MatchFixedString) < 0)
            return candidate;
    }
    return {};
}

// The first value has no number: if "value" and "value2" are taken, the result is "value3".
std::string CLinkDefinitionPage::MakeUniquePairValue() const
{
    for (int n = 1; n <= kMaximumNumber; ++n) {
        const std::string candidate
            = n == 1 ? std::string(kPairValueBase) : kPairValueBase + std::to_string(n);
        if (std::none_of(workingPairs_.begin(), workingPairs_.end(),
                [&](const CLinkPair& p) { return p.value == candidate; }))
            return candidate;
    }
    return {};
}

void CLinkDefinitionPage::ClearFields()
{
    for (QLineEdit* edit : {ui_->targetEdit, ui_->secondEdit, ui_->everyLayerEdit})
        edit->clear();
    ClearPairs();
}

void CLinkDefinitionPage::ClearPairs()
{
    // Clearing the list changes its current row, which would otherwise run OnPairChanged in the
    // middle.
    updating_ = true;
    ui_->pairValueEdit->clear();
    currentPair_ = -1;
    workingPairs_.clear();
    ui_->pairList->clear();
    updating_ = false;
}

void CLinkDefinitionPage::OnNewDefinition()
{
    // The fields are about to be emptied, so the current definition is stored first; an empty name
    // stops the command.
    if (!StoreDefinition())
        return;
    auto definition = std::make_unique<CLinkDefinition>();
    definition->SetName(MakeUniqueName());
    CLinkDefinition* added = definition.get();
    definitions.push_back(std::move(definition));
    updating_ = true;
    ui_->definitionCombo->addItem(
        Q(added->GetName()), QVariant::fromValue(reinterpret_cast<quintptr>(added)));
    updating_ = false;
    const int index = ui_->definitionCombo->count() - 1;
    SelectDefinition(index);
    // Set directly instead of through ShowDefinition, as a new definition has nothing to show and
    // ClearFields empties the edits.
    currentDefinition_ = index;
    typedName_ = Q(added->GetName());
    ClearFields();
    UpdateControls();
    ui_->definitionCombo->setFocus();
    ui_->definitionCombo->lineEdit()->selectAll();
}

void CLinkDefinitionPage::OnDeleteDefinition()
{
    const int index = ui_->definitionCombo->currentIndex();
    const CLinkDefinition* definition = DefinitionAt(index);
    if (!definition)
        return;
    // The row goes before the object, so no row is left holding the address of a deleted
    // definition.
    updating_ = true;
    ui_->definitionCombo->removeItem(index);
    updating_ = false;
    std::erase_if(definitions, [&](const auto& d) { return d.get() == definition; });
    // The fields now belong to no definition, so they cannot be stored into the row that moved up.
    currentDefinition_ = -1;
    if (ui_->definitionCombo->count() == 0) {
        SelectDefinition(-1);
        ui_->definitionCombo->setEditText({});
        typedName_.clear();
        ClearFields();
    } else {
        // The row above is shown next: deleting row 2 shows row 1, while deleting row 0 shows the
        // new row 0.
        const int shown = std::max(index - 1, 0);
        SelectDefinition(shown);
        ShowDefinition(shown);
        ui_->definitionCombo->setFocus();
    }
    UpdateControls();
}

void CLinkDefinitionPage::OnAddPair()
{
    // ShowPair will overwrite the value field, and the search for an unused value must see what
    // was typed.
    StorePairValue();
    std::vector<std::string> names;
    if (mapData) {
        CLayerIterator it(*mapData);
        while (CMapLayer* layer = it.Next()) {
            const std::string& name = layer->GetSettings().name;
            // Offers selectable layers whose name has no pair yet. Without mapData the list stays
            // empty and ends in the message below.
            if (layer->IsSelectable()
                && std::none_of(workingPairs_.begin(), workingPairs_.end(),
                    [&](const CLinkPair& p) { return p.layerName == name; }))
                names.push_back(name);
        }
    }
    if (names.empty()) {
        ShowMessage(kMsgNoLayerToPair, MessageButtons::kOk, MessageIcon::kNone);
        return;
    }
    const std::string chosen = chooseLayer ? chooseLayer(names) : std::string();
    if (chosen.empty())
        return;
    workingPairs_.push_back(CLinkPair {chosen, MakeUniquePairValue()});
    updating_ = true;
    ui_->pairList->addItem(Q(chosen));
    ui_->pairList->setCurrentRow(ui_->pairList->count() - 1);
    updating_ = false;
    // The row was selected with the handlers muted, so the new pair has to be shown explicitly.
    ShowPair(ui_->pairList->count() - 1);
    UpdateControls();
}

void CLinkDefinitionPage::OnDeletePair()
{
    const int row = ui_->pairList->currentRow();
    if (row < 0 || row >= static_cast<int>(workingPairs_.size()))
        return;
    // Taking the row out changes the current row while workingPairs_ still has the old pair, so
    // the handler must stay quiet until both agree.
    updating_ = true;
    delete ui_->pairList->takeItem(row);
    updating_ = false;
    workingPairs_.erase(workingPairs_.begin() + row);
    // The text in the value field belonged to the deleted pair and must not be stored into its
    // neighbour.
    currentPair_ = -1;
    if (workingPairs_.empty()) {
        ClearPairs();
    } else {
        const int shown = std::max(row - 1, 0);
        updating_ = true;
        ui_->pairList->setCurrentRow(shown);
        updating_ = false;
        ShowPair(shown);
        ui_->pairList->setFocus();
    }
    UpdateControls();
}

// Reads the number of definitions, the mode row and the number of pairs, so it has to run after
// these change. With no mode row, both the every-layer and the pair controls are off. The button
// for a new definition is not touched, so an empty list does not disable it.
void CLinkDefinitionPage::UpdateControls()
{
    const bool any = ui_->definitionCombo->count() > 0;
    const bool everyLayer = any && ui_->modeCombo->currentIndex() == 1;
    const bool perLayer = any && ui_->modeCombo->currentIndex() == 0;
    const bool pairs = perLayer && ui_->pairList->count() > 0;
    for (QWidget* w : std::initializer_list<QWidget*> {ui_->definitionCombo, ui_->deleteDefinitionButton,
             ui_->definitionFrame, ui_->targetEdit, ui_->secondEdit, ui_->modeCombo, ui_->targetLabel,
             ui_->secondLabel, ui_->modeLabel})
        w->setEnabled(any);
    ui_->everyLayerLabel->setEnabled(everyLayer);
    ui_->everyLayerEdit->setEnabled(everyLayer);
    ui_->pairFrame->setEnabled(perLayer);
    ui_->addPairButton->setEnabled(perLayer);
    for (QWidget* w : std::initializer_list<QWidget*> {
             ui_->deletePairButton, ui_->pairList, ui_->pairValueLabel, ui_->pairValueEdit})
        w->setEnabled(pairs);
}

bool CLinkDefinitionPage::OnKillActive()
{
    // Brings the faulty definition into the fields before the message appears, so the user sees
    // what to correct.
    const auto refuse = [this](int index, int message, QWidget* focus) {
        SelectDefinition(index);
        ShowDefinition(index);
        UpdateControls();
        ShowMessage(message);
        focus->setFocus();
        return false;
    };
    // An emptied name would leave the definition's typed fields unstored.
    if (currentDefinition_ >= 0 && typedName_.trimmed().isEmpty()) {
        ShowMessage(kMsgLinkDefinitionWithoutName);
        ui_->definitionCombo->setFocus();
        return false;
    }
    // Must come before the loop, which checks the stored definitions and not the fields. The loop
    // covers every definition, as switching between them does not require a target, and stops at
    // the first that fails.
    StoreDefinition();
    for (int i = 0; i < ui_->definitionCombo->count(); ++i) {
        const CLinkDefinition* definition = DefinitionAt(i);
        if (definition->GetName().empty())
            return refuse(i, kMsgLinkDefinitionWithoutName, ui_->definitionCombo);
        if (definition->GetTargetAddress().empty())
            return refuse(i, kMsgLinkDefinitionWithoutTarget, ui_->targetEdit);
    }
    return true;
}
