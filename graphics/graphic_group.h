// CGraphicGroup: a named, ordered collection of graphic objects with a bounding box; the unit the
// CGM readers build for each named object and that a grouping device receives as one group.
#pragma once

#include "graphics/graphic_object.h"
#include "graphics/object_list.h"

#include <optional>
#include <string>
#include <string_view>

class CGraphicGroup : public CGraphicObject {
public:
    CGraphicGroup() = default;
    CGraphicGroup(std::optional<std::string_view> name, std::optional<std::string_view> description);
    CGraphicGroup(const CGraphicGroup& other);
    CGraphicGroup& operator=(const CGraphicGroup& other);
    ~CGraphicGroup() override = default;

    void SetName(std::string_view name) { name_ = std::string(name); }
    void SetDescription(std::string_view description) { description_ = std::string(description); }
    bool HasName() const { return name_.has_value(); }
    // Empty when there is none.
    std::string_view GetName() const { return name_ ? std::string_view(*name_) : std::string_view(); }
    std::string_view GetDescription() const
    {
        return description_ ? std::string_view(*description_) : std::string_view();
    }

    void Draw(CGraphicsDevice& device, bool clip) override;
    void DrawGrouped(CGraphicsDevice& device, bool clip) override;
    bool HitTest(const CPickRegion& region) const override;
    void DrawHighlighted(const CHighlightStyle& style, CGraphicsDevice& device, bool clip) override;
    FloatRect& GetBoundingBox(FloatRect& out) const override;
    bool IntersectsRect(const FloatRect& r) const override;
    std::unique_ptr<CGraphicObject> Clone() const override;
    CGraphicObject& Translate(float dx, float dy) override;
    CGraphicObject& Scale(float sx, float sy) override;
    CGraphicObject& Rotate(float radians) override;
    bool HasGeometry() const override { return hasBox_; }

    // Appends the child and takes ownership. The box, when given, stands for the child's; else
    // the child is asked. A child without geometry adds nothing to the group box.
    virtual void AddChild(std::unique_ptr<CGraphicObject> child, const FloatRect* box = nullptr);
    // Deletes every child, first to last; the box stays as it was.
    virtual void DeleteChildren();

    const CObjectList& Children() const { return children_; }

protected:
    // The children's clip flag: set when the caller asks for clipping and the box does not lie
    // inside the device's clip rectangle.
    bool ChildClip(const CGraphicsDevice& device, bool clip) const;
    void SetBoundingBox(const FloatRect& box)
    {
        box_ = box;
        hasBox_ = true;
        OnBoxChanged();
    }
    // Called after every change of the box, so that a container that indexes boxes can follow.
    virtual void OnBoxChanged() { }

private:
    // The box again from the children's boxes, after a transform.
    void RecomputeBox();

    // The box first, in the cache line of the list link: a walk over a layer's objects tests the
    // box of each and reads little else of most of them.
    FloatRect box_ {};
    // Whether a child with geometry has set the box since the group was made or emptied; the
    // first such child replaces the box, later ones widen it.
    bool hasBox_ = false;
    std::optional<std::string> name_;
    std::optional<std::string> description_;
    CObjectList children_;
};
