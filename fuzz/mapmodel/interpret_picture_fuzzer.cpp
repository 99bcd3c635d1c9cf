// The layer picture interpreter over arbitrary CGM bytes, on an unclassified, a classified, a
// text and a picture-symbol layer, drawing onto a recording device: every feature made must
// have a finite box and draw again from memory.
#include "graphics/cgm/cgm_memory_reader.h"
#include "graphics/recording_device.h"
#include "mapmodel/area_classification.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/layer_map_context.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_feature.h"
#include "mapmodel/picture_symbol_classification.h"
#include "mapmodel/services/draw_progress_monitor.h"
#include "tests/mapmodel/fake_services.h"

#include <cmath>
#include <cstdlib>

namespace {

// Interprets the same picture bytes into four layers of different kinds, then checks and redraws
// the features each one made. A stub map gives the layers a view but no attachments or other
// layers, and a monitor stops pictures that report too many objects. Each run gets its own reader,
// device and monitor, so nothing carries over from one layer to the next.
class NoMap : public ILayerMapContext {
public:
    IMapView* FindView() override { return &view; }
    AttachmentReply FetchAttachment(CMapLayer&) override { return {404, {}, 0, 0}; }
    std::vector<CMapLayer*> GetLayers() override { return {}; }
    void ShowWarning(const std::string&) override { }
    fakes::FakeMapView view;
};

class CountingMonitor : public CDrawProgressMonitor {
public:
    // Counts first, so calls up to 100000 continue and the next one asks to stop; this keeps a
    // small input that expands into many objects from running on.
    int AddBounds(const FloatRect&, CGraphicLayer&) override { return ++count_ > 100000 ? kStop : 0; }
    int AddQuadBounds(const std::array<FloatPoint, 4>&, CGraphicLayer&) override { return 0; }
    std::int64_t GetObjectCount() const override { return count_; }

private:
    std::int64_t count_ = 0;
};

// Gives the layer one classification of three new items, so that interpretation has classes to
// work with.
template <class Classification> void Classify(CMapLayer& layer, int kind)
{
    auto c = std::make_unique<Classification>();
    c->SetKind(kind);
    for (int i = 0; i < 3; ++i)
        c->InsertItemAt(i, c->CreateItem());
    CClassificationList list;
    list.InsertSorted(std::move(c));
    layer.SetClassifications(list);
}

void Interpret(CMapLayer& layer, std::span<const uint8_t> bytes)
{
    int code = 0;
    CCgmMemoryReader reader(bytes, &code);
    // Unlike damaged content further on, a reader that fails to open is a failure here, even for
    // empty input.
    if (code != kCgmOk)
        std::abort();
    CRecordingDevice device;
    device.SetWorldRect({0, 0, 1000, 1000}, true);
    CountingMonitor monitor;
    // The result is not looked at: a picture refused or stopped halfway may still have left
    // features, and those must hold up too.
    layer.InterpretPicture(reader, device, &monitor, CMapLayer::PictureTransform({0, 0, 1000, 500}));
    CLayerChildIterator it(layer);
    while (CMapFeature* feature = it.Next()) {
        FloatRect box {};
        feature->GetBoundingBox(box);
        if (!IsFinite(box))
            std::abort();
    }
    // Drops what interpretation recorded, so the drawing that follows comes from the layer's
    // stored features alone.
    device.Clear();
    layer.Draw(device, nullptr, true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fakes::FakeHost host;
    // Declared before the layers, which receive its address, so it is destroyed after them.
    NoMap map;
    const std::span<const uint8_t> bytes(data, size);

    // The only layer left without a classification.
    std::unique_ptr<CMapLayer> plain = CreateLayerOfKind(&map, 7, 1);
    Interpret(*plain, bytes);

    std::unique_ptr<CMapLayer> areas = CreateLayerOfKind(&map, kAreaLayerKind, 1);
    Classify<CAreaClassification>(*areas, 2);
    Interpret(*areas, bytes);

    std::unique_ptr<CMapLayer> texts = CreateLayerOfKind(&map, kTextLayerKind, 1);
    Classify<CClassification>(*texts, 0);
    Interpret(*texts, bytes);

    std::unique_ptr<CMapLayer> symbols = CreateLayerOfKind(&map, kPictureSymbolLayerKind, 1);
    Classify<CPictureSymbolClassification>(*symbols, 1);
    Interpret(*symbols, bytes);
    return 0;
}
