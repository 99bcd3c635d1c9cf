// The program's file dialogs of the layer commands: several existing layer files to add, and
// the file a layer is exported into (asking before one is overwritten).
#pragma once

#include "app/layers/layer_list_document.h"

class QWidget;

class CLayerFileDialogs : public ILayerFileDialogs {
public:
    explicit CLayerFileDialogs(QWidget* parent)
        : parent_(parent)
    {
    }

    std::vector<std::string> ChooseLayerFilesToOpen() override;
    std::optional<std::string> ChooseExportFile(const std::string& proposedName) override;

private:
    QWidget* parent_;
};
