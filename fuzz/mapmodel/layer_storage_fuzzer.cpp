// A layer's storage from arbitrary bytes: a well-formed storage of a layer of some kind, with
// classifications and (for picture symbols) a symbol library, whose streams the bytes replace and
// to which they add elements under hostile names. Reading fails with a storage code or gives a
// layer that is written again, into a map file and a layer file; what was written must read back,
// with the same records, as many classifications and the same number of symbols.
#include "mapmodel/classification.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/layer_symbol_library.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/storage_exception.h"
#include "platform/storage/memory_storage.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::string_view kLayer = "Layer";
constexpr int kKinds[] = {1, 2, 3, 4, 10, 7};

std::unique_ptr<CMapLayer> SampleLayer(int kind)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(nullptr, kind, 3);
    LayerSettings settings = layer->GetSettings();
    settings.name = "Roads";
    settings.storedPassword = "secret";
    layer->ApplyDisplaySettings(settings);
    CClassificationList list;
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<CClassification> c = layer->CreateClassification();
        c->SetScaleRange(i * 1000.0, i * 1000.0 + 999);
        c->SetKind(i + 1);
        for (int j = 0; j < 2; ++j)
            c->InsertItemAt(j, c->CreateItem());
        if (c->HasLabelStyle())
            c->SetLabelingOn(1);
        list.InsertSorted(std::move(c));
    }
    layer->SetClassifications(list);
    return layer;
}

// Writes the layer as storage kLayer of the file; false when that failed.
bool Write(CMapLayer& layer, bool withPicture, MemoryCompoundFile& file)
{
    auto root = file.Create();
    auto storage = root->CreateStorage(kLayer);
    if (!storage)
        return false;
    try {
        layer.WriteToStorage(*storage.value, withPicture);
    } catch (const CStorageException&) {
        return false;
    }
    return storage.value->Close() && root->Close();
}

std::unique_ptr<CMapLayer> Read(const MemoryCompoundFile& file)
{
    auto root = file.Open();
    auto storage = root->OpenStorage(kLayer);
    if (!storage)
        return nullptr;
    return CMapLayer::ReadFromStorage(nullptr, *storage.value);
}

// The paths of every stream below the storage, depth first.
void CollectStreams(CompoundStorage& storage, const std::string& prefix, std::vector<std::string>& paths)
{
    auto elements = storage.Elements();
    if (!elements)
        return;
    for (const StorageElement& element : elements.value) {
        const std::string path = prefix + "/" + element.name;
        if (element.type == ElementType::Stream) {
            paths.push_back(path);
        } else if (auto sub = storage.OpenStorage(element.name)) {
            CollectStreams(*sub.value, path, paths);
        }
    }
}

bool UsablePath(std::string_view path)
{
    return !path.empty() && path.front() != '/' && path.back() != '/'
        && path.find("//") == std::string_view::npos;
}

std::string Stream(const MemoryCompoundFile& file, std::string_view name)
{
    auto bytes = file.StreamBytes(std::string(kLayer) + "/" + std::string(name));
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

// Layout: a kind byte, then entries of an operation byte (even: replace stream op / 2 of the
// well-formed storage; odd: add an element whose path follows as a length byte and the path), a
// 16-bit data length and the data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    MemoryCompoundFile file;
    {
        std::unique_ptr<CMapLayer> sample = SampleLayer(kKinds[data[0] % std::size(kKinds)]);
        Check(Write(*sample, true, file));
    }
    std::vector<std::string> paths;
    {
        auto root = file.Open();
        auto storage = root->OpenStorage(kLayer);
        Check(storage.ok());
        CollectStreams(*storage.value, std::string(kLayer), paths);
    }
    size_t at = 1;
    while (at < size) {
        const uint8_t op = data[at++];
        std::string path;
        if (op % 2 == 0) {
            path = paths[(op / 2) % paths.size()];
        } else {
            if (at >= size)
                break;
            const size_t length = data[at++];
            if (at + length > size)
                break;
            path = std::string(kLayer) + "/" + std::string(reinterpret_cast<const char*>(data + at), length);
            at += length;
        }
        if (at + 2 > size)
            break;
        const size_t dataLength = std::min((size_t(data[at]) << 8) | data[at + 1], size - at - 2);
        at += 2;
        if (UsablePath(path))
            file.PutStream(path, std::vector<uint8_t>(data + at, data + at + dataLength));
        at += dataLength;
    }

    std::unique_ptr<CMapLayer> layer;
    try {
        layer = Read(file);
    } catch (const CStorageException& e) {
        Check(e.GetCode() >= 1 && e.GetCode() <= 6);
        return 0;
    }
    if (!layer)
        return 0;
    Check(layer->GetLoadedFlag() == 0);

    // A layer that was read is written again and reads back as written.
    for (bool withPicture : {true, false}) {
        MemoryCompoundFile first, second;
        Check(Write(*layer, withPicture, first));
        std::unique_ptr<CMapLayer> again = Read(first);
        Check(again != nullptr);
        Check(again->GetClassifications().GetCount() == layer->GetClassifications().GetCount());
        Check((again->GetSymbolLibrary() != nullptr) == (layer->GetSymbolLibrary() != nullptr));
        Check(!layer->GetSymbolLibrary()
            || again->GetSymbolLibrary()->GetCount() == layer->GetSymbolLibrary()->GetCount());
        Check(Write(*again, withPicture, second));
        Check(Stream(first, "LayerSettings") == Stream(second, "LayerSettings"));
        Check(Stream(first, "LayerDataLink") == Stream(second, "LayerDataLink"));
    }
    return 0;
}
