// What the item and label style dialogs share: the limits of a width in pixels, and reading a
// width edit when the dialog is confirmed; sizes in metres shown in the program's unit; colour
// lists that show codes outside the palette as its first entry; the font choice of text styles.
#pragma once

#include <string>

class CColorIndexCombo;
class CDoubleEdit;
class CIntegerEdit;
class CSymbolPreview;
class QComboBox;
class QLabel;
class QWidget;

inline constexpr int kSmallestStyleWidth = 1;
inline constexpr int kLargestStyleWidth = 16384;

// The edit set up for widths, showing the larger of the width and the smallest.
void SetUpWidthEdit(CIntegerEdit& edit, int width);
// The width when the edit holds one within the limits; false after the range message.
bool SaveWidth(CIntegerEdit& edit, int& width);
// The width while it is typed: only whole numbers within the limits count.
bool TypedWidth(const CIntegerEdit& edit, int& width);
// Fills a plain list with message texts first .. last and selects an index.
void FillTextList(QComboBox& list, int firstMessage, int lastMessage, int selected);

// Sizes are kept in metres and shown in inches while the program uses imperial units.
class CSizeUnit {
public:
    static constexpr double kInchesPerMetre = 1.0 / 0.0254;

    explicit CSizeUnit(bool metric)
        : metric_(metric)
    {
    }
    bool IsMetric() const { return metric_; }
    double ToDisplay(double metres) const { return metric_ ? metres : metres * kInchesPerMetre; }
    // A shown value above 0 back in metres.
    double FromDisplay(double shown) const { return metric_ || shown <= 0 ? shown : shown / kInchesPerMetre; }
    // The unit caption of a size: left as the form has it (metres), or the imperial unit.
    void Caption(QLabel& caption) const;

private:
    bool metric_;
};

// The edit of a size with three decimals, its range and step in the shown unit, showing the size.
void SetUpSizeEdit(
    CDoubleEdit& edit, const CSizeUnit& unit, double minimum, double maximum, double step, double metres);
// The size while it is typed, in metres: only numbers within the edit's range count.
bool TypedSize(const CDoubleEdit& edit, const CSizeUnit& unit, double& metres);

// A colour code of the palette selects its entry, any other code the first entry; the code
// itself is kept by the caller until the user picks a colour.
void SelectColorOrFirst(CColorIndexCombo& list, int code);
// The code of the colour picked in the list; false while nothing is selected.
bool TakeColorChoice(const CColorIndexCombo& list, int& code);
// A text style's background mode: the preview shows it, and the background colour with its
// caption is offered exactly when there is a background.
void ShowTextBackgroundMode(int mode, CSymbolPreview& preview, QWidget& colorList, QWidget& colorCaption);

// The font of a text style from the font choice dialog, shown in the style's colours; after OK
// face, weight and italic are taken over and the preview shows them. False after Cancel.
struct TextStyleFont {
    std::string face;
    int weight = 0;
    bool italic = false;
};
bool ChooseTextFont(QWidget* parent, TextStyleFont& font, int textColor, int backgroundMode,
    int backgroundColor, CSymbolPreview& preview);
