// The data-link page's checks and what it stores, through the page's widgets in the layer's
// property sheet: each required field in its turn (named in the message, the focus on it, the
// sheet still open), the link type locked for lines and areas, the fields a link type does not
// use stored empty, and the data server's location filled in or dropped.
#include "platform/messages/message_ids.h"
#include "tests/ui/layer_sheet_fixture.h"

#include "mapmodel/layers/layer_factory.h"
#include "platform/messages/resource_text.h"
#include "ui/layerprops/data_link_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <vector>

namespace {

using testsupport::LayerSheet;

// Gives a layer a prepared LayerDataLink, opens its property sheet, changes widgets on the
// data-link page, confirms, and then compares the message shown or the record stored on the layer.
// The record has to be on the layer before the sheet is built, since the page is filled from it.
// Confirming takes two steps: accept() lets the page refuse, and Apply() writes to the layer once
// the sheet is accepted. The tests share the fixture's map and message recorder, and the default
// server location is process-wide, so cases that change these reset them.
constexpr int kDataLinkPage = 2;
constexpr int kTextLayerKind = 10;
// Nonzero, so that a key type dropped on storing, which becomes 0, can be told from one that was
// kept.
constexpr int kVarCharType = 12;

// A record of the link type with every name field filled, each with a text of its own.
LayerDataLink FilledLink(int kind, int linkType, bool keyLink)
{
    LayerDataLink link;
    link.layerKind = kind;
    link.linkType = linkType;
    link.withTable = keyLink ? 1 : 0;
    // Different texts make two swapped columns show up when whole records are compared.
    link.dataSourceName = "source";
    link.tableName = "table";
    link.valueColumn = "object column";
    link.keyColumn = "key column";
    link.extraColumn = "optional column";
    link.firstPointColumn = "first point";
    link.secondPointColumn = "second point";
    link.keyColumnType = kVarCharType;
    link.firstSymbolColumn = "first symbol";
    link.secondSymbolColumn = "second symbol";
    link.objectName = "server.object";
    link.conditionText = "additional text";
    link.serverName = "http://127.0.0.1:9/data";
    return link;
}

// The default location as the options set it, put back afterwards.
class DefaultServer {
public:
    // The old location is read in the initializer list, before the body replaces it; the other
    // order would save the new one.
    explicit DefaultServer(const std::string& location)
        : before_(CDataLinkPage::DefaultServerLocation())
    {
        CDataLinkPage::SetDefaultServerLocation(location);
    }
    // Runs as well when a failed ASSERT leaves the test early, so the location does not leak into
    // later tests.
    ~DefaultServer() { CDataLinkPage::SetDefaultServerLocation(before_); }
    // A copy would put the saved location back a second time, at the end of its own scope.
    DefaultServer(const DefaultServer&) = delete;
    DefaultServer& operator=(const DefaultServer&) = delete;

private:
    std::string before_;
};

class DataLinkPageChecks : public LayerSheet {
protected:
    // A layer of the sample of that kind, or a new text layer of the map.
    CMapLayer& OfKind(int kind)
    {
        for (CMapLayer* layer : map_->GetLayers())
            if (layer->GetDataLink().layerKind == kind)
                return *layer;
        std::unique_ptr<CMapLayer> created = CreateLayerOfKind(map_.get(), kind, 99);
        // The settings are read, changed in one place and applied whole, so the rest stays as the
        // factory set it.
        LayerSettings settings = created->GetSettings();
        settings.name = "Texts";
        created->ApplyDisplaySettings(settings);
        // The reference is taken before the move, which leaves created null. The layer itself
        // lives on, owned by the map, so the reference stays good as long as the map keeps the
        // layer.
        CMapLayer& layer = *created;
        map_->InsertLayer(std::move(created));
        return layer;
    }
    // The sheet of the layer on its data-link page.
    static std::unique_ptr<CLayerPropertySheet> OnDataLinkPage(CMapLayer& layer)
    {
        auto sheet = std::make_unique<CLayerPropertySheet>(layer, false);
        sheet->Sheet().show();
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(sheet->Sheet().SelectPage(kDataLinkPage));
        return sheet;
    }
    // Empties a name field, or takes the key type list's selection away.
    static void Empty(CLayerPropertySheet& sheet, const char* field)
    {
        // The widget's class decides: the search for a combo box of that name gives null for a
        // line edit, which then goes to the else branch.
        if (auto* list = sheet.Sheet().findChild<QComboBox*>(field))
            list->setCurrentIndex(-1);
        else
            Field<QLineEdit>(sheet, field)->clear();
    }
    // Returns false when a page check refused: result() is then not Accepted, Apply is skipped and
    // the layer keeps its old record. On true the page's values have been written to the layer.
    static bool Confirmed(CLayerPropertySheet& sheet)
    {
        sheet.Sheet().accept();
        if (sheet.Sheet().result() != QDialog::Accepted)
            return false;
        sheet.Apply();
        return true;
    }
};

// Each case starts from a completely filled link, so the emptied fields are the sole reason for a
// refusal. Where two fields are emptied, the message must name the one checked first. The pairs
// overlap and so fix the whole order: server object, data source, table, key column, object
// column, first point, second point, server, key type.
TEST_F(DataLinkPageChecks, EachRequiredFieldInItsTurnKeepsTheSheetOpenOnIt)
{
    struct Case {
        const char* name;
        int kind;
        int linkType;
        bool keyLink;
        // Object names of the widgets to empty. Their order does not decide which is reported:
        // with tableEdit listed before dataSourceEdit, the data source is still the one named.
        std::vector<const char*> emptied;
        int message; // 0: the sheet is confirmed
        int fieldTitle; // the field's name in the message, 0 for none
        // Object name of the widget that must have the focus; null for confirmed cases, which
        // leave the loop body before the focus is checked.
        const char* focus;
    };
    // An empty text field expects kMsgNamedTextRequired and a missing key type
    // kMsgNamedChoiceRequired. The key type goes by the key column's title, so 62106 occurs with
    // both messages.
    const Case cases[] = {
        {"server object", 1, 2, true, {"objectNameEdit", "dataSourceEdit"}, kMsgNamedTextRequired, 62103,
            "objectNameEdit"},
        {"data source before table", 1, 2, true, {"tableEdit", "dataSourceEdit"}, kMsgNamedTextRequired,
            62104, "dataSourceEdit"},
        {"table before key column", 1, 2, true, {"keyColumnEdit", "tableEdit"}, kMsgNamedTextRequired, 62105,
            "tableEdit"},
        {"key column", 2, 1, false, {"keyColumnEdit", "objectColumnEdit"}, kMsgNamedTextRequired, 62106,
            "keyColumnEdit"},
        {"object column", 1, 1, false, {"objectColumnEdit", "firstPointEdit"}, kMsgNamedTextRequired, 62107,
            "objectColumnEdit"},
        {"first point column", 2, 1, false, {"secondPointEdit", "firstPointEdit"}, kMsgNamedTextRequired,
            62108, "firstPointEdit"},
        {"second point column", 1, 1, false, {"secondPointEdit", "serverEdit"}, kMsgNamedTextRequired, 62109,
            "secondPointEdit"},
        {"server before key type", 1, 1, false, {"serverEdit", "keyTypeList"}, kMsgNamedTextRequired, 62110,
            "serverEdit"},
        {"server of a server object", 4, 2, false, {"serverEdit"}, kMsgNamedTextRequired, 62110,
            "serverEdit"},
        {"key type of a table", 1, 1, false, {"keyTypeList"}, kMsgNamedChoiceRequired, 62106, "keyTypeList"},
        {"key type of a key link", 3, 2, true, {"keyTypeList"}, kMsgNamedChoiceRequired, 62106,
            "keyTypeList"},
        {"lines' object column", 3, 1, false, {"objectColumnEdit"}, kMsgNamedTextRequired, 62107,
            "objectColumnEdit"},
        {"a text layer without a link", kTextLayerKind, 0, false, {}, kMsgLinkTypeRequired, 0,
            "linkTypeList"},
        // What a link type or kind does not use may stay empty.
        {"server object alone", 1, 2, false,
            {"dataSourceEdit", "tableEdit", "keyColumnEdit", "objectColumnEdit", "optionalColumnEdit",
                "firstPointEdit", "secondPointEdit", "additionalTextEdit", "keyTypeList"},
            0, 0, nullptr},
        {"table without server object", 1, 1, false,
            {"objectNameEdit", "optionalColumnEdit", "additionalTextEdit", "firstSymbolEdit",
                "secondSymbolEdit"},
            0, 0, nullptr},
        {"lines without points", 3, 1, false, {"firstPointEdit", "secondPointEdit"}, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sample is opened again for each case, before a layer is taken from the map, so that
        // a link stored or a text layer added by one case does not reach the next.
        OpenSample("working.cfb");
        messages_.Clear();
        CMapLayer& layer = OfKind(c.kind);
        layer.SetDataLink(FilledLink(c.kind, c.linkType, c.keyLink));
        const auto sheet = OnDataLinkPage(layer);
        for (const char* field : c.emptied)
            Empty(*sheet, field);
        const bool confirmed = Confirmed(*sheet);
        if (c.message == 0) {
            EXPECT_TRUE(confirmed);
            EXPECT_TRUE(messages_.ShownIds().empty());
            continue;
        }
        EXPECT_FALSE(confirmed);
        EXPECT_EQ(sheet->Sheet().CurrentPageIndex(), kDataLinkPage);
        // One message even where two fields are empty: the checks stop at the first failure. The
        // assertion also guards the index below.
        ASSERT_EQ(messages_.Shown().size(), 1u);
        const MessageBoxRequest& shown = messages_.Shown()[0];
        EXPECT_EQ(shown.id, c.message);
        // A named message has the field's title put into its text; the link type message has no
        // title and is compared as it stands.
        EXPECT_EQ(shown.text,
            c.fieldTitle ? FormatResourceString(c.message, {LoadResourceString(c.fieldTitle)})
                         : LoadResourceString(c.message));
        EXPECT_EQ(shown.icon, MessageIcon::kExclamation);
        // The window's own focusWidget() remembers the child last given the focus, so the check
        // holds even if the window is not active.
        EXPECT_EQ(sheet->Sheet().focusWidget(), sheet->Sheet().findChild<QWidget*>(c.focus));
    }
}

TEST_F(DataLinkPageChecks, LinesAndAreasKeepTheirLinkType)
{
    struct Case {
        int kind;
        int kindText; // 0: none
        bool typeChangeable;
    };
    // The link type list is enabled for kinds 1, 2 and the text layer and disabled for 3 and 4.
    // The kind's name is read-only throughout, and empty for the text layer.
    for (const Case& c : {Case {1, 62112, true}, Case {2, 62113, true}, Case {3, 62114, false},
             Case {4, 62115, false}, Case {kTextLayerKind, 0, true}}) {
        SCOPED_TRACE(c.kind);
        const auto sheet = OnDataLinkPage(OfKind(c.kind));
        EXPECT_EQ(Field<QComboBox>(*sheet, "linkTypeList")->isEnabled(), c.typeChangeable);
        auto* kindText = Field<QLineEdit>(*sheet, "layerKindEdit");
        EXPECT_FALSE(kindText->isEnabled());
        EXPECT_EQ(kindText->text().toStdString(), c.kindText ? LoadResourceString(c.kindText) : "");
    }
}

TEST_F(DataLinkPageChecks, ALinkStoresOnlyWhatItsTypeUses)
{
    // The common starting record, with more filled in than any of the three links keeps. The
    // expected records are copies of it with the unused fields emptied, and the server name stays
    // in all three.
    const LayerDataLink filled = FilledLink(1, 2, true);
    LayerDataLink table = filled; // link type 1
    table.linkType = 1;
    table.objectName = "";
    // Expected as 0 although the table case ticks the key link box: a link of type 1 does not keep
    // that flag.
    table.withTable = 0;
    LayerDataLink objectAlone = filled; // link type 2 without the key link
    objectAlone.withTable = 0;
    // Pointers to members let one loop empty the fields by name; what is left is the server object
    // and the server.
    for (std::string LayerDataLink::*emptied : {&LayerDataLink::dataSourceName, &LayerDataLink::tableName,
             &LayerDataLink::keyColumn, &LayerDataLink::extraColumn, &LayerDataLink::conditionText,
             &LayerDataLink::valueColumn, &LayerDataLink::firstPointColumn, &LayerDataLink::secondPointColumn,
             &LayerDataLink::firstSymbolColumn, &LayerDataLink::secondSymbolColumn})
        objectAlone.*emptied = "";
    // The key type goes together with the key column it describes.
    objectAlone.keyColumnType = 0;
    // The key link keeps the data source, table, key column with its type, optional column and
    // condition; the object, point and symbol columns are still dropped.
    LayerDataLink objectWithTable = filled; // link type 2 with the key link
    for (std::string LayerDataLink::*emptied :
        {&LayerDataLink::valueColumn, &LayerDataLink::firstPointColumn, &LayerDataLink::secondPointColumn,
            &LayerDataLink::firstSymbolColumn, &LayerDataLink::secondSymbolColumn})
        objectWithTable.*emptied = "";

    struct Case {
        const char* name;
        int linkTypeIndex;
        bool keyLink;
        // Refers to one of the records above, which outlive the loop.
        const LayerDataLink& stored;
    };
    for (const Case& c : {Case {"table", 1, true, table}, Case {"server object alone", 2, false, objectAlone},
             Case {"server object with a table", 2, true, objectWithTable}}) {
        SCOPED_TRACE(c.name);
        CMapLayer& layer = OfKind(1);
        // The full record is set again because the case before stored a reduced one on the same
        // layer.
        layer.SetDataLink(filled);
        const auto sheet = OnDataLinkPage(layer);
        Field<QComboBox>(*sheet, "linkTypeList")->setCurrentIndex(c.linkTypeIndex);
        Field<QCheckBox>(*sheet, "keyLinkCheck")->setChecked(c.keyLink);
        ASSERT_TRUE(Confirmed(*sheet));
        LayerDataLink stored = layer.GetDataLink();
        // The version is copied from the expected record, which takes it out of the comparison
        // below.
        stored.version = c.stored.version;
        EXPECT_EQ(stored, c.stored);
    }
}

TEST_F(DataLinkPageChecks, TheServerLocationIsFilledInUnlessTheLinkHasNoServer)
{
    const std::string builtIn = LoadResourceString(62102);
    struct Case {
        const char* name;
        int noServer;
        std::string server;
        std::string optionsDefault;
        std::string stored;
    };
    // The link's own server wins over the options' default, and that over the built-in location.
    // With noServer set to 1 the name is dropped even though the link has one.
    const Case cases[] = {
        {"none named: the built-in one", 0, "", "", builtIn},
        {"none named: the options' one", 0, "", "http://options.example/data", "http://options.example/data"},
        {"its own", 0, "http://own.example/data", "http://options.example/data", "http://own.example/data"},
        {"no server: none kept", 1, "http://own.example/data", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the sheets are built and put back at the end of each pass.
        const DefaultServer options(c.optionsDefault);
        CMapLayer& layer = OfKind(1);
        LayerDataLink link = FilledLink(1, 2, true);
        link.noServer = c.noServer;
        link.serverName = c.server;
        layer.SetDataLink(link);
        // Shown on the page as it will be stored, when there is a server.
        {
            // This sheet is looked at and destroyed without being confirmed, so the layer still
            // has its original link when the second sheet opens.
            const auto sheet = OnDataLinkPage(layer);
            if (!c.noServer)
                EXPECT_EQ(Field<QLineEdit>(*sheet, "serverEdit")->text().toStdString(), c.stored);
        }
        // Confirmed on the first page, the data-link page never shown.
        g_layerSheetLastPage = 0;
        // The sheet opens on the page kept in g_layerSheetLastPage. The sheet above was left on
        // the data-link page, so the reset has to come before this one is opened.
        CLayerPropertySheet sheet(layer, false);
        sheet.Sheet().show();
        ASSERT_EQ(sheet.Sheet().CurrentPageIndex(), 0);
        ASSERT_TRUE(Confirmed(sheet));
        // The location is settled on confirming even if the user did not visit the page.
        EXPECT_EQ(layer.GetDataLink().serverName, c.stored);
        EXPECT_EQ(layer.GetDataLink().noServer, c.noServer);
    }
}

} // namespace
