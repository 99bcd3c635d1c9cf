// What the map model asks of the settings dialogs: the layer property sheet, the password
// prompt and the style dialogs of class items and label styles. Each dialog's fields are set
// before it runs and read after it; every Run returns 1 when the user ended it with OK.
#pragma once

#include <string>

class CMapLayer;
class IFeatureLayer;

// The value part of the class-item dialogs. The low value is offered for kinds 1 and 2, the
// high value for kind 1, neither for the default item or kind 0; for kind 1 a low value above
// the high value is refused (message 62533) and the dialog stays open.
struct ClassItemValueFields {
    std::string lowValue;
    std::string highValue;
    std::string label;
    int kind = 0;
    int valueType = 0;
    bool isDefaultItem = false;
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
};

struct LineStyleDialogFields {
    int lineType = 0;
    int color = 0;
    int width = 0;
    ClassItemValueFields values;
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
};

class ISettingsDialogs {
public:
    virtual ~ISettingsDialogs() = default;

    // Runs the layer's property sheet and applies the changes; result then tells what changed:
    // 0 nothing, 1 the layer must be reloaded, 2 a redraw suffices.
    virtual int RunLayerPropertySheet(CMapLayer& layer, bool newLayer, int& result) = 0;
    // The one-line text dialog that asks for the map password (at most 32 characters).
    virtual int RunTextEntryDialog(std::string& text) = 0;
    virtual int RunAreaStyleDialog(AreaStyleDialogFields& fields) = 0;
    virtual int RunLineStyleDialog(LineStyleDialogFields& fields) = 0;
    virtual int RunPictureSymbolStyleDialog(PictureSymbolStyleDialogFields& fields) = 0;
    virtual int RunSymbolStyleDialog(SymbolStyleDialogFields& fields) = 0;
    virtual int RunAreaLabelStyleDialog(LabelStyleDialogFields& fields) = 0;
    virtual int RunPictureLabelStyleDialog(LabelStyleDialogFields& fields) = 0;
    virtual int RunLineLabelStyleDialog(LabelStyleDialogFields& fields) = 0;
};
