/*
 * Reads pictures from files or the clipboard into a temporary library and copies a chosen one into
 * a layer's library. Each reader fills a library of its own and moves it to the caller only on
 * success, so a failure leaves the caller's pointer alone. Symbol library files can bring several
 * pictures, metafiles exactly one. Results are numbers with 0 for success, which
 * PictureFileMessage turns into a message. Names are joined and shown by the small functions at
 * the end.
 */
#include "ui/itemstyle/picture_import.h"

#include "graphics/cgm/cgm_parameter_buffer.h"
#include "graphics/cgm/cgm_reader.h"
#include "graphics/symbol_definition.h"
#include "graphics/symbol_library.h"
#include "mapmodel/layers/layer_symbol_library.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/metafile/emf_importer.h"
#include "mapmodel/metafile/wmf_importer.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"
#include "platform/text/stored_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

#include <cctype>
#include <filesystem>
#include <span>

namespace {

constexpr std::string_view kDisplaySeparator = " - ";

// The clipboard forms of metafiles, in the order they are tried.
const QStringList& EnhancedForms()
{
    static const QStringList forms
        = {"image/x-emf", "image/emf", "application/x-qt-windows-mime;value=\"Enhanced Metafile\""};
    return forms;
}

const QStringList& WindowsForms()
{
    static const QStringList forms
        = {"image/x-wmf", "image/wmf", "application/x-qt-windows-mime;value=\"Windows Metafile\""};
    return forms;
}

// Null without a GUI application, because only a QGuiApplication has a clipboard. The data belongs
// to the clipboard and may become invalid when its contents change, so callers fetch it anew
// instead of keeping it.
const QMimeData* ClipboardData()
{
    QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        ? QGuiApplication::clipboard()
        : nullptr;
    return clipboard ? clipboard->mimeData() : nullptr;
}

bool HasAnyForm(const QMimeData& data, const QStringList& forms)
{
    for (const QString& form : forms)
        if (data.hasFormat(form))
            return true;
    return false;
}

std::string Lower(std::string text)
{
    // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
    // for bytes above 127.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A library named name holding one new picture named pictureName.
std::unique_ptr<CSymbolLibrary> OnePictureLibrary(const std::string& name, const std::string& pictureName)
{
    auto library = std::make_unique<CSymbolLibrary>();
    library->SetFileName(name);
    library->Add(new CSymbolDefinition(pictureName, library.get()));
    return library;
}

// Needs a library with at least one picture, as OnePictureLibrary makes it; the iterator's result
// is dereferenced without a check.
CSymbolDefinition& OnlyPicture(CSymbolLibrary& library)
{
    return *CSymbolLibraryIterator(library).Next();
}

// A metafile that converts to nothing the import can draw (only paths, say) makes no picture.
int Drawable(int result, CSymbolLibrary& read)
{
    // Only a success is turned into a failure here; an importer's own error passes through
    // unchanged.
    if (result == CEnhancedMetafileImporter::kOk && OnlyPicture(read).Children().GetCount() == 0)
        return CEnhancedMetafileImporter::kConversionFailed;
    return result;
}

// A symbol library file: 0 with at least one picture; -1 out of memory; -3 a library damaged
// after its first pictures; -4 anything else (no such file, no signature, no pictures).
int ReadSymbolLibraryFile(const std::string& path, std::unique_ptr<CSymbolLibrary>& library)
{
    auto read = std::make_unique<CSymbolLibrary>();
    read->SetFileName(std::filesystem::path(path).filename().string());
    // The reader reports through this variable whether it could open the file, and parsing starts
    // only if it did.
    int code = kCgmOk;
    CCgmReader reader(path, &code);
    if (code == kCgmOk)
        code = read->ParseMetafile(reader, false);
    // A file cut short or damaged inside a picture does not count as read.
    if (code == kCgmOk && reader.Error() != kCgmOk)
        code = reader.Error();
    if (code == kCgmOk && read->GetCount() > 0) {
        library = std::move(read);
        return 0;
    }
    // Tested before the picture count, so running out of memory gives -1 even when some pictures
    // had been read. Otherwise a fault after three pictures gives -3, while a file that parses
    // without error but holds none gives -4.
    if (code == kCgmOutOfMemory)
        return -1;
    // Pictures before the fault: a damaged library; none: not a library at all.
    return read->GetCount() > 0 ? -3 : -4;
}

// A metafile file as one picture; 0, else the importer's result.
int ReadMetafile(
    CEnhancedMetafileImporter& importer, const std::string& path, std::unique_ptr<CSymbolLibrary>& library)
{
    std::unique_ptr<CSymbolLibrary> read = OnePictureLibrary(
        std::filesystem::path(path).filename().string(), LoadResourceString(kMsgPictureName));
    const int result = Drawable(importer.ImportFile(path, OnlyPicture(*read)), *read);
    if (result == CEnhancedMetafileImporter::kOk)
        library = std::move(read);
    return result;
}

// The first picture name the layer's library does not hold under the prefix: the base name, then
// the base name with 1, 2, 3 ...
std::string FreePictureName(CSymbolLibrary& layerLibrary, const std::string& prefix)
{
    const std::string base = LoadResourceString(kMsgPictureName);
    std::string name = base;
    // The loop tests the current name before making the next one: if the base name and the base
    // name with 1 are both taken, the result ends in 2.
    for (int n = 1; layerLibrary.Find(FullSymbolName(prefix, name)); ++n)
        name = base + " " + std::to_string(n);
    return name;
}

} // namespace

// Null is a valid argument: dynamic_cast passes it through, and the result is null as for a layer
// of another type.
CSymbolLibrary* LayerSymbolLibrary(IFeatureLayer* layer)
{
    auto* mapLayer = dynamic_cast<CMapLayer*>(layer);
    return mapLayer ? mapLayer->GetSymbolLibrary() : nullptr;
}

int ReadPictureFile(const std::string& path, std::unique_ptr<CSymbolLibrary>& library)
{
    const std::string extension = Lower(std::filesystem::path(path).extension().string());
    // The extension has been lowered and still has its dot, so the resource texts must be lower
    // case and without one. A file ending in .CGM then matches like .cgm.
    auto is = [&extension](int message) { return extension == "." + LoadResourceString(message); };
    const bool known = is(kMsgSymbolLibraryExtension) || is(kMsgEnhancedMetafileExtension)
        || is(kMsgWindowsMetafileExtension);
    // This start value is not returned: a known extension runs its one reader, and an unknown one
    // runs the first two, each of which assigns the result. For an unknown extension a failure
    // therefore reports the enhanced reader's result, not the library reader's.
    int result = -1;
    if (is(kMsgSymbolLibraryExtension) || !known) {
        result = ReadSymbolLibraryFile(path, library);
        if (result == 0)
            return 0;
    }
    if (is(kMsgEnhancedMetafileExtension) || !known) {
        CEnhancedMetafileImporter importer;
        result = ReadMetafile(importer, path, library);
        if (result == 0)
            return 0;
    }
    if (is(kMsgWindowsMetafileExtension)) {
        CWindowsMetafileImporter importer;
        result = ReadMetafile(importer, path, library);
    }
    return result;
}

int PictureFileMessage(int result)
{
    return result == -3 || result == -1 ? kMsgPictureCannotConvert : kMsgNotPicture;
}

// Looks only at the forms on offer, not at their bytes, so ReadClipboardPicture can still fail
// after this returned true.
bool ClipboardHasPicture()
{
    const QMimeData* data = ClipboardData();
    return data && (HasAnyForm(*data, EnhancedForms()) || HasAnyForm(*data, WindowsForms()));
}

int ReadClipboardPicture(
    CSymbolLibrary& layerLibrary, const std::string& prefix, std::unique_ptr<CSymbolLibrary>& library)
{
    std::unique_ptr<CSymbolLibrary> read = OnePictureLibrary(prefix, FreePictureName(layerLibrary, prefix));
    CEnhancedMetafileImporter enhanced;
    int result = enhanced.ImportClipboard(OnlyPicture(*read));
    // The Windows forms are tried only when there is no enhanced metafile at all; one that is
    // present but fails to convert keeps its own error. If no Windows form is offered either, the
    // result stays kNoClipboardMetafile.
    if (result == CEnhancedMetafileImporter::kNoClipboardMetafile) {
        const QMimeData* data = ClipboardData();
        for (const QString& form : WindowsForms()) {
            if (!data || !data->hasFormat(form))
                continue;
            // The importer reads through a span over this array, so the array has to live until
            // ImportBytes returns.
            const QByteArray bytes = data->data(form);
            CWindowsMetafileImporter windows;
            result = windows.ImportBytes(
                std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())),
                OnlyPicture(*read));
            // Only the first form on offer is read, even if its import fails; the others are
            // further names for the same kind of data.
            break;
        }
    }
    result = Drawable(result, *read);
    if (result == CEnhancedMetafileImporter::kOk)
        library = std::move(read);
    return result;
}

std::string FullSymbolName(std::string_view prefix, std::string_view name)
{
    std::string full(prefix);
    full += '\t';
    full += name;
    return full;
}

std::string FormatSymbolDisplayName(std::string_view fullName)
{
    std::string shown(fullName);
    // Only the first TAB is replaced: "a TAB b TAB c" is shown as "a - b TAB c". A name without a
    // TAB is shown as it is.
    if (const size_t tab = shown.find('\t'); tab != std::string::npos)
        shown.replace(tab, 1, kDisplaySeparator);
    return shown;
}

bool SymbolNameFits(std::string_view fullName)
{
    // The length is counted in the stored encoding, since the byte count in UTF-8 can differ.
    // Prefix and TAB count towards the limit too.
    return Utf8ToStored(fullName).size() <= CCgmParameterBuffer::kMaxStringLength;
}

// The picture itself is not changed. Neither a duplicate name nor the length is checked here, so
// the caller has to settle both first; SymbolNameFits covers the length.
CSymbolDefinition* AddNamedCopy(
    CSymbolLibrary& library, const CSymbolDefinition& picture, std::string_view prefix)
{
    auto* copy = new CSymbolDefinition(picture);
    copy->SetName(FullSymbolName(prefix, picture.GetName()));
    library.Add(copy);
    return copy;
}
