/*
 * Holds what a device context remembers while a metafile plays: selected pen, brush and font, the
 * mapping from logical to device units, a stack of saved states and the table of created objects.
 * Selecting copies an object into the current state, which SaveState and RestoreState push and pop
 * as a whole; the object table stays outside that stack. The mapping setters keep the window
 * extents usable as divisors, and ToDevice relies on that when it turns points into device
 * coordinates. Methods that return false have left the state unchanged.
 */
#include "mapmodel/metafile/metafile_drawing_state.h"

#include <cmath>

namespace {

// Stock object numbers of enhanced metafiles.
enum StockObject : uint32_t {
    kWhiteBrush = 0,
    kLightGrayBrush = 1,
    kGrayBrush = 2,
    kDarkGrayBrush = 3,
    kBlackBrush = 4,
    kNullBrush = 5,
    kWhitePen = 6,
    kBlackPen = 7,
    kNullPen = 8,
    // Only the ends of the run 10 to 17 are named; StockObject handles it as a range.
    kOemFixedFont = 10,
    kDefaultGuiFont = 17,
    kDcBrush = 18,
    kDcPen = 19,
};

MetafileBrush SolidBrush(uint8_t grey)
{
    return {kBrushSolid, {grey, grey, grey}, 0};
}

} // namespace

// The result applies a first and b second, with points as row vectors. Scaling by 2 and then
// moving by 10 gives m11 = 2, dx = 10; moving first gives dx = 20.
MetafileTransform MetafileTransform::Combine(const MetafileTransform& a, const MetafileTransform& b)
{
    return {a.m11 * b.m11 + a.m12 * b.m21, a.m11 * b.m12 + a.m12 * b.m22, a.m21 * b.m11 + a.m22 * b.m21,
        a.m21 * b.m12 + a.m22 * b.m22, a.dx * b.m11 + a.dy * b.m21 + b.dx,
        a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

// Guards the world transform: a single NaN or infinity would spread through Combine and ToDevice
// into the points that follow.
bool MetafileTransform::IsFinite() const
{
    return std::isfinite(m11) && std::isfinite(m12) && std::isfinite(m21) && std::isfinite(m22)
        && std::isfinite(dx) && std::isfinite(dy);
}

MetafileReferenceDevice MetafileReferenceDevice::FromHeader(
    int32_t pixelsWide, int32_t pixelsHigh, int32_t millimetresWide, int32_t millimetresHigh)
{
    // One bad value discards all four, so pixels and millimetres always describe the same device.
    // They serve as divisors and extents later, where zero would break the mapping.
    if (pixelsWide <= 0 || pixelsHigh <= 0 || millimetresWide <= 0 || millimetresHigh <= 0)
        return Default();
    return {double(pixelsWide), double(pixelsHigh), double(millimetresWide), double(millimetresHigh)};
}

CMetafileDrawingState::CMetafileDrawingState(const MetafileReferenceDevice& device)
    : device_(device)
{
    state_.pen = {kPenSolid, 0, {0, 0, 0}};
}

// Answers nothing for numbers that are no stock object, and SelectObject then fails.
std::optional<MetafileObject> CMetafileDrawingState::StockObject(uint32_t index)
{
    switch (index & ~kStockObjectBit) {
    case kWhiteBrush:
        return SolidBrush(255);
    case kLightGrayBrush:
        return SolidBrush(192);
    case kGrayBrush:
        return SolidBrush(128);
    case kDarkGrayBrush:
        return SolidBrush(64);
    case kBlackBrush:
        return SolidBrush(0);
    case kNullBrush:
        return MetafileBrush {kBrushNull, {0, 0, 0}, 0};
    case kWhitePen:
        return MetafilePen {kPenSolid, 0, {255, 255, 255}};
    case kBlackPen:
        return MetafilePen {kPenSolid, 0, {0, 0, 0}};
    case kNullPen:
        return MetafilePen {kPenNull, 0, {0, 0, 0}};
    case kDcBrush:
        // The DC brush and pen are given in the colours a new device context has, white and black.
        return SolidBrush(255);
    case kDcPen:
        return MetafilePen {kPenSolid, 0, {0, 0, 0}};
    default:
        // Tests the number with its stock bit still set, unlike the cases above, which see it
        // masked.
        if (index >= (kStockObjectBit | kOemFixedFont) && index <= (kStockObjectBit | kDefaultGuiFont)) {
            if (index == (kStockObjectBit | 15)) // the default palette
                return MetafileOtherObject {};
            return MetafileFont {};
        }
        return std::nullopt;
    }
}

// The index comes from the file, so it is limited before the table grows to it. Index 5 in an
// empty table makes six slots, 0 to 4 empty; an object already in the slot is replaced.
bool CMetafileDrawingState::CreateObjectAt(uint32_t index, MetafileObject object)
{
    if (index >= kMaxObjects)
        return false;
    if (index >= objects_.size())
        objects_.resize(index + 1);
    objects_[index] = std::move(object);
    return true;
}

// Takes the lowest empty slot, so the numbers depend on earlier deletions: after deleting 1 from
// 0, 1 and 2, the next object becomes 1. Without a gap the table grows by one, up to the limit in
// CreateObjectAt.
bool CMetafileDrawingState::CreateObjectInFreeSlot(MetafileObject object)
{
    for (auto& slot : objects_) {
        if (!slot) {
            slot = std::move(object);
            return true;
        }
    }
    return CreateObjectAt(uint32_t(objects_.size()), std::move(object));
}

// The pointer goes into the table, so creating or deleting an object can invalidate it.
const MetafileObject* CMetafileDrawingState::GetObject(uint32_t index) const
{
    if (index < objects_.size() && objects_[index])
        return &*objects_[index];
    return nullptr;
}

bool CMetafileDrawingState::SelectObject(uint32_t index)
{
    // Declared out here because object points into it until the copy below is made.
    std::optional<MetafileObject> stock;
    const MetafileObject* object = nullptr;
    if (index & kStockObjectBit) {
        stock = StockObject(index);
        object = stock ? &*stock : nullptr;
    } else {
        object = GetObject(index);
    }
    if (!object)
        return false;
    if (auto* pen = std::get_if<MetafilePen>(object))
        state_.pen = *pen;
    else if (auto* brush = std::get_if<MetafileBrush>(object))
        state_.brush = *brush;
    else if (auto* font = std::get_if<MetafileFont>(object))
        state_.font = *font;
    // Objects of other kinds, such as the default palette, count as selected though nothing
    // changes.
    return true;
}

bool CMetafileDrawingState::DeleteObject(uint32_t index)
{
    if (index >= objects_.size() || !objects_[index])
        return false;
    // What is selected stays selected: the state holds its own copy.
    objects_[index].reset();
    return true;
}

void CMetafileDrawingState::SaveState()
{
    // Beyond this a file only grows memory; GDI itself gives up far earlier.
    if (saved_.size() < kMaxObjects)
        saved_.push_back(state_);
}

// Negative numbers count back from the newest save, positive ones from the oldest. With three
// saves, -1 restores the third and keeps two, while 1 and -3 both restore the first and keep none;
// 0 is refused. Objects deleted since the save do not come back.
bool CMetafileDrawingState::RestoreState(int32_t which)
{
    size_t count = saved_.size();
    size_t keep;
    if (which < 0) {
        // Widened before the sign changes, because the lowest 32-bit value has no positive
        // counterpart.
        uint64_t back = uint64_t(-int64_t(which));
        if (back > count)
            return false;
        keep = count - size_t(back);
    } else if (which > 0) {
        if (uint64_t(which) > count)
            return false;
        keep = size_t(which) - 1;
    } else {
        return false;
    }
    state_ = saved_[keep];
    saved_.resize(keep);
    return true;
}

bool CMetafileDrawingState::SetMapMode(int mode)
{
    if (mode < kMapText || mode > kMapAnisotropic)
        return false;
    State& s = state_;
    double mmX = device_.millimetresWide, mmY = device_.millimetresHigh;
    // Logical units per millimetre.
    // Logical units per millimetre.
    double factor = 0;
    switch (mode) {
    case kMapLoMetric:
    // Isotropic starts from the low-metric extents, which later extent calls may replace.
    case kMapIsotropic:
        factor = 10;
        break;
    case kMapHiMetric:
        factor = 100;
        break;
    case kMapLoEnglish:
        factor = 100 / 25.4;
        break;
    case kMapHiEnglish:
        factor = 1000 / 25.4;
        break;
    case kMapTwips:
        factor = 1440 / 25.4;
        break;
    default:
        break;
    }
    if (mode == kMapText) {
        s.windowExtX = s.windowExtY = s.viewportExtX = s.viewportExtY = 1;
    } else if (factor != 0) {
        // The extents span the whole reference device, so their ratio is pixels per logical unit:
        // 320 mm at factor 10 is 3200 units, and over 1280 pixels that makes 0.4. The negative
        // height makes y grow upwards. Anisotropic mode has factor 0 and keeps the extents it
        // finds.
        s.windowExtX = mmX * factor;
        s.windowExtY = mmY * factor;
        s.viewportExtX = device_.pixelsWide;
        s.viewportExtY = -device_.pixelsHigh;
    }
    s.mapMode = mode;
    return true;
}

bool CMetafileDrawingState::SetWindowOrg(double x, double y)
{
    state_.windowOrgX = x;
    state_.windowOrgY = y;
    return true;
}

bool CMetafileDrawingState::SetViewportOrg(double x, double y)
{
    state_.viewportOrgX = x;
    state_.viewportOrgY = y;
    return true;
}

bool CMetafileDrawingState::SetWindowExt(double x, double y)
{
    // In modes with a fixed scale the call is ignored but still counts as success.
    if (!IsScalable())
        return true;
    // ToDevice divides by the window extents, so zero must never be stored. Negative values are
    // allowed and mirror the axis.
    if (x == 0 || y == 0)
        return false;
    state_.windowExtX = x;
    state_.windowExtY = y;
    if (state_.mapMode == kMapIsotropic)
        FixIsotropic();
    return true;
}

bool CMetafileDrawingState::SetViewportExt(double x, double y)
{
    if (!IsScalable())
        return true;
    if (x == 0 || y == 0)
        return false;
    state_.viewportExtX = x;
    state_.viewportExtY = y;
    if (state_.mapMode == kMapIsotropic)
        FixIsotropic();
    return true;
}

void CMetafileDrawingState::OffsetWindowOrg(double dx, double dy)
{
    state_.windowOrgX += dx;
    state_.windowOrgY += dy;
}

void CMetafileDrawingState::OffsetViewportOrg(double dx, double dy)
{
    state_.viewportOrgX += dx;
    state_.viewportOrgY += dy;
}

bool CMetafileDrawingState::ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom)
{
    if (!IsScalable())
        return true;
    if (xDenom == 0 || yDenom == 0)
        return false;
    // Multiplies before dividing, so 200 scaled by 3/2 is 300. A zero numerator is turned down by
    // SetWindowExt, which also refits isotropic mode.
    return SetWindowExt(state_.windowExtX * xNum / xDenom, state_.windowExtY * yNum / yDenom);
}

bool CMetafileDrawingState::ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom)
{
    if (!IsScalable())
        return true;
    if (xDenom == 0 || yDenom == 0)
        return false;
    return SetViewportExt(state_.viewportExtX * xNum / xDenom, state_.viewportExtY * yNum / yDenom);
}

// Shrinks the viewport along the axis with the larger units until both match, never enlarging it.
// On a device with square pixels, window 100 x 100 and viewport 200 x 100 end with viewport 100 x
// 100. The factor is positive, so a mirrored axis stays mirrored.
void CMetafileDrawingState::FixIsotropic()
{
    State& s = state_;
    // Millimetres per logical unit along each axis.
    double xDim = std::fabs(s.viewportExtX * device_.millimetresWide / (device_.pixelsWide * s.windowExtX));
    double yDim = std::fabs(s.viewportExtY * device_.millimetresHigh / (device_.pixelsHigh * s.windowExtY));
    // Written as a negation so that NaN also leaves here, before the divisions below.
    if (!(xDim > 0) || !(yDim > 0))
        return;
    if (xDim > yDim)
        s.viewportExtX *= yDim / xDim;
    else
        s.viewportExtY *= xDim / yDim;
}

bool CMetafileDrawingState::ModifyWorldTransform(const MetafileTransform& transform, uint32_t mode)
{
    switch (mode) {
    case 1:
        // A reset ignores the transform passed in, so it succeeds even if that is not finite.
        state_.world = {};
        return true;
    case 2:
        if (!transform.IsFinite())
            return false;
        // Mode 2 puts the new transform before the current one, mode 3 behind it; swapping the
        // arguments would change where offsets are scaled.
        state_.world = MetafileTransform::Combine(transform, state_.world);
        return true;
    case 3:
        if (!transform.IsFinite())
            return false;
        state_.world = MetafileTransform::Combine(state_.world, transform);
        return true;
    case 4:
        return SetWorldTransform(transform);
    default:
        return false;
    }
}

bool CMetafileDrawingState::SetWorldTransform(const MetafileTransform& transform)
{
    if (!transform.IsFinite())
        return false;
    state_.world = transform;
    return true;
}

// World transform first, then window to viewport, then play_. With window origin 100 and extent
// 200, viewport origin 10 and extent 400, x = 150 becomes 50 * 400 / 200 + 10 = 110 before play_.
LogicalPoint CMetafileDrawingState::ToDevice(LogicalPoint p) const
{
    const State& s = state_;
    LogicalPoint w = s.world.Apply(p);
    LogicalPoint d {(w.x - s.windowOrgX) * s.viewportExtX / s.windowExtX + s.viewportOrgX,
        (w.y - s.windowOrgY) * s.viewportExtY / s.windowExtY + s.viewportOrgY};
    return play_.Apply(d);
}

// Mapping both ends and subtracting cancels the origins, leaving scale and rotation. The direction
// matters when the axes differ: at scales 2 and 3, (3, 0) gives 6 but (0, 3) gives 9. The result
// is never negative, even on mirrored axes.
double CMetafileDrawingState::DistanceToDevice(double dx, double dy) const
{
    LogicalPoint a = ToDevice({0, 0});
    LogicalPoint b = ToDevice({dx, dy});
    return std::hypot(b.x - a.x, b.y - a.y);
}
