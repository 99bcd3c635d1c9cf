/*
 * Holds an owned, ordered list of child objects and applies drawing, hit testing and geometric
 * changes to each in turn. A cached bounding box, grown as children are added and rebuilt after
 * they move, decides whether children must clip and answers rectangle queries. hasBox_ tells
 * whether that box may be merged with another. Copies are deep, since every child is cloned.
 */
#include "graphics/graphic_group.h"

#include "graphics/graphics_device.h"

CGraphicGroup::CGraphicGroup(
    std::optional<std::string_view> name, std::optional<std::string_view> description)
{
    if (name)
        SetName(*name);
    if (description)
        SetDescription(*description);
}

CGraphicGroup::CGraphicGroup(const CGraphicGroup& other)
    : CGraphicObject(other)
{
    *this = other;
}

CGraphicGroup& CGraphicGroup::operator=(const CGraphicGroup& other)
{
    // Without this test, self-assignment would delete the children before they could be cloned.
    if (&other == this)
        return *this;
    name_.reset();
    description_.reset();
    DeleteChildren();
    name_ = other.name_;
    description_ = other.description_;
    box_ = other.box_;
    hasBox_ = other.hasBox_;
    for (const CGraphicObject& child : other.children_)
        children_.Append(child.Clone());
    OnBoxChanged();
    return *this;
}

// Children are spared clipping when the group's box lies wholly inside the clip rectangle, so the
// box must cover everything they draw.
bool CGraphicGroup::ChildClip(const CGraphicsDevice& device, bool clip) const
{
    return clip && !device.GetClipRect().Holds(box_);
}

void CGraphicGroup::Draw(CGraphicsDevice& device, bool clip)
{
    const bool childClip = ChildClip(device, clip);
    for (CGraphicObject& child : children_)
        child.Draw(device, childClip);
}

void CGraphicGroup::DrawGrouped(CGraphicsDevice& device, bool clip)
{
    device.BeginGroup(GetName(), GetDescription());
    // Unlike Draw, either condition asks the children to clip.
    const bool childClip = clip || !device.GetClipRect().Holds(box_);
    for (CGraphicObject& child : children_)
        child.DrawGrouped(device, childClip);
    // Closes the group opened above after all children, so nested groups stay properly paired.
    device.EndGroup();
}

// Asks the children directly, without a test against the box, and stops at the first hit.
bool CGraphicGroup::HitTest(const CPickRegion& region) const
{
    for (const CGraphicObject& child : children_)
        if (child.HitTest(region))
            return true;
    return false;
}

void CGraphicGroup::DrawHighlighted(const CHighlightStyle& style, CGraphicsDevice& device, bool clip)
{
    const bool childClip = ChildClip(device, clip);
    for (CGraphicObject& child : children_)
        child.DrawHighlighted(style, device, childClip);
}

FloatRect& CGraphicGroup::GetBoundingBox(FloatRect& out) const
{
    out = box_;
    return out;
}

// Tests the box alone, so a rectangle in a gap between children still counts as meeting the group.
bool CGraphicGroup::IntersectsRect(const FloatRect& r) const
{
    return box_.Meets(r);
}

std::unique_ptr<CGraphicObject> CGraphicGroup::Clone() const
{
    return std::make_unique<CGraphicGroup>(*this);
}

// Takes ownership of the child; null is ignored. A given box replaces the child's own, and is the
// only way a child without geometry can enlarge the group.
void CGraphicGroup::AddChild(std::unique_ptr<CGraphicObject> child, const FloatRect* box)
{
    if (!child)
        return;
    if (box || child->HasGeometry()) {
        FloatRect childBox {};
        if (box)
            childBox = *box;
        else
            child->GetBoundingBox(childBox);
        // Without hasBox_, box_ may still be that of deleted children, so the first box replaces
        // it and later ones are merged.
        if (hasBox_) {
            box_ = UnionRect(box_, childBox);
            OnBoxChanged();
        } else {
            SetBoundingBox(childBox);
        }
    }
    children_.Append(std::move(child));
}

void CGraphicGroup::DeleteChildren()
{
    children_.DeleteAll();
    hasBox_ = false;
}

// Rebuilds the box from the children's own boxes, so boxes given to AddChild no longer count.
// Children spanning 0 to 2 and 5 to 8 give 0 to 8. If no child has geometry, box_ and hasBox_ stay
// as they were.
void CGraphicGroup::RecomputeBox()
{
    bool first = true;
    for (const CGraphicObject& child : children_) {
        if (!child.HasGeometry())
            continue;
        FloatRect childBox {};
        child.GetBoundingBox(childBox);
        box_ = first ? childBox : UnionRect(box_, childBox);
        first = false;
    }
    if (!first)
        hasBox_ = true;
    OnBoxChanged();
}

CGraphicObject& CGraphicGroup::Translate(float dx, float dy)
{
    for (CGraphicObject& child : children_)
        child.Translate(dx, dy);
    // The box must be rebuilt after the children have moved, as it is read from them.
    RecomputeBox();
    return *this;
}

CGraphicObject& CGraphicGroup::Scale(float sx, float sy)
{
    for (CGraphicObject& child : children_)
        child.Scale(sx, sy);
    RecomputeBox();
    return *this;
}

// The box is taken anew from the turned children, because turning the old upright box would not
// give their extent.
CGraphicObject& CGraphicGroup::Rotate(float radians)
{
    for (CGraphicObject& child : children_)
        child.Rotate(radians);
    RecomputeBox();
    return *this;
}
