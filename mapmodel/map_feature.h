// A map feature: one named object of a map layer, a graphic group whose last child is its
// geometry, with the key and the value its layer's classification classifies, and an optional
// size and text angle. Each layer kind makes its own feature kind (map_feature_kinds.h), which
// takes its style from the classification item for its value.
#pragma once

#include "graphics/graphic_group.h"

#include <string>

class CClassification;
class CClassItem;
class IFeatureLayer;
class IMapView;

class CMapFeature : public CGraphicGroup {
public:
    CMapFeature(std::optional<std::string_view> name, std::optional<std::string_view> description,
        IFeatureLayer* owner)
        : CGraphicGroup(name, description)
        , owner_(owner)
    {
    }
    CMapFeature(const CMapFeature& other) = default;

    bool HasKey() const { return !key_.empty(); }
    const std::string& GetKey() const { return key_; }
    void SetKey(const std::string& key) { key_ = key; }
    const std::string& GetValue() const { return value_; }
    void SetValue(const std::string& value) { value_ = value; }
    IFeatureLayer* GetOwner() const { return owner_; }
    bool IsSizeGiven() const { return sizeGiven_; }
    float GetSize() const { return size_; }
    void SetSize(float size);
    bool IsAngleGiven() const { return angleGiven_; }
    float GetAngle() const { return angle_; }
    void SetAngle(float angle);

    // A length in the styles' unit (metres on the screen or on the map) in world units of the
    // owner's map view: at the visible rectangle's zoom when followView is set (the same size on
    // the screen at every zoom), else at the zoom of the full extent (a size on the map). Without
    // a view or its surface the length is taken as it is.
    float LengthToWorld(float length, bool followView) const;

    // Grouping devices (the CGM writer) get the group with the key and value as application data
    // 2 and size and angle as application data 3.
    void DrawGrouped(CGraphicsDevice& device, bool clip) override;
    std::unique_ptr<CGraphicObject> Clone() const override { return std::make_unique<CMapFeature>(*this); }

    // Draws with the style of the classification's item for the value; the base draws itself.
    virtual void DrawClassified(CGraphicsDevice& device, const CClassification* classification, bool clip);
    // Takes text size, angle and style into the geometry before drawing.
    virtual void ApplyClassification(const CClassification* classification);
    // Takes the picture symbol and its scale into the geometry before drawing.
    virtual void ApplyClassifiedSymbol(const CClassification* classification);

protected:
    // The item that styles the value: found by value for kinds 1 and 2, item 0 otherwise.
    CClassItem* ItemFor(const CClassification& classification) const;
    CGraphicObject* Geometry() const { return Children().Tail(); }
    // The feature's box becomes the geometry's.
    void TakeGeometryBox();
    // The owner indexes its features' boxes.
    void OnBoxChanged() override;

private:
    std::string key_;
    IFeatureLayer* owner_;
    std::string value_;
    bool sizeGiven_ = false;
    float size_ = 0;
    bool angleGiven_ = false;
    float angle_ = 0;
};

// The conversion of LengthToWorld for a view (none: the length as it is).
float StyleLengthToWorld(IMapView* view, float length, bool followView);

// Whether an enumerator's next step failed: 0 is an element, 1 the end, anything else a failure.
inline bool IsNeitherZeroNorOne(int value)
{
    return value != 0 && value != 1;
}
