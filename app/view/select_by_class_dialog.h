// CSelectByClassDialog: choose a layer, then objects (classes) of it to select. Only visible,
// selectable layers that hold objects are offered; without any the dialog says so and ends.
#pragma once

#include <QDialog>

#include <memory>

class CHitList;
class CMapData;
class CMapLayer;

namespace Ui {
class CSelectByClassDialog;
}

class CSelectByClassDialog : public QDialog {
    Q_OBJECT

public:
    // The chosen objects are appended to the result with their layer when the user confirms.
    CSelectByClassDialog(CMapData& map, CHitList& result, QWidget* parent = nullptr);
    ~CSelectByClassDialog() override;

    // Says that there is nothing to choose and gives Rejected when no layer is offered.
    int exec() override;
    void accept() override;
    bool HasLayers() const;

private:
    void FillLayers();
    void FillClasses();
    void SelectAllClasses(bool selected);
    CMapLayer* ChosenLayer() const;

    std::unique_ptr<Ui::CSelectByClassDialog> ui_;
    CMapData& map_;
    CHitList& result_;
};
