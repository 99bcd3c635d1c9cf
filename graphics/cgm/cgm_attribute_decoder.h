// CCgmAttributeDecoder: what the attribute, control and escape elements of a CGM picture make
// of the line, edge, fill and text attributes its primitives take, and of the override set of
// its symbol placements. Symbol libraries and layer pictures read the same elements through it;
// where their rules differ, their CgmAttributePolicy says which rule applies.
#pragma once

#include "graphics/attribute_overrides.h"
#include "graphics/graphic_attributes.h"

#include <memory>
#include <optional>
#include <string>

class CCgmReader;
struct CgmEscapeRecord;
struct CgmReaderState;

// How a kind of picture reads the elements whose meaning differs between kinds.
struct CgmAttributePolicy {
    enum class Widths {
        // Every width is a length at the picture's metric scale, abstract pictures taken at
        // 32767 VDC units to 254 mm.
        kSymbolScale,
        // By the element's width mode: absolute widths are lengths at the metric scale factor,
        // scaled widths are pixels.
        kByWidthMode,
    };

    Widths widths = Widths::kSymbolScale;
    // Negative CGM types from minus this down to -14 name the program's own line types; other
    // negative types are solid.
    int firstOwnLineType = 5;
    // The vertical alignment that CGM calls normal.
    int normalVerticalAlignment = 0;
    // Whether CHARACTER EXPANSION FACTOR changes the text.
    bool takesExpansion = false;
    // Whether a character height grows by the realised font's descent over its ascent above the
    // internal leading, so that the letters rather than the cell fill the height.
    bool heightForDescent = false;
};

class CCgmAttributeDecoder {
public:
    // Starts from the given objects; without an override set nothing is mirrored into one.
    CCgmAttributeDecoder(const CgmAttributePolicy& policy, std::unique_ptr<CLineAttributes> line,
        std::unique_ptr<CEdgeAttributes> edge, std::unique_ptr<CFillAttributes> fill,
        std::unique_ptr<CTextAttributes> text, std::unique_ptr<CAttributeOverrides> overrides = nullptr);

    // The factor from picture units to the primitives' units for character heights.
    void SetHeightScale(double scale) { heightScale_ = scale; }
    // The face that a font index outside the font list selects; without one the face stays.
    void SetFallbackFace(std::string face) { fallbackFace_ = std::move(face); }

    // The element of the given id of its class, as the reader has just decoded it into its state;
    // elements that mean nothing to the attributes change nothing.
    void Control(const CCgmReader& reader, int id);
    void Attribute(const CCgmReader& reader, int id);
    // Text weight and italic flag; for an override set also its use-own flag and fill style.
    // Library records are the caller's.
    void Escape(const CgmEscapeRecord& record);

    // The objects to hand to the next primitive.
    CLineAttributes* Line() const { return line_.Get(); }
    CEdgeAttributes* Edge() const { return edge_.Get(); }
    CFillAttributes* Fill() const { return fill_.Get(); }
    CTextAttributes* Text() const { return text_.Get(); }
    // Null without an override set.
    CAttributeOverrides* Overrides() const { return overrides_ ? overrides_->Get() : nullptr; }

private:
    int LineTypeOf(int cgmType) const;
    void SetWidth(
        CLineAttributes& attributes, double value, int widthMode, const CgmReaderState& state) const;
    // Into the own object and the override of its kind.
    template <typename T, typename Override>
    void SetColorIndex(CurrentAttributes<T>& own, Override& (CAttributeOverrides::*part)(), int index);
    int VerticalAlignmentOf(int cgm) const;
    void SetFontIndex(const CCgmReader& reader, int index);
    void SetCharacterHeight(double height);

    CgmAttributePolicy policy_;
    CurrentAttributes<CLineAttributes> line_;
    CurrentAttributes<CEdgeAttributes> edge_;
    CurrentAttributes<CFillAttributes> fill_;
    CurrentAttributes<CTextAttributes> text_;
    std::optional<CurrentAttributes<CAttributeOverrides>> overrides_;
    double heightScale_ = 1.0;
    std::optional<std::string> fallbackFace_;
};
