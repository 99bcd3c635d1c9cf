// Label styles: the font style in which a classification's features are labelled, whether they
// are, in which range of map scales, whether the size follows the view, and whether labels may
// cover the layer's symbols. Three kinds belong to the classification kinds that label: areas,
// lines (with the label's position across the line) and picture symbols (with the set of
// candidate positions around a symbol).
#pragma once

#include "mapmodel/symbol_style.h"

struct LabelStyleDialogFields;

class CLabelStyle : public CSymbolStyle {
public:
    CLabelStyle();
    CLabelStyle(const CLabelStyle&) = default;
    CLabelStyle& operator=(const CLabelStyle&) = default;
    static std::unique_ptr<CLabelStyle> CreateObject() { return std::make_unique<CLabelStyle>(); }

    std::int32_t GetLabelsOverSymbols() const { return labelsOverSymbols_; }
    void SetLabelsOverSymbols(std::int32_t flag) { labelsOverSymbols_ = flag ? 1 : 0; }
    std::int32_t IsLabelingOn() const { return labelingOn_; }
    void SetLabelingOn(std::int32_t flag) { labelingOn_ = flag ? 1 : 0; }
    std::int32_t IsScaleIndependent() const { return scaleIndependent_; }
    void SetScaleIndependent(std::int32_t flag) { scaleIndependent_ = flag ? 1 : 0; }
    void GetScaleRange(double& minimum, double& maximum) const;
    // No ordering check: a narrowed range may end up inverted, and then shows no labels.
    void SetScaleRange(double minimum, double maximum);
    // Whether labels appear at the scale denominator (both ends inclusive).
    bool IsInScaleRange(double scale) const { return scaleMinimum_ <= scale && scale <= scaleMaximum_; }

    // The dialog fields this style edits, and taking them back after OK.
    virtual void FillDialogFields(LabelStyleDialogFields& fields) const;
    virtual void TakeDialogFields(const LabelStyleDialogFields& fields);

protected:
    // The thirteen fields every label-style record begins with, after the version text.
    void ReadLabelFields(CRecordBuffer& buffer);
    void WriteLabelFields(CRecordBuffer& buffer) const;

private:
    std::int32_t labelsOverSymbols_ = 1;
    std::int32_t labelingOn_ = 0;
    double scaleMinimum_ = 0.0;
    double scaleMaximum_;
    std::int32_t scaleIndependent_ = 1;
};

class CAreaLabelStyle : public CLabelStyle {
public:
    static std::unique_ptr<CAreaLabelStyle> CreateObject() { return std::make_unique<CAreaLabelStyle>(); }
    void ReadFromStream(CompoundStream& stream) override;
    void WriteToStream(CompoundStream& stream) const override;
};

class CLineLabelStyle : public CLabelStyle {
public:
    static std::unique_ptr<CLineLabelStyle> CreateObject() { return std::make_unique<CLineLabelStyle>(); }
    // 0 on one side of the line, 1 centred on it, any other value on the other side.
    std::int32_t GetStyleCode() const { return styleCode_; }
    void SetStyleCode(std::int32_t code) { styleCode_ = code; }
    std::int32_t GetSpare() const { return spare_; }
    void SetSpare(std::int32_t value) { spare_ = value; }
    // The vertical alignment code of line labels: 0, 2 or 4 by the style code.
    std::int32_t GetVerticalAlignmentCode() const;

    void ReadFromStream(CompoundStream& stream) override;
    void WriteToStream(CompoundStream& stream) const override;
    void FillDialogFields(LabelStyleDialogFields& fields) const override;
    void TakeDialogFields(const LabelStyleDialogFields& fields) override;

private:
    std::int32_t styleCode_ = 0;
    std::int32_t spare_ = 0; // copied, never stored
};

class CPictureLabelStyle : public CLabelStyle {
public:
    static std::unique_ptr<CPictureLabelStyle> CreateObject()
    {
        return std::make_unique<CPictureLabelStyle>();
    }
    // The row of the candidate-position table the picture-symbol layer tries.
    std::int32_t GetKind() const { return placementKind_; }
    void SetKind(std::int32_t kind) { placementKind_ = kind; }

    void ReadFromStream(CompoundStream& stream) override;
    void WriteToStream(CompoundStream& stream) const override;

private:
    std::int32_t placementKind_ = 3;
};
