// The fields of the style dialogs as plain records. A style fills the record of its dialog from
// itself and takes the edited record back; the dialogs of the settings subsystem edit the record
// and know nothing of the styles.
#pragma once

#include <string>

class IFeatureLayer;

// The value part of the class-item dialogs. The low value is offered for kinds 1 and 2, the
// high value for kind 1, neither for the default item or kind 0; for kind 1 a low value above
// the high value is refused (kMsgLowAboveHigh) and the dialog stays open.
struct ClassItemValueFields {
    std::string lowValue;
    std::string highValue;
    std::string label;
    int kind = 0;
    int valueType = 0;
    bool isDefaultItem = false;

    bool operator==(const ClassItemValueFields&) const = default;
};

struct AreaStyleDialogFields {
    int interiorStyle = 0;
    int fillColor = 0;
    int hatchIndex = 0;
    int backgroundMode = 0;
    int backgroundColor = 0;
    bool edgeVisible = false;
    int edgeColor = 0;
    int edgeWidth = 0;
    int edgeLineType = 0;
    ClassItemValueFields values;

    bool operator==(const AreaStyleDialogFields&) const = default;
};

struct LineStyleDialogFields {
    int lineType = 0;
    int color = 0;
    int width = 0;
    ClassItemValueFields values;

    bool operator==(const LineStyleDialogFields&) const = default;
};

struct PictureSymbolStyleDialogFields {
    int lineColor = 0;
    int fillColor = 0;
    int edgeColor = 0;
    int textColor = 0;
    bool applyColors = false; // the inverse of the item's keep-own-colours flag
    std::string pictureName;
    IFeatureLayer* layer = nullptr; // the map layer, whose symbol library the dialog lists
    float size = 0;
    double sizeFactor = 1;
    ClassItemValueFields values;

    bool operator==(const PictureSymbolStyleDialogFields&) const = default;
};

struct SymbolStyleDialogFields {
    int color = 0;
    int horizontalAlignment = 0;
    int verticalAlignment = 0;
    int backgroundMode = 0;
    int backgroundColor = 0;
    double size = 0; // converted to the styles' unit when typed in imperial units
    double sizeFactor = 1;
    std::string faceName;
    int weight = 0;
    bool italic = false;

    bool operator==(const SymbolStyleDialogFields&) const = default;
};

// The three label-style dialogs; the range is edited within its bounds.
struct LabelStyleDialogFields {
    double boundMinimum = 0;
    double boundMaximum = 0;
    double scaleMinimum = 0;
    double scaleMaximum = 0;
    double sizeFactor = 1;
    bool scaleIndependent = false;
    int color = 0;
    int backgroundMode = 0;
    int backgroundColor = 0;
    float size = 0;
    std::string faceName;
    int weight = 0;
    bool italic = false;
    int styleCode = 0; // line labels only: the label's position across the line

    bool operator==(const LabelStyleDialogFields&) const = default;
};
