// CLineAttributes: the look of polylines (line type, colour index, width and width mode).
#pragma once

#include "graphics/graphic_attributes.h"

class CDashPattern;

// Width modes: a length the device converts with its resolution, or device pixels.
enum WidthMode : int { kWidthPixels = 0, kWidthLength = 1 };

class CLineAttributes : public CGraphicAttributes {
public:
    CLineAttributes() = default;
    CLineAttributes(int type, int colorIndex, int width, int widthMode)
        : type_(type)
        , colorIndex_(colorIndex)
        , width_(width)
        , widthMode_(widthMode)
    {
    }
    CLineAttributes(const CLineAttributes& other) = default;

    // Override sets replace these to record which fields were set explicitly.
    virtual void SetType(int type) { type_ = type; }
    virtual void SetColorIndex(int index) { colorIndex_ = index; }
    virtual void SetWidth(int width) { width_ = width; }
    virtual void SetWidthMode(int mode) { widthMode_ = mode; }

    int GetType() const { return type_; }
    int GetColorIndex() const { return colorIndex_; }
    int GetWidth() const { return width_; }
    int GetWidthMode() const { return widthMode_; }

    // Values only; the reference count never takes part.
    bool IsEqual(const CLineAttributes& other) const
    {
        return type_ == other.type_ && colorIndex_ == other.colorIndex_ && width_ == other.width_
            && widthMode_ == other.widthMode_;
    }
    void CopyFrom(const CLineAttributes& other)
    {
        type_ = other.type_;
        colorIndex_ = other.colorIndex_;
        width_ = other.width_;
        widthMode_ = other.widthMode_;
    }

    // The built-in dash pattern of this line type; types outside 0-14 give solid's.
    const CDashPattern* GetLineType() const;

private:
    int type_ = 0;
    int colorIndex_ = 1;
    int width_ = 0;
    int widthMode_ = kWidthLength;
};
