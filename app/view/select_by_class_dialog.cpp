/*
 * Fills two linked lists, layers and the objects of the current layer, and turns the marked rows
 * into hits. Each row carries the address of its layer or object as item data, so nothing is
 * looked up by name and equal names do no harm. The map must keep its layers and objects while the
 * dialog is open, and for as long as the result is used.
 */
#include "app/view/select_by_class_dialog.h"

#include "app/wait_cursor.h"
#include "graphics/hit_list.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_feature.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"
#include "ui_select_by_class_dialog.h"

namespace {

constexpr int kItemPointer = Qt::UserRole;

// The address is stored as a plain integer without its type, so it must be read back as exactly
// the type it was stored from.
template <typename T> QVariant PointerData(T* pointer)
{
    return QVariant::fromValue(reinterpret_cast<quintptr>(pointer));
}

template <typename T> T* FromPointerData(const QVariant& data)
{
    return reinterpret_cast<T*>(data.value<quintptr>());
}

} // namespace

CSelectByClassDialog::CSelectByClassDialog(CMapData& map, CHitList& result, QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::CSelectByClassDialog>())
    , map_(map)
    , result_(result)
{
    ui_->setupUi(this);
    connect(ui_->layerList, &QListWidget::currentRowChanged, this, [this] { FillClasses(); });
    connect(ui_->selectAllButton, &QPushButton::clicked, this, [this] { SelectAllClasses(true); });
    connect(ui_->selectNoneButton, &QPushButton::clicked, this, [this] { SelectAllClasses(false); });
    FillLayers();
    if (HasLayers()) {
        // The connections are already made, so this row change also fills the class list for the
        // first layer.
        ui_->layerList->setCurrentRow(0);
        ui_->layerList->setFocus();
    }
}

CSelectByClassDialog::~CSelectByClassDialog() = default;

bool CSelectByClassDialog::HasLayers() const
{
    return ui_->layerList->count() > 0;
}

// With no layer on offer the dialog is not opened at all, and the result stays as it was.
int CSelectByClassDialog::exec()
{
    if (!HasLayers()) {
        ShowMessage(kMsgNoSelectableLayer);
        return Rejected;
    }
    return QDialog::exec();
}

void CSelectByClassDialog::FillLayers()
{
    CLayerIterator layers(map_);
    // Walks from the last layer to the first, so the map's last layer heads the list.
    layers.ResetToTail();
    while (CMapLayer* layer = layers.Previous()) {
        if (!layer->IsVisible() || !layer->IsSelectable() || layer->GetCount() == 0)
            continue;
        auto* item = new QListWidgetItem(QString::fromStdString(layer->GetSettings().name), ui_->layerList);
        item->setData(kItemPointer, PointerData(layer));
    }
}

CMapLayer* CSelectByClassDialog::ChosenLayer() const
{
    const QListWidgetItem* item = ui_->layerList->currentItem();
    return item ? FromPointerData<CMapLayer>(item->data(kItemPointer)) : nullptr;
}

void CSelectByClassDialog::FillClasses()
{
    CMapLayer* layer = ChosenLayer();
    if (!layer)
        return;
    CWaitCursor wait;
    ui_->classList->clear();
    // Numbers only the objects without a name, from 1 again for each layer: of four objects named
    // A, none, B, none, the second gets 1 and the fourth 2.
    int unnamed = 0;
    CLayerChildIterator objects(*layer);
    while (CMapFeature* object = objects.Next()) {
        const QString name = object->HasName() ? QString::fromStdString(std::string(object->GetName()))
                                               : QString::fromStdString(FormatResourceString(
                                                   kMsgUnnamedObjectText, {std::to_string(++unnamed)}));
        auto* item = new QListWidgetItem(name, ui_->classList);
        item->setData(kItemPointer, PointerData(object));
    }
}

void CSelectByClassDialog::SelectAllClasses(bool selected)
{
    for (int row = 0; row < ui_->classList->count(); ++row)
        ui_->classList->item(row)->setSelected(selected);
}

// Rows are appended in list order. The class list is refilled whenever the current layer changes,
// so its rows belong to the layer passed with them. The inner block ends the wait cursor before
// the dialog closes.
void CSelectByClassDialog::accept()
{
    {
        CWaitCursor wait;
        CMapLayer* layer = ChosenLayer();
        for (int row = 0; row < ui_->classList->count(); ++row) {
            const QListWidgetItem* item = ui_->classList->item(row);
            if (item->isSelected())
                result_.Add(FromPointerData<CMapFeature>(item->data(kItemPointer)), layer);
        }
    }
    QDialog::accept();
}
