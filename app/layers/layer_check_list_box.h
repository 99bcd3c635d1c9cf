// CLayerCheckListBox: the layer list of a map window, one item per layer with a check box that
// switches the layer on and off, the layer's name in bold beside it and, below the name of a
// visible layer, its legend as the layer draws it through the text device. The owner fills
// the list, keeps check states and visibility in step and sets each item's height from
// ItemHeightWithLegend or ItemHeightNameOnly. Input is refused while the owner says the map
// cannot be used.
#pragma once

#include "app/view/text_device.h"

#include <QFont>
#include <QListWidget>
#include <QPixmap>

#include <memory>

class CMapLayer;
class QSettings;

// What the list asks of its owner.
class ILayerListOwner {
public:
    virtual ~ILayerListOwner() = default;
    virtual bool CanUseMap() const = 0;
    virtual void ShowContextMenu(const QPoint& globalPosition) = 0;
    virtual void DeleteSelectedLayers() = 0;
    // After the user changed check boxes.
    virtual void SyncCheckStates() = 0;
};

class CLayerCheckListBox : public QListWidget {
    Q_OBJECT

public:
    static constexpr int kLegendRowMinimum = 16;
    static constexpr int kItemHeightLimit = 251;
    static constexpr int kNameGap = 4;
    static constexpr unsigned kLegendAlignment = 8;
    // The profile value of the list's font ("points,face[,character set]").
    static constexpr const char* kFontKey = "Settings/LayerListFont";

    explicit CLayerCheckListBox(QWidget* parent = nullptr);
    ~CLayerCheckListBox() override;

    void SetOwner(ILayerListOwner* owner) { owner_ = owner; }
    // The fonts from the profile's layer-list font (the program's default when it has none).
    void SetUpFonts(const QSettings* profile);

    int GetItemHeightWithLegend(CMapLayer& layer) const;
    int GetItemHeightNameOnly() const { return nameLineHeight_ + kNameGap; }
    int NameLineHeight() const { return nameLineHeight_; }
    int LegendLineHeight() const { return legendLineHeight_; }
    int LegendRowLimit() const { return legendRowLimit_; }
    const QFont& NameFont() const { return nameFont_; }
    const QFont& LegendFont() const { return legendFont_; }
    int CheckImageWidth() const { return checkWidth_; }

    // Items: the layer's name as text, the layer as data, a check state (0, 1, 2) and a height.
    QListWidgetItem* InsertLayerItem(int row, CMapLayer& layer, int checkState, int height);
    static CMapLayer* LayerOf(const QListWidgetItem* item);
    static int CheckStateOf(const QListWidgetItem* item);
    static void SetCheckStateOf(QListWidgetItem* item, int state);
    void SetItemHeight(QListWidgetItem* item, int height);
    int ItemHeight(const QListWidgetItem* item) const;

    // Where the check image of an item goes: centred on the name line.
    QRect OnGetCheckPosition(const QRect& itemRect) const;
    // The item as the list shows it: the check image, then the name and legend part.
    void PreDrawItem(QPainter& painter, const QRect& itemRect, const QListWidgetItem* item, bool selected);
    // The name and the legend of the item's layer into the (shifted) item rectangle.
    void DrawItem(QPainter& painter, const QRect& itemRect, CMapLayer& layer, bool selected);
    // The name shortened with the ellipsis until it fits the width.
    static QString FitName(const QString& name, const QFontMetrics& metrics, int width);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool CanUseMap() const { return owner_ && owner_->CanUseMap(); }
    void ToggleChecks(QListWidgetItem* pivot);
    void MeasureFonts();

    ILayerListOwner* owner_ = nullptr;
    QPixmap checkImages_;
    int checkWidth_ = 13;
    int checkHeight_ = 13;
    QFont nameFont_;
    QFont legendFont_;
    int nameLineHeight_ = 16;
    int legendLineHeight_ = kLegendRowMinimum;
    int legendRowLimit_ = 1;
    std::unique_ptr<CTextDevice> textDevice_;
    QImage scratch_;
};
