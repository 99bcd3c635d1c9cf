#include "ui/layerprops/data_link_page.h"

#include "mapmodel/compare_values.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"
#include "ui/dialog_checks.h"
#include "ui/layerprops/classification_page.h"

#include "ui_data_link_page.h"

namespace {

constexpr int kMsgDefaultServer = 62102;
constexpr int kMsgObjectNameTitle = 62103;
constexpr int kMsgDataSourceTitle = 62104;
constexpr int kMsgTableTitle = 62105;
constexpr int kMsgKeyColumnTitle = 62106;
constexpr int kMsgObjectColumnTitle = 62107;
constexpr int kMsgFirstPointTitle = 62108;
constexpr int kMsgSecondPointTitle = 62109;
constexpr int kMsgServerTitle = 62110;
constexpr int kMsgFirstKindText = 62112; // to 62115 for kinds 1 to 4
constexpr int kMsgFirstLinkText = 62400; // to 62402 for link types 0 to 2
constexpr int kMsgLinkRequired = 62523;

struct KeyType {
    const char* text;
    int code;
};
constexpr KeyType kKeyTypes[] = {{"CHAR", kSqlChar}, {"VARCHAR", kSqlVarChar},
    {"LONG VARCHAR", kSqlLongVarChar}, {"NUMERIC", kSqlNumeric}, {"DECIMAL", kSqlDecimal},
    {"INTEGER", kSqlInteger}, {"SMALLINT", kSqlSmallInt}, {"TINYINT", kSqlTinyInt}, {"BIGINT", kSqlBigInt},
    {"FLOAT", kSqlFloat}, {"REAL", kSqlReal}, {"DOUBLE", kSqlDouble}, {"DATE", kSqlDate}, {"TIME", kSqlTime},
    {"TIMESTAMP", kSqlTimestamp}, {"BIT", -7}, {"BINARY", -2}, {"VARBINARY", -3}, {"LONG VARBINARY", -4}};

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
    for (int type = 0; type < 3; ++type)
        ui_->linkTypeList->addItem(QString::fromStdString(LoadResourceString(kMsgFirstLinkText + type)));
    for (const KeyType& type : kKeyTypes)
        ui_->keyTypeList->addItem(QString::fromLatin1(type.text), type.code);
    ui_->layerKindEdit->setEnabled(false);
    connect(ui_->linkTypeList, &QComboBox::currentIndexChanged, this, &CDataLinkPage::UpdateFieldStates);
    connect(ui_->keyLinkCheck, &QCheckBox::toggled, this, &CDataLinkPage::UpdateFieldStates);
}

CDataLinkPage::~CDataLinkPage() = default;

std::string CDataLinkPage::DefaultServerLocation()
{
    return LoadResourceString(kMsgDefaultServer);
}

void CDataLinkPage::LoadSettings(const LayerDataLink& link)
{
    link_ = link;
    if (!link_.noServer && link_.serverName.empty())
        link_.serverName = DefaultServerLocation();
}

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
    if (kind >= kPictureSymbolLayerKind && kind <= kAreaLayerKind)
        ui_->layerKindEdit->setText(QString::fromStdString(LoadResourceString(kMsgFirstKindText + kind - 1)));
    for (const TextField& field : TextFields())
        field.edit->setText(QString::fromStdString(link_.*field.member));
    ui_->linkTypeList->setCurrentIndex(link_.linkType >= 0 && link_.linkType <= 2 ? link_.linkType : -1);
    ui_->keyLinkCheck->setChecked(link_.withTable != 0);
    int keyIndex = -1;
    for (int i = 0; i < ui_->keyTypeList->count(); ++i)
        if (ui_->keyTypeList->itemData(i).toInt() == link_.keyColumnType)
            keyIndex = i;
    ui_->keyTypeList->setCurrentIndex(keyIndex);
    ui_->linkTypeList->setEnabled(kind != kLineLayerKind && kind != kAreaLayerKind);
    UpdateFieldStates();
}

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
}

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
    m.secondSymbolColumn = ui_->secondSymbolEdit->text().toStdString();
    m.extraColumn = ui_->optionalColumnEdit->text().toStdString();
    m.firstSymbolColumn = ui_->firstSymbolEdit->text().toStdString();
    m.conditionText = ui_->additionalTextEdit->text().toStdString();
    const bool table = m.linkType == kTableLink || (m.linkType == kObjectLink && m.withTable);
    const bool points = m.linkType == kTableLink && IsPointKind(m.layerKind);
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
    m.keyColumnType = keyIndex >= 0 ? ui_->keyTypeList->itemData(keyIndex).toInt() : 0;
    if (m.linkType < kTableLink) {
        ShowMessage(kMsgLinkRequired, MessageButtons::kOk, MessageIcon::kExclamation);
        ui_->linkTypeList->setFocus();
        return false;
    }
    return true;
}

bool CDataLinkPage::OnKillActive()
{
    const int type = ui_->linkTypeList->currentIndex();
    const bool allowed = type == kTableLink || (type == kObjectLink && ui_->keyLinkCheck->isChecked());
    if (classificationPage_ && !classificationPage_->CheckLinkAllowsClassification(allowed))
        return false;
    return ExchangeAndCheck();
}
