// Fakes and picture builders for the map-layer tests and fuzz targets: the map a layer belongs
// to, the view's progress monitor, and CGM layer pictures written by hand element by element.
#pragma once

#include "graphics/draw_observer.h"
#include "mapmodel/layers/layer_map_context.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/services/draw_progress_monitor.h"
#include "tests/graphics/cgm_test_bytes.h"
#include "tests/main/test_support.h"
#include "tests/mapmodel/fake_services.h"

#include <string>
#include <vector>

namespace layertest {

using cgmtest::Bytes;

class FakeLayerMap : public ILayerMapContext {
public:
    IMapView* FindView() override { return view; }
    AttachmentReply FetchAttachment(CMapLayer& layer) override
    {
        fetchedExtents.push_back(layer.GetLoadedExtent());
        return reply;
    }
    std::vector<CMapLayer*> GetLayers() override { return layers; }
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }

    IMapView* view = nullptr;
    AttachmentReply reply {404, {}, 0, 0};
    std::vector<CMapLayer*> layers;
    std::vector<MapRect> fetchedExtents;
    std::vector<std::string> warnings;
};

// Counts the objects reported; stops the pass at the given count (0: never).
class FakeMonitor : public CDrawProgressMonitor {
public:
    int AddBounds(const FloatRect& box, CGraphicLayer&) override
    {
        boxes.push_back(box);
        return Count();
    }
    int AddQuadBounds(const std::array<FloatPoint, 4>& corners, CGraphicLayer&) override
    {
        quads.push_back(corners);
        return Count();
    }
    std::int64_t GetObjectCount() const override { return count; }
    int BeforeLayer(CGraphicLayer& layer) override
    {
        ++beforeLayer;
        return CDrawObserver::BeforeLayer(layer);
    }
    int AfterLayer(CGraphicLayer& layer) override
    {
        ++afterLayer;
        return CDrawObserver::AfterLayer(layer);
    }

    int stopAt = 0;
    std::int64_t count = 0;
    int beforeLayer = 0;
    int afterLayer = 0;
    std::vector<FloatRect> boxes;
    std::vector<std::array<FloatPoint, 4>> quads;

private:
    int Count()
    {
        ++count;
        if (stopAt > 0 && count >= stopAt) {
            SetState(kStop);
            return kStop;
        }
        return 0;
    }
};

// ---- pictures by hand (16-bit integer VDC, the reader's defaults) ---------------------------

inline Bytes Text(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

inline Bytes AppData(int identifier, std::string_view data)
{
    return cgmtest::Element(7, 2, cgmtest::Join({cgmtest::I16(identifier), cgmtest::Str(data)}));
}

inline Bytes BeginObject(std::string_view name, std::string_view description = "")
{
    return AppData(0, std::string(name) + '\0' + std::string(description));
}

inline Bytes EndObject()
{
    return AppData(1, "");
}

inline Bytes KeyValue(std::string_view key, std::string_view value)
{
    return AppData(2, std::string(key) + '\0' + std::string(value));
}

inline Bytes Polyline(std::initializer_list<int> xy)
{
    return cgmtest::Element(4, 1, cgmtest::Points16(xy));
}

inline Bytes Polygon(std::initializer_list<int> xy)
{
    return cgmtest::Element(4, 7, cgmtest::Points16(xy));
}

// x, y, edge flag triples.
inline Bytes PolygonSet(std::initializer_list<int> xyFlags)
{
    return cgmtest::Element(4, 8, cgmtest::Points16(xyFlags));
}

inline Bytes TextElement(int x, int y, std::string_view text)
{
    return cgmtest::Element(4, 4, cgmtest::Join({cgmtest::Points16({x, y, 1}), cgmtest::Str(text)}));
}

// A picture with the elements as its body.
inline Bytes Picture(std::initializer_list<Bytes> body, bool withEnd = true)
{
    Bytes out = cgmtest::Join({cgmtest::Element(0, 1, cgmtest::Str("layer")),
        cgmtest::Element(0, 3, cgmtest::Str("")), cgmtest::Element(0, 4)});
    for (const Bytes& b : body)
        out.insert(out.end(), b.begin(), b.end());
    if (withEnd) {
        const Bytes end = cgmtest::Join({cgmtest::Element(0, 5), cgmtest::Element(0, 2)});
        out.insert(out.end(), end.begin(), end.end());
    }
    return out;
}

// A map of 1000 x 1000 world units shown whole, with the fakes of a running program, whose data
// server answers every request with the picture served last.
class ServedMap {
public:
    ServedMap() { map.view = &view; }
    void Serve(const Bytes& picture)
    {
        testsupport::WriteBytes(reply, picture);
        map.reply = {200, reply.string(), 0, picture.size()};
    }

    fakes::FakeHost host;
    fakes::FakeMapView view;
    FakeLayerMap map;
    testsupport::ScratchDir scratch;
    std::filesystem::path reply = scratch / "reply.cgm";
};

} // namespace layertest
