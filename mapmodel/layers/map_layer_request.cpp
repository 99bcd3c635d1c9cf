// CMapLayer::BuildRequestText: the layer's part of an attachment request to its data server:
// which layer, its kind and link, the scale, the credentials, the classification's columns and
// the table link. Texts go quoted as SQL literals; the whole request is scrambled before it is
// sent.
#include "mapmodel/layers/map_layer.h"

#include "mapmodel/services/map_services.h"

namespace {

constexpr std::string_view kCredentialsPrompt
    = "The data server asks for a user name and password for this layer.";

// The clauses of the request.
std::string IndexClause(int i)
{
    // Ends with a space, as the condition clause does, because a quoted text follows it directly;
    // the other clauses bring their own leading space.
    return "LAYER " + std::to_string(i) + " ";
}
std::string KindClause(int value)
{
    return " KIND " + std::to_string(value);
}
std::string ScaleClause(long long scale)
{
    return " SCALE " + std::to_string(scale);
}
constexpr std::string_view kSeparator = ";";
std::string ClassificationClause(int i, std::string_view dataSource)
{
    return " CLASSIFICATION " + std::to_string(i) + " " + std::string(dataSource);
}
std::string ColumnClause(std::string_view column)
{
    return " COLUMN " + std::string(column);
}
std::string ObjectClause(int i, std::string_view object)
{
    return " OBJECT " + std::to_string(i) + " " + std::string(object);
}
std::string TableClause(int i)
{
    return " TABLE " + std::to_string(i);
}
std::string TextClause(std::string_view text)
{
    return " TEXT " + std::string(text);
}
constexpr std::string_view kNoColumns = " NOCOLUMNS";
std::string ConditionClause(int i)
{
    return " CONDITION " + std::to_string(i) + " ";
}

// The data source service quotes in its own way when there is one. Otherwise the text is put in
// single quotes with inner ones doubled, so O'Hara becomes 'O''Hara'.
std::string Quoted(std::string_view text)
{
    if (IDataSourceServices* services = GetMapModelServices().dataSource)
        return services->QuoteSqlText(text);
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += c;
    }
    return out + "'";
}

// A scale denominator as a whole number, within what the text can hold.
long long WholeScale(double scale)
{
    // Written as a negated range test so that a NaN, which fails the comparisons, also gives 0.
    // The bounds lie inside the limit of long long, about 9.22e18, beyond which the cast would be
    // undefined.
    if (!(scale > -9e18 && scale < 9e18))
        return 0;
    return static_cast<long long>(scale);
}

} // namespace

// Replaces the text rather than appending to it, and may open a dialog and change the settings on
// the way. The layer, classification, object, table and condition clauses repeat the same index.
void CMapLayer::BuildRequestText(int index, std::string& text, int scaleFlag)
{
    text = IndexClause(index);
    text += Quoted(settings_.name);
    // Two KIND clauses follow each other; only their order tells the layer's kind from its link
    // type.
    text += KindClause(dataLink_.layerKind);
    text += KindClause(dataLink_.linkType);
    IMapView* view = View();
    text += ScaleClause(view ? WholeScale(view->GetScale(scaleFlag)) : 0);

    // The dialog comes up only while no user name is entered. Its answer stays in the settings for
    // later requests. After a cancel, or without the service, both fields are empty, this request
    // goes on without them and the next one asks again.
    if (settings_.askForCredentials && settings_.enteredUserName.empty()) {
        IDataSourceServices* services = GetMapModelServices().dataSource;
        CredentialsDialogFields fields;
        fields.location = settings_.name;
        fields.prompt = std::string(kCredentialsPrompt);
        if (services && services->RunCredentialsDialog(fields) == 1) {
            settings_.enteredUserName = fields.userName;
            settings_.enteredPassword = fields.password;
        } else {
            settings_.enteredUserName.clear();
            settings_.enteredPassword.clear();
        }
    }
    // The separator is written even for an empty credential, which keeps the three places fixed:
    // user ann, no entered password and stored password x give ;'ann';;'x'.
    for (const std::string* credential :
        {&settings_.enteredUserName, &settings_.enteredPassword, &settings_.storedPassword}) {
        text += kSeparator;
        if (!credential->empty())
            text += Quoted(*credential);
    }

    if (const CClassification* c = CurrentClassification();
        c && c->GetKind() != CClassification::kUnclassified) {
        text += ClassificationClause(index, c->GetDataSourceName());
        text += ColumnClause(c->GetTableName() + "," + c->GetKeyColumnName() + "," + c->GetValueColumnName());
    }
    const LayerDataLink& link = dataLink_;
    if (link.linkType == kObjectLink)
        text += ObjectClause(index, link.objectName);
    if (link.linkType == kTableLink || link.withTable) {
        text += TableClause(index);
        text += TextClause(Quoted(link.dataSourceName));
        text += ColumnClause(link.tableName);
        text += ColumnClause(link.keyColumn);
        if (link.linkType == kTableLink) {
            text += ColumnClause(link.valueColumn);
            // The separators hold the places of optional texts. Without an extra column and on a
            // layer that is not of the font symbol kind, columns v, a and b give " COLUMN v;
            // COLUMN a COLUMN b;;".
            text += kSeparator;
            if (!link.extraColumn.empty())
                text += TextClause(link.extraColumn);
            text += ColumnClause(link.firstPointColumn);
            text += ColumnClause(link.secondPointColumn);
            const bool fontSymbols = link.layerKind == kFontSymbolLayerKind;
            text += kSeparator;
            if (fontSymbols && !link.firstSymbolColumn.empty())
                text += TextClause(link.firstSymbolColumn);
            text += kSeparator;
            if (fontSymbols && !link.secondSymbolColumn.empty())
                text += TextClause(link.secondSymbolColumn);
        } else {
            text += kNoColumns;
        }
        if (!link.conditionText.empty()) {
            text += ConditionClause(index);
            text += Quoted(link.conditionText);
        }
    }
}
