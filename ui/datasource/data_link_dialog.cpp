/*
 * Lets the user type or browse for the names and the value type of a data link, holding each name
 * both in its field and in a member. Browse runs the chooser for one level with the names above it
 * as context, and a changed name goes through ClearBelow, so that no column or type stays behind
 * from another table. The fields can be edited between these steps, so their text is read into the
 * members again before it is used. The members are the result only once accept has closed the
 * dialog.
 */
#include "ui/datasource/data_link_dialog.h"

#include "mapmodel/compare_values.h"
#include "mapmodel/text_compare.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"
#include "ui/datasource/data_source_chooser_dialog.h"
#include "ui/dialog_checks.h"
#include "ui_data_link_dialog.h"

// The code travels as the data of the combo box item, and the row number is what GetTypeIndex
// reports. The count must agree with kSqlTypeChoiceCount: with fewer rows the rest of the array
// would hold null names.
const SqlTypeChoice g_sqlTypeChoices[kSqlTypeChoiceCount] = {
    {"CHAR", kSqlChar},
    {"VARCHAR", kSqlVarChar},
    {"LONG VARCHAR", kSqlLongVarChar},
    {"NUMERIC", kSqlNumeric},
    {"DECIMAL", kSqlDecimal},
    {"INTEGER", kSqlInteger},
    {"SMALLINT", kSqlSmallInt},
    {"TINYINT", kSqlTinyInt},
    {"BIGINT", kSqlBigInt},
    {"FLOAT", kSqlFloat},
    {"REAL", kSqlReal},
    {"DOUBLE", kSqlDouble},
    {"DATE", kSqlDate},
    {"TIME", kSqlTime},
    {"TIMESTAMP", kSqlTimestamp},
    {"BIT", -7},
    {"BINARY", -2},
    {"VARBINARY", -3},
    {"LONG VARBINARY", -4},
};

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CDataLinkDialog::CDataLinkDialog(QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::DataLinkDialog>())
{
    ui_->setupUi(this);
    for (const SqlTypeChoice& choice : g_sqlTypeChoices)
        ui_->type_1180->addItem(QString::fromLatin1(choice.name), choice.code);
    // Filling a combo box selects its first item; -1 undoes that, so that an untouched type counts
    // as missing in accept.
    ui_->type_1180->setCurrentIndex(-1);
    // activated comes only from a choice by the user, so code here that calls setCurrentIndex must
    // set typeIndex_ and valueType_ itself.
    connect(ui_->type_1180, &QComboBox::activated, this, &CDataLinkDialog::OnTypeChanged);
    connect(ui_->browseDataSource, &QPushButton::clicked, this,
        [this] { Browse(CDataSourceChooserDialog::kDataSources, ui_->dataSource_1267, dataSource_); });
    connect(ui_->browseTable, &QPushButton::clicked, this,
        [this] { Browse(CDataSourceChooserDialog::kTables, ui_->table_1271, table_); });
    connect(ui_->browseKeyColumn, &QPushButton::clicked, this,
        [this] { Browse(CDataSourceChooserDialog::kColumns, ui_->keyColumn_1293, keyColumn_); });
    connect(ui_->browseValueColumn, &QPushButton::clicked, this,
        [this] { Browse(CDataSourceChooserDialog::kColumns, ui_->valueColumn_1283, valueColumn_); });
}

CDataLinkDialog::~CDataLinkDialog() = default;

void CDataLinkDialog::SetDataSource(const std::string& name)
{
    dataSource_ = name;
    ui_->dataSource_1267->setText(Text(name));
}

void CDataLinkDialog::SetTable(const std::string& name)
{
    table_ = name;
    ui_->table_1271->setText(Text(name));
}

void CDataLinkDialog::SetKeyColumn(const std::string& name)
{
    keyColumn_ = name;
    ui_->keyColumn_1293->setText(Text(name));
}

void CDataLinkDialog::SetValueColumn(const std::string& name)
{
    valueColumn_ = name;
    ui_->valueColumn_1283->setText(Text(name));
}

void CDataLinkDialog::SetValueType(int type)
{
    valueType_ = type;
    // A code outside the list gives -1 and no selection, while valueType_ keeps the code;
    // SelectType turns it into 0 instead.
    typeIndex_ = ui_->type_1180->findData(type);
    ui_->type_1180->setCurrentIndex(typeIndex_);
}

void CDataLinkDialog::SelectType(int type)
{
    typeIndex_ = ui_->type_1180->findData(type);
    valueType_ = typeIndex_ >= 0 ? type : 0;
    ui_->type_1180->setCurrentIndex(typeIndex_);
}

void CDataLinkDialog::OnTypeChanged(int index)
{
    typeIndex_ = index;
    valueType_ = index >= 0 ? ui_->type_1180->itemData(index).toInt() : 0;
}

bool CDataLinkDialog::RequireField(int message, QLineEdit* edit, std::string& member)
{
    member = edit->text().toStdString();
    if (!member.empty())
        return true;
    ShowMessage(message);
    edit->setFocus();
    return false;
}

void CDataLinkDialog::ClearBelow(Level level)
{
    if (level == kColumnLevel)
        return;
    // A new data source clears table, columns and type; a new table keeps its own name and clears
    // the rest.
    if (level == kDataSourceLevel)
        SetTable({});
    SetKeyColumn({});
    SetValueColumn({});
    typeIndex_ = -1;
    valueType_ = 0;
    ui_->type_1180->setCurrentIndex(-1);
}

void CDataLinkDialog::Browse(int kind, QLineEdit* edit, std::string& member)
{
    if (serverLocation_.empty())
        return;
    CDataSourceChooserDialog chooser(this);
    chooser.SetCache(cache_);
    chooser.SetServerLocation(serverLocation_);
    if (kind == CDataSourceChooserDialog::kTables || kind == CDataSourceChooserDialog::kColumns) {
        // The source is asked for before the table, so the first message names the highest level
        // that is empty.
        if (!RequireField(kMsgDataSourceFirst, ui_->dataSource_1267, dataSource_))
            return;
        chooser.SetDataSource(dataSource_);
    }
    if (kind == CDataSourceChooserDialog::kColumns) {
        if (!RequireField(kMsgTableFirst, ui_->table_1271, table_))
            return;
        chooser.SetTable(table_);
    }
    chooser.SetKind(kind);
    // The field may have been typed in since the last pick, so its present text is both the row to
    // preselect and the value the choice is compared with.
    member = edit->text().toStdString();
    chooser.SetChosenName(member);
    if (chooser.exec() != QDialog::Accepted)
        return;
    const std::string chosen = chooser.GetChosenName();
    // The comparison has to come before member is overwritten. Going from "roads" to "ROADS" keeps
    // the lower names, although the field takes the new spelling.
    if (!TextEqualsIgnoringCase(chosen, member))
        ClearBelow(kind == CDataSourceChooserDialog::kDataSources ? kDataSourceLevel
                : kind == CDataSourceChooserDialog::kTables       ? kTableLevel
                                                                  : kColumnLevel);
    member = chosen;
    edit->setText(Text(chosen));
    if (edit == ui_->valueColumn_1283) {
        // GetChosenColumn is filled only by this call. It also runs when the same column is picked
        // again, which brings the type back to the catalogue's.
        chooser.CopyChosenRecord();
        SelectType(chooser.GetChosenColumn().type);
    }
}

void CDataLinkDialog::accept()
{
    struct Field {
        QLineEdit* edit;
        std::string* member;
        int name;
    } const fields[] = {
        {ui_->dataSource_1267, &dataSource_, kMsgDataSourceField},
        {ui_->table_1271, &table_, kMsgTableField},
        {ui_->keyColumn_1293, &keyColumn_, kMsgKeyColumnField},
        {ui_->valueColumn_1283, &valueColumn_, kMsgValueColumnField},
    };
    // Stops at the first empty field; the members before it have already taken their new text
    // although the dialog stays open.
    for (const Field& field : fields) {
        *field.member = field.edit->text().toStdString();
        if (!CheckRequiredText(*field.member, true, LoadResourceString(field.name))) {
            field.edit->setFocus();
            return;
        }
    }
    typeIndex_ = ui_->type_1180->currentIndex();
    // Row 0 is a valid choice; only -1, no selection, fails.
    if (!CheckRequiredNumber(typeIndex_, true, LoadResourceString(kMsgValueTypeField))) {
        ui_->type_1180->setFocus();
        return;
    }
    valueType_ = ui_->type_1180->itemData(typeIndex_).toInt();
    QDialog::accept();
}
