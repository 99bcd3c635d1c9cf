/*
 * Builds the four pages of a layer's property sheet, runs it and writes the outcome into the
 * layer. The constructor loads each page from the layer and links the pages that inform each
 * other. On OK, Apply gathers the pages' values into fresh records, compares them with what the
 * layer still holds to find the verdict, and only then stores them. Cancel skips Apply, which
 * leaves the layer's settings and link as they were and the verdict at 0.
 */
#include "ui/layerprops/layer_property_sheet.h"

#include "mapmodel/classification.h"
#include "mapmodel/layers/map_layer.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"
#include "platform/text/utf8.h"
#include "ui/layerprops/classification_page.h"
#include "ui/layerprops/data_link_page.h"
#include "ui/layerprops/layer_password_page.h"
#include "ui/layerprops/layer_source_page.h"
#include "ui/property_sheet.h"

#include <QCoreApplication>

int g_layerSheetLastPage = 0;

namespace {

QString PageTitle(const char* text)
{
    return QCoreApplication::translate("CLayerPropertySheet", text);
}

} // namespace

CLayerPropertySheet::CLayerPropertySheet(CMapLayer& layer, bool newLayer, QWidget* parent)
    : layer_(layer)
    , newLayer_(newLayer)
    , sheet_(std::make_unique<CPropertySheet>(
          QString::fromStdString(LoadResourceString(kMsgLayerSheetCaption) + layer.GetSettings().name),
          parent))
{
    const LayerSettings& settings = layer.GetSettings();
    sourcePage_ = new CLayerSourcePage(layer, newLayer);
    sheet_->AddPage(sourcePage_, PageTitle("Display"));
    sourcePage_->LoadFromSource(settings);
    classificationPage_
        = new CClassificationPage(layer, newLayer, layer.GetClassifications(), settings.selectionMode);
    sheet_->AddPage(classificationPage_, PageTitle("Classification"));
    // The source page passes name and mode changes on to the classification page, so that page has
    // to exist before this link is made.
    sourcePage_->SetClassificationPage(classificationPage_);
    dataLinkPage_ = new CDataLinkPage;
    sheet_->AddPage(dataLinkPage_, PageTitle("Data link"));
    dataLinkPage_->LoadSettings(layer.GetDataLink());
    dataLinkPage_->SetClassificationPage(classificationPage_);
    // These two pages know each other: the classification page reads the link type and table flag
    // from the data link page. Both directions must be set before the sheet runs.
    classificationPage_->SetDataLinkPage(dataLinkPage_);
    passwordPage_ = new CLayerPasswordPage;
    sheet_->AddPage(passwordPage_, PageTitle("Password"));
    passwordPage_->LoadFromRecord(settings);

    // A new layer's sheet opens on the first page and also resets the remembered tab; for an
    // existing layer the tab last chosen is kept.
    if (newLayer || g_layerSheetLastPage == 0)
        g_layerSheetLastPage = 0;
    sheet_->SetStartPage(g_layerSheetLastPage);
    QObject::connect(sheet_.get(), &CPropertySheet::pageSelected, [](int index) {
        // Only the indexes of the four pages are remembered, so an index such as -1 for no page
        // never becomes a start page.
        if (index >= 0 && index <= 3)
            g_layerSheetLastPage = index;
    });
}

// Defined here, where CPropertySheet is a complete type, as the unique_ptr needs for deleting it.
CLayerPropertySheet::~CLayerPropertySheet() = default;

void CLayerPropertySheet::SetStyleSampleDevices(StyleSampleDeviceFactory factory)
{
    classificationPage_->SetStyleSampleDevices(std::move(factory));
}

void CLayerPropertySheet::SetStyleDialogs(IStyleDialogs* dialogs)
{
    classificationPage_->SetStyleDialogs(dialogs);
}

int CLayerPropertySheet::Run()
{
    if (sheet_->exec() != QDialog::Accepted)
        return 2;
    Apply();
    return 1;
}

void CLayerPropertySheet::Apply()
{
    LayerSettings settings;
    sourcePage_->StoreToSource(settings);
    // Must follow StoreToSource, which clears the stored password; in the other order the password
    // typed on its page would be lost.
    passwordPage_->SaveToRecord(settings);
    // The settings record starts fresh and no page stores the reserved fields, so they are carried
    // over from the layer.
    settings.reservedFlag = layer_.GetSettings().reservedFlag;
    settings.reservedValue = layer_.GetSettings().reservedValue;
    LayerDataLink link;
    dataLinkPage_->StoreSettings(link);

    CClassificationList& list = classificationPage_->Classifications();
    // A new layer left without classifications gets one with a single item. The list is the page's
    // own, so the insertion shows there too; if the layer creates no classification, the list
    // stays empty.
    if (newLayer_ && list.GetCount() == 0) {
        std::unique_ptr<CClassification> classification = layer_.CreateClassification();
        if (classification) {
            classification->InsertItemAt(0, classification->CreateItem());
            list.InsertAt(0, std::move(classification));
        }
    }
    layer_.SetClassifications(list);

    if (newLayer_) {
        result_ = 1;
    } else {
        // The page's own flags are the starting point and the comparisons only raise them. Both
        // comparisons read the old values from the layer, so they must run before
        // ApplyDisplaySettings and SetDataLink below.
        int modified = classificationPage_->IsModified();
        int reload = classificationPage_->NeedsReload();
        int redraw = classificationPage_->NeedsRedraw();
        CompareLink(link, reload, modified);
        CompareDisplay(settings, reload, redraw, modified);
        if (reload) {
            layer_.DiscardPicture();
            result_ = 1;
        } else {
            // Redraw outranks modified: a new draw order on a visible layer gives 1, a new name
            // alone gives 2, and no difference gives 0.
            result_ = redraw ? 1 : modified ? 2 : 0;
        }
    }
    layer_.ApplyDisplaySettings(settings);
    layer_.SetDataLink(link);
}

void CLayerPropertySheet::CompareLink(const LayerDataLink& n, int& reload, int& modified) const
{
    const LayerDataLink o = layer_.GetDataLink();
    bool changed = o.linkType != n.linkType || o.noServer != n.noServer;
    // An empty location shows and stores as the default one; that alone changes nothing, or a
    // layer whose picture is kept in the map would lose it to a fetch it never asked for.
    const bool defaultFilledIn
        = o.serverName.empty() && n.serverName == CDataLinkPage::DefaultServerLocation();
    // The server counts only if the old link used one. With an old location "a" and a new "b" the
    // link has changed; with an old empty one and the default now filled in it has not.
    changed = changed || (o.noServer == 0 && o.serverName != n.serverName && !defaultFilledIn);
    // Only the fields that the old link type uses are compared, so leftovers in unused fields
    // cause no fetch. A switch to another type was already caught above.
    if (o.linkType == kTableLink) {
        changed = changed || o.dataSourceName != n.dataSourceName || o.tableName != n.tableName
            || o.keyColumn != n.keyColumn || o.keyColumnType != n.keyColumnType
            || o.valueColumn != n.valueColumn || o.extraColumn != n.extraColumn
            || o.conditionText != n.conditionText;
        if (o.layerKind == kPictureSymbolLayerKind || o.layerKind == kFontSymbolLayerKind)
            changed = changed || o.firstPointColumn != n.firstPointColumn
                || o.secondPointColumn != n.secondPointColumn;
        if (o.layerKind == kFontSymbolLayerKind)
            changed = changed || o.firstSymbolColumn != n.firstSymbolColumn
                || o.secondSymbolColumn != n.secondSymbolColumn;
    }
    if (o.linkType == kObjectLink) {
        // Object names differing only in case, such as "Road" and "ROAD", count as the same. The
        // table fields matter only if the old link had a table.
        changed = changed || !EqualIgnoringCase(o.objectName, n.objectName) || o.withTable != n.withTable;
        if (o.withTable)
            changed = changed || o.dataSourceName != n.dataSourceName || o.tableName != n.tableName
                || o.keyColumn != n.keyColumn || o.keyColumnType != n.keyColumnType
                || o.conditionText != n.conditionText;
    }
    if (!changed)
        return;
    // A hidden layer is not fetched again for a changed link; the change is only reported as a
    // modification.
    if (layer_.IsVisible())
        reload = 1;
    else
        modified = 1;
}

void CLayerPropertySheet::CompareDisplay(
    const LayerSettings& n, int& reload, int& redraw, int& modified) const
{
    const LayerSettings o = layer_.GetSettings();
    const bool visibleNow = layer_.IsVisible() != 0;
    // The layer already holds the sheet's classifications here but still its old settings, so the
    // new visibility and mode are passed in.
    const bool visibleAfter = layer_.HasClassificationForMode(n.visible != 0, n.selectionMode);
    // Only the change from 0 to a stored picture asks for a reload; the opposite change just
    // counts as modified.
    if (o.pictureStored == 0 && n.pictureStored != 0)
        reload = 1;
    if (visibleAfter && o.selectionMode == 1 && n.selectionMode == 0)
        reload = 1;
    if (visibleNow != visibleAfter || (visibleAfter && o.drawOrder != n.drawOrder))
        redraw = 1;
    // Visibility is left out here because the redraw test above deals with it.
    const bool same = o.pictureStored == n.pictureStored && o.selectionMode == n.selectionMode
        && o.drawOrder == n.drawOrder && o.name == n.name && o.textLayer == n.textLayer
        && o.selectable == n.selectable && o.option == n.option && o.askForCredentials == n.askForCredentials
        && o.storedPassword == n.storedPassword;
    if (!same)
        modified = 1;
}
