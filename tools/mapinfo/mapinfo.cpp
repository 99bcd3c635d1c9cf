// mapinfo: prints what a map file holds: its header, command entries, layers (kind, settings,
// data link, classifications and their items, label styles, symbol count, picture size), link
// definitions and access entries. Passwords are only said to be set, never shown.
//
//     mapinfo [--password PASSWORD] [--user NAME:PASSWORD] [--ca-file FILE] FILE
//
// FILE may be in the compressed-file form or a plain compound file, or an http or https location
// of one (--user answers the server's demand for credentials, --ca-file names the certificates
// to trust in place of the system's).
#include "mapmodel/class_item.h"
#include "mapmodel/classification.h"
#include "mapmodel/label_style.h"
#include "mapmodel/layers/layer_symbol_library.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_data_messages.h"
#include "mapmodel/storage_exception.h"
#include "platform/net/http_location.h"
#include "platform/storage/compound_storage.h"
#include "tools/mapinfo/command_line_answers.h"
#include "tools/mapinfo/expanded_map.h"
#include "tools/mapinfo/remote_map.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Opening without a user: the one password given, no second try, every question answered no.
const char* KindName(int kind)
{
    // A kind without a case here comes out as "plain"; PrintLayer prints the number beside the
    // name, so such a kind can still be told apart.
    switch (kind) {
    case kPictureSymbolLayerKind:
        return "picture symbols";
    case kFontSymbolLayerKind:
        return "font symbols";
    case kLineLayerKind:
        return "lines";
    case kAreaLayerKind:
        return "areas";
    case kTextLayerKind:
        return "texts";
    default:
        return "plain";
    }
}

// Tells only whether the secret is empty. The header, layer and access entry passwords all pass
// through here, and a new line about a password must do the same to keep its text out of the
// output.
const char* SetOrNot(const std::string& secret)
{
    return secret.empty() ? "none" : "set";
}

void PrintHeader(const MapHeader& h)
{
    const CProjectionSettings& s = h.settings;
    std::printf("header: version %s\n  title \"%s\"\n  background colour %d, carried %g and %d\n",
        h.version.c_str(), h.title.c_str(), h.backgroundColor, double(h.carriedReal), h.carriedInteger);
    // Ten significant digits at most, without trailing zeros: 12345678.912 prints as 12345678.91,
    // and 0.5 stays 0.5.
    std::printf("  centre %.8g %.8g, width %.10g, height %.10g\n", h.centreLongitude, h.centreLatitude,
        h.width, h.height);
    std::printf("  extent %.10g %.10g %.10g %.10g\n", h.extent[0], h.extent[1], h.extent[2], h.extent[3]);
    std::printf("  coordinate system %s \"%s\" (%s), projection %s, unit %s\n", s.key.c_str(),
        s.description.c_str(), s.auxiliaryName.c_str(), s.projectionKey.c_str(), s.unitName.c_str());
    std::printf("  origin %.10g %.10g, false origin %.10g %.10g, scales %.10g %.10g %.10g %.10g\n",
        s.originLongitude, s.originLatitude, s.falseEasting, s.falseNorthing, s.scaleReduction, s.unitScale,
        s.mapScale, s.combinedScale);
    // Left without a line end: the loop appends the values, and the next format begins with the
    // newline that closes the line, also when there are no parameters.
    std::printf("  parameters");
    for (double p : s.parameters)
        std::printf(" %.10g", p);
    std::printf("\n  datum %s \"%s\", ellipsoid %s \"%s\", a %.10g, b %.10g\n", s.datumKey.c_str(),
        s.datumDescription.c_str(), s.ellipsoidName.c_str(), s.ellipsoidDescription.c_str(), s.a, s.b);
    std::printf("  password %s\n", SetOrNot(h.password));
}

void PrintClassification(const CClassification& c)
{
    double minimum = 0, maximum = 0;
    c.GetScaleRange(minimum, maximum);
    // The scale limits are printed as denominators, so 50000 reads 1:50000; from 10000000000 on,
    // %.10g changes to the exponent form, 1:1e+10.
    std::printf(
        "    classification 1:%.10g to 1:%.10g, kind %d, source \"%s\" table \"%s\" key \"%s\" value \"%s\" "
        "(type %d), %d items\n",
        minimum, maximum, c.GetKind(), c.GetDataSourceName().c_str(), c.GetTableName().c_str(),
        c.GetKeyColumnName().c_str(), c.GetValueColumnName().c_str(), c.GetValueColumnType(),
        c.GetItemCount());
    for (int i = 0; i < c.GetItemCount(); ++i) {
        // Declared inside the loop, so each item starts with an empty label and cannot show the
        // text of the one before.
        std::string label;
        c.GetItemLabel(*c.GetItem(i), label);
        std::printf("      item %d: \"%s\"\n", i, label.c_str());
    }
    // A null style means the classification has no label style, and the line is left out.
    if (const CLabelStyle* style = c.GetLabelStyle()) {
        double low = 0, high = 0;
        style->GetScaleRange(low, high);
        std::printf("      label style: labelling %d, over symbols %d, font \"%s\" %g, colour %d, 1:%.10g to "
                    "1:%.10g\n",
            style->IsLabelingOn(), style->GetLabelsOverSymbols(), style->GetFontName().c_str(),
            double(style->GetSize()), style->GetColorIndex(), low, high);
    }
}

// Describes the picture in words and turns a storage failure into one of them, so that a layer
// whose picture cannot be opened does not end the listing of the layers after it.
std::string PictureSize(CMapLayer& layer)
{
    // Without a stored picture there is no stream to ask, so this must be settled before
    // OpenPictureStream.
    if (!layer.GetSettings().pictureStored)
        return "fetched for the visible area";
    try {
        StoredPicture picture = layer.OpenPictureStream();
        auto size = picture.stream->Size();
        // Tests whether a size is known, not whether it is zero: an empty stream gives "0 bytes
        // stored".
        return size ? std::to_string(*size) + " bytes stored" : "stored, size unknown";
    } catch (const CStorageException& e) {
        return "stored, cannot be opened (" + std::to_string(e.GetCode()) + ")";
    }
}

void PrintLayer(CMapLayer& layer)
{
    const LayerSettings& s = layer.GetSettings();
    const LayerDataLink& d = layer.GetDataLink();
    std::printf("layer \"%s\": %s (kind %d), version %s, draw order %.10g\n", s.name.c_str(),
        KindName(d.layerKind), d.layerKind, s.version.c_str(), s.drawOrder);
    std::printf(
        "  visible %d, selectable %d, selection mode %d, text layer %d, option %d, credentials %d, password "
        "%s\n",
        s.visible, s.selectable, s.selectionMode, s.textLayer, s.option, s.askForCredentials,
        SetOrNot(s.storedPassword));
    std::printf("  data link: type %d, server \"%s\", source \"%s\", table \"%s\", key \"%s\" (type %d), "
                "value \"%s\", "
                "object \"%s\"\n",
        d.linkType, d.serverName.c_str(), d.dataSourceName.c_str(), d.tableName.c_str(), d.keyColumn.c_str(),
        d.keyColumnType, d.valueColumn.c_str(), d.objectName.c_str());
    const CClassificationList& list = layer.GetClassifications();
    for (int i = 0; i < list.GetCount(); ++i)
        PrintClassification(*list.GetAt(i));
    // The line is left out for a layer without a symbol library, while an empty library is listed
    // with 0 symbols.
    if (const CLayerSymbolLibrary* library = layer.GetSymbolLibrary())
        std::printf("  symbol library: %d symbols\n", library->GetCount());
    // The returned string lives until the end of the whole printf statement, which keeps its
    // c_str() valid for the call.
    std::printf("  picture: %s\n", PictureSize(layer).c_str());
}

// Needs a map that has been opened successfully, because the header is dereferenced without a
// test. A CStorageException thrown on the way is left to main, and what was printed up to then
// stays printed.
void PrintMap(CMapData& map)
{
    PrintHeader(*map.GetHeader());
    std::printf("command entries: %zu\n", map.CommandEntries().size());
    for (const auto& e : map.CommandEntries())
        std::printf("  type %d \"%s\" code %d \"%s\"\n", e->GetType(), e->GetText().c_str(),
            e->GetCommandCode(), e->GetArgument().c_str());
    std::printf("layers: %d\n", map.GetCount());
    for (CMapLayer* layer : map.GetLayers())
        PrintLayer(*layer);
    std::printf("link definitions: %zu\n", map.LinkDefinitions().size());
    for (const auto& link : map.LinkDefinitions()) {
        std::printf("  \"%s\" mode %d, target \"%s\"\n", link->GetName().c_str(), link->GetMode(),
            link->GetTargetAddress().c_str());
        for (const CLinkPair& pair : link->GetPairs())
            std::printf("    layer \"%s\" value \"%s\"\n", pair.layerName.c_str(), pair.value.c_str());
    }
    std::printf("access entries: %zu\n", map.AccessEntries().size());
    for (const auto& entry : map.AccessEntries())
        std::printf("  kind %d, service %d, server \"%s\", name \"%s\", password %s\n", entry->GetKind(),
            entry->GetServiceNumber(), entry->GetServerAddress().c_str(), entry->GetName().c_str(),
            SetOrNot(entry->GetPassword()));
}

} // namespace

// Ends with 0 when the map was printed, 1 when it could not be fetched, expanded or read, and 2
// for wrong arguments.
int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string credentials, certificates, password;
    // Runs first, because the count below must see only what is left: "--user a:b --password x
    // map" leaves three arguments, "--password", "x" and "map".
    const bool options = TakeRemoteMapOptions(args, credentials, certificates);
    // The password is recognised only in front of the file; "map --password x" keeps its three
    // arguments and ends in the usage message.
    if (args.size() == 3 && args[0] == "--password") {
        password = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (!options || args.size() != 1) {
        std::fprintf(
            stderr, "usage: mapinfo [--password PASSWORD] [--user NAME:PASSWORD] [--ca-file FILE] FILE\n");
        return 2;
    }
    // Must exist before the fetch, which relies on the handlers and the session it sets up, and
    // must outlive all reading, since its destructor deletes the fetched file. As a local of main
    // it goes last, on the early returns too.
    CRemoteMaps remote("mapinfo", credentials, certificates);
    const std::string file = remote.Fetch(args[0]);
    // Used in place of args[0] in every message, as a location may carry a user name and password.
    const std::string shown = LocationWithoutCredentials(args[0]);
    if (file.empty())
        return 1;
    const ExpandedMap source = ExpandIfCompressed(file, "mapinfo");
    if (source.status != kPackOk) {
        std::fprintf(stderr, "mapinfo: %s\n", ExpansionFailure(shown, source.status).c_str());
        return 1;
    }
    // The name is non-empty only after a successful expansion; a plain compound file leaves it
    // empty with the status kPackOk.
    const bool compressed = !source.expanded.empty();

    // Declared outside the block below so that it outlives the map, which is given a pointer to
    // it.
    CommandLineAnswers answers("mapinfo", password);
    int status = 0;
    {
        // The block ends the map before the clean-up below, so the expanded copy is not removed
        // while the map is still using it.
        CMapData map(nullptr, &answers);
        try {
            // An expanded copy becomes the map's working copy, which the map deletes when it goes.
            if (compressed)
                map.Open(file, source.expanded);
            else
                map.ReadFile(file);
            // Printed only once the map is open, so a file that cannot be opened leaves nothing on
            // the standard output.
            std::printf("file: %s (%s)\n", shown.c_str(), compressed ? "compressed" : "compound file");
            PrintMap(map);
        } catch (const CStorageException& e) {
            std::fprintf(stderr, "mapinfo: %s: %s (code %d)\n", shown.c_str(), e.what(), e.GetCode());
            status = 1;
        }
    }
    // Usually the map has deleted the copy already; removing a missing file is no error, and any
    // other failure is ignored so that it does not change the exit status.
    std::error_code ignored;
    if (compressed)
        std::filesystem::remove(source.expanded, ignored);
    return status;
}
