/*
 * Edits the data link of a map layer: its kind, its server, and the table, column or object names
 * it needs. The settings travel in a circle: LoadSettings copies a link into link_, OnFirstShow
 * puts link_ into the controls, ExchangeAndCheck brings the controls back when the page is left,
 * and StoreSettings hands out the parts that apply. LoadSettings therefore has to come before the
 * first show, and StoreSettings sees nothing typed since the last exchange. The choosers write to
 * the controls alone, while UpdateFieldStates keeps the enabled fields in step with the link type
 * and the layer kind.
 */
#include "ui/layerprops/data_link_page.h"

#include "mapmodel/compare_values.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"
#include "platform/text/utf8.h"
#include "ui/datasource/data_link_dialog.h"
#include "ui/datasource/data_source_chooser_dialog.h"
#include "ui/dialog_checks.h"
#include "ui/layerprops/classification_page.h"

#include "ui_data_link_page.h"

namespace {

// Both kinds of symbol layer can use the first and second point columns; line and area layers
// cannot.
bool IsPointKind(int kind)
{
    return kind == kPictureSymbolLayerKind || kind == kFontSymbolLayerKind;
}

std::string Title(int id)
{
    return LoadResourceString(id);
}

} // namespace

CDataLinkPage::CDataLinkPage(QWidget* parent)
    : CPropertyPage(parent)
    , ui_(std::make_unique<Ui::DataLinkPage>())
{
    ui_->setupUi(this);
    // The list index serves directly as the link type, so the three texts must have consecutive
    // ids in the order of the types.
    for (int type = 0; type < 3; ++type)
        ui_->linkTypeList->addItem(QString::fromStdString(LoadResourceString(kMsgLinkNone + type)));
    for (const SqlTypeChoice& type : g_sqlTypeChoices)
        ui_->keyTypeList->addItem(QString::fromLatin1(type.name), type.code);
    ui_->layerKindEdit->setEnabled(false);
    // Connected after the lists are filled, so adding the first item, which makes it current, does
    // not yet run UpdateFieldStates.
    connect(ui_->linkTypeList, &QComboBox::currentIndexChanged, this, &CDataLinkPage::UpdateFieldStates);
    connect(ui_->keyLinkCheck, &QCheckBox::toggled, this, &CDataLinkPage::UpdateFieldStates);
    // The lambda copies b because the vector it refers to is a temporary that is gone after the
    // loop.
    for (const ChooseButton& b : ChooseButtons())
        connect(b.button, &QPushButton::clicked, this, [this, b] { ChooseName(b.kind, b.edit); });
}

// Ties each chooser button to the field it fills and the kind of name it offers. The constructor
// connects from this table and UpdateFieldStates enables from it, so a new button needs only its
// entry here.
std::vector<CDataLinkPage::ChooseButton> CDataLinkPage::ChooseButtons() const
{
    using Kind = CDataSourceChooserDialog::Kind;
    return {{ui_->chooseObjectNameButton, ui_->objectNameEdit, Kind::kQualifiedNames},
        {ui_->chooseDataSourceButton, ui_->dataSourceEdit, Kind::kDataSources},
        {ui_->chooseTableButton, ui_->tableEdit, Kind::kTables},
        {ui_->chooseKeyColumnButton, ui_->keyColumnEdit, Kind::kColumns},
        {ui_->chooseObjectColumnButton, ui_->objectColumnEdit, Kind::kColumns},
        {ui_->chooseOptionalColumnButton, ui_->optionalColumnEdit, Kind::kColumns},
        {ui_->chooseFirstPointButton, ui_->firstPointEdit, Kind::kColumns},
        {ui_->chooseSecondPointButton, ui_->secondPointEdit, Kind::kColumns},
        {ui_->chooseFirstSymbolButton, ui_->firstSymbolEdit, Kind::kColumns},
        {ui_->chooseSecondSymbolButton, ui_->secondSymbolEdit, Kind::kColumns}};
}

// Checks a field that a chooser depends on. The text goes to the caller's variable and not to
// link_, so opening a chooser never changes the stored settings.
bool CDataLinkPage::RequireField(int messageId, QLineEdit* edit, std::string& member)
{
    member = edit->text().toStdString();
    if (!member.empty())
        return true;
    ShowMessage(messageId);
    edit->setFocus();
    return false;
}

// Each kind of name needs the levels above it: a data source needs the server, a table also the
// data source, a column also the table. The first one missing is reported and focused, and no
// chooser opens.
void CDataLinkPage::ChooseName(int kind, QLineEdit* edit)
{
    using Kind = CDataSourceChooserDialog::Kind;
    CDataSourceChooserDialog chooser(this);
    std::string server;
    if (!RequireField(kMsgServerFirst, ui_->serverEdit, server))
        return;
    chooser.SetServerLocation(server);
    if (kind == Kind::kTables || kind == Kind::kColumns) {
        std::string dataSource;
        if (!RequireField(kMsgDataSourceFirst, ui_->dataSourceEdit, dataSource))
            return;
        chooser.SetDataSource(dataSource);
    }
    if (kind == Kind::kColumns) {
        std::string table;
        if (!RequireField(kMsgTableFirst, ui_->tableEdit, table))
            return;
        chooser.SetTable(table);
    }
    const std::string current = edit->text().toStdString();
    chooser.SetKind(kind);
    chooser.SetChosenName(current);
    if (chooser.exec() != QDialog::Accepted)
        return;
    const std::string& chosen = chooser.GetChosenName();
    // A new data source or table makes the names below it meaningless, so they are cleared. For a
    // new table that means the seven column fields and the key type; a new data source clears the
    // table too. A name that differs only in case counts as the same and clears nothing.
    if (!EqualIgnoringCase(chosen, current)) {
        if (kind == Kind::kDataSources)
            ui_->tableEdit->clear();
        if (kind == Kind::kDataSources || kind == Kind::kTables) {
            for (QLineEdit* column : {ui_->keyColumnEdit, ui_->objectColumnEdit, ui_->optionalColumnEdit,
                     ui_->firstPointEdit, ui_->secondPointEdit, ui_->firstSymbolEdit, ui_->secondSymbolEdit})
                column->clear();
            ui_->keyTypeList->setCurrentIndex(-1);
        }
    }
    edit->setText(QString::fromStdString(chosen));
    // Choosing the key column also selects its type. findData gives -1 for a type the list lacks,
    // which leaves the list without a selection.
    if (edit == ui_->keyColumnEdit) {
        chooser.CopyChosenRecord();
        ui_->keyTypeList->setCurrentIndex(ui_->keyTypeList->findData(chooser.GetChosenColumn().type));
    }
}

// Defined here because destroying the unique_ptr needs the complete Ui::DataLinkPage.
CDataLinkPage::~CDataLinkPage() = default;

namespace {

// The options' default data server; empty while they name none.
std::string g_defaultServerLocation;

} // namespace

// The location is shared by all pages of the process; setting an empty one brings back the
// built-in server.
std::string CDataLinkPage::DefaultServerLocation()
{
    return g_defaultServerLocation.empty() ? LoadResourceString(kMsgBuiltInServer) : g_defaultServerLocation;
}

void CDataLinkPage::SetDefaultServerLocation(const std::string& location)
{
    g_defaultServerLocation = location;
}

// The default server is filled in here so that the page shows it. StoreSettings then writes it as
// the link's own name, so a later change of the default does not reach that link.
void CDataLinkPage::LoadSettings(const LayerDataLink& link)
{
    link_ = link;
    if (!link_.noServer && link_.serverName.empty())
        link_.serverName = DefaultServerLocation();
}

// Starts from an empty link and copies only what the link type uses, so texts left over in link_
// from another type do not reach the layer. An object link without a table, for example, passes on
// its object name but no table, key column or condition.
void CDataLinkPage::StoreSettings(LayerDataLink& link) const
{
    const LayerDataLink& m = link_;
    link = LayerDataLink {};
    link.layerKind = m.layerKind;
    link.linkType = m.linkType;
    link.noServer = m.noServer;
    const bool table = m.linkType == kTableLink || (m.linkType == kObjectLink && m.withTable);
    if (table) {
        link.dataSourceName = m.dataSourceName;
        link.tableName = m.tableName;
        link.keyColumn = m.keyColumn;
        link.keyColumnType = m.keyColumnType;
        link.extraColumn = m.extraColumn;
        link.conditionText = m.conditionText;
    }
    if (m.linkType == kTableLink) {
        link.valueColumn = m.valueColumn;
        link.firstPointColumn = m.firstPointColumn;
        link.secondPointColumn = m.secondPointColumn;
        link.firstSymbolColumn = m.firstSymbolColumn;
        link.secondSymbolColumn = m.secondSymbolColumn;
    }
    if (m.linkType == kObjectLink) {
        link.objectName = m.objectName;
        link.withTable = m.withTable;
    }
    if (!m.noServer)
        link.serverName = m.serverName.empty() ? DefaultServerLocation() : m.serverName;
}

// Used to load the controls only. ExchangeAndCheck reads the fields back one by one and
// StoreSettings copies them by type, so a new field has to be added in all three.
std::vector<CDataLinkPage::TextField> CDataLinkPage::TextFields() const
{
    return {{ui_->objectNameEdit, &LayerDataLink::objectName},
        {ui_->dataSourceEdit, &LayerDataLink::dataSourceName}, {ui_->tableEdit, &LayerDataLink::tableName},
        {ui_->keyColumnEdit, &LayerDataLink::keyColumn}, {ui_->objectColumnEdit, &LayerDataLink::valueColumn},
        {ui_->optionalColumnEdit, &LayerDataLink::extraColumn},
        {ui_->firstPointEdit, &LayerDataLink::firstPointColumn},
        {ui_->secondPointEdit, &LayerDataLink::secondPointColumn},
        {ui_->firstSymbolEdit, &LayerDataLink::firstSymbolColumn},
        {ui_->secondSymbolEdit, &LayerDataLink::secondSymbolColumn},
        {ui_->serverEdit, &LayerDataLink::serverName},
        {ui_->additionalTextEdit, &LayerDataLink::conditionText}};
}

void CDataLinkPage::OnFirstShow()
{
    const int kind = link_.layerKind;
    // The kind texts have consecutive ids and kinds count from 1: kind 3 takes the id two after
    // the first. A kind outside the range sets no text.
    if (kind >= kPictureSymbolLayerKind && kind <= kAreaLayerKind)
        ui_->layerKindEdit->setText(
            QString::fromStdString(LoadResourceString(kMsgLayerKindPictureSymbols + kind - 1)));
    for (const TextField& field : TextFields())
        field.edit->setText(QString::fromStdString(link_.*field.member));
    ui_->linkTypeList->setCurrentIndex(link_.linkType >= 0 && link_.linkType <= 2 ? link_.linkType : -1);
    ui_->keyLinkCheck->setChecked(link_.withTable != 0);
    // Stays -1, no selection, when no entry has the stored type; if several had it, the last would
    // win.
    int keyIndex = -1;
    for (int i = 0; i < ui_->keyTypeList->count(); ++i)
        if (ui_->keyTypeList->itemData(i).toInt() == link_.keyColumnType)
            keyIndex = i;
    ui_->keyTypeList->setCurrentIndex(keyIndex);
    // Line and area layers keep the link type they were loaded with.
    ui_->linkTypeList->setEnabled(kind != kLineLayerKind && kind != kAreaLayerKind);
    // Called explicitly because setting a control to the value it already has emits no signal, and
    // the layer kind never emits one.
    UpdateFieldStates();
}

// Reads the controls and not link_, so the answer follows a choice that has not been exchanged
// yet.
bool CDataLinkPage::TableFieldsOn() const
{
    const int type = ui_->linkTypeList->currentIndex();
    return type == kTableLink || (type == kObjectLink && ui_->keyLinkCheck->isChecked());
}

void CDataLinkPage::UpdateFieldStates()
{
    const int type = ui_->linkTypeList->currentIndex();
    const bool table = TableFieldsOn();
    const int kind = link_.layerKind;
    for (QWidget* w : {static_cast<QWidget*>(ui_->dataSourceEdit), static_cast<QWidget*>(ui_->tableEdit),
             static_cast<QWidget*>(ui_->keyColumnEdit), static_cast<QWidget*>(ui_->optionalColumnEdit),
             static_cast<QWidget*>(ui_->additionalTextEdit), static_cast<QWidget*>(ui_->keyTypeList)})
        w->setEnabled(table);
    ui_->objectColumnEdit->setEnabled(type == kTableLink);
    const bool points = table && type == kTableLink && IsPointKind(kind);
    ui_->firstPointEdit->setEnabled(points);
    ui_->secondPointEdit->setEnabled(points);
    const bool symbols = table && type == kTableLink && kind == kFontSymbolLayerKind;
    ui_->firstSymbolEdit->setEnabled(symbols);
    ui_->secondSymbolEdit->setEnabled(symbols);
    ui_->objectNameEdit->setEnabled(type == kObjectLink);
    ui_->keyLinkCheck->setEnabled(type == kObjectLink);
    // Must come after the fields are set, since each button copies the state of its field.
    // isEnabledTo leaves out the state of the page itself, so a disabled page does not switch the
    // buttons off for good.
    for (const ChooseButton& b : ChooseButtons())
        b.button->setEnabled(b.edit->isEnabledTo(this));
}

// The member takes the text before the check, so it is overwritten even when the check fails.
bool CDataLinkPage::Require(QLineEdit* edit, std::string& member, int titleId, bool required)
{
    member = edit->text().toStdString();
    if (CheckRequiredText(member, required, Title(titleId)))
        return true;
    edit->setFocus();
    return false;
}

bool CDataLinkPage::ExchangeAndCheck()
{
    LayerDataLink& m = link_;
    m.linkType = ui_->linkTypeList->currentIndex();
    m.withTable = ui_->keyLinkCheck->isChecked() ? 1 : 0;
    // These four are never required, so they are taken before the checks.
    m.secondSymbolColumn = ui_->secondSymbolEdit->text().toStdString();
    m.extraColumn = ui_->optionalColumnEdit->text().toStdString();
    m.firstSymbolColumn = ui_->firstSymbolEdit->text().toStdString();
    m.conditionText = ui_->additionalTextEdit->text().toStdString();
    const bool table = m.linkType == kTableLink || (m.linkType == kObjectLink && m.withTable);
    const bool points = m.linkType == kTableLink && IsPointKind(m.layerKind);
    // The chain stops at the first refusal, leaving link_ partly updated: with the table name
    // missing, the object, data source and table members are new, while the key column and those
    // after it keep their old values.
    if (!Require(ui_->objectNameEdit, m.objectName, kMsgObjectNameTitle, m.linkType == kObjectLink)
        || !Require(ui_->dataSourceEdit, m.dataSourceName, kMsgDataSourceTitle, table)
        || !Require(ui_->tableEdit, m.tableName, kMsgTableTitle, table)
        || !Require(ui_->keyColumnEdit, m.keyColumn, kMsgKeyColumnTitle, table)
        || !Require(ui_->objectColumnEdit, m.valueColumn, kMsgObjectColumnTitle, m.linkType == kTableLink)
        || !Require(ui_->firstPointEdit, m.firstPointColumn, kMsgFirstPointTitle, points)
        || !Require(ui_->secondPointEdit, m.secondPointColumn, kMsgSecondPointTitle, points)
        || !Require(ui_->serverEdit, m.serverName, kMsgServerTitle, true))
        return false;
    const int keyIndex = ui_->keyTypeList->currentIndex();
    if (!CheckRequiredNumber(keyIndex, table, Title(kMsgKeyColumnTitle))) {
        ui_->keyTypeList->setFocus();
        return false;
    }
    // No selection, index -1, is stored as type 0.
    m.keyColumnType = keyIndex >= 0 ? ui_->keyTypeList->itemData(keyIndex).toInt() : 0;
    // Refuses both the first entry, no link, and an empty selection, so the page is accepted only
    // with a table or object link.
    if (m.linkType < kTableLink) {
        ShowMessage(kMsgLinkTypeRequired, MessageButtons::kOk, MessageIcon::kExclamation);
        ui_->linkTypeList->setFocus();
        return false;
    }
    return true;
}

// The classification page is asked first, before link_ is touched; if the user keeps a
// classification the new link cannot serve, the exchange does not run. A table link, or an object
// link with its key link checked, allows classification.
bool CDataLinkPage::OnKillActive()
{
    const int type = ui_->linkTypeList->currentIndex();
    const bool allowed = type == kTableLink || (type == kObjectLink && ui_->keyLinkCheck->isChecked());
    if (classificationPage_ && !classificationPage_->CheckLinkAllowsClassification(allowed))
        return false;
    return ExchangeAndCheck();
}
