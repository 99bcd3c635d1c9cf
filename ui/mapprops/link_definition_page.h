// The link definition page: the map's named links from the objects of its layers to a remote
// address, each with its target, second text and mode, and in per-layer mode its pairs of a
// layer and the value sent for it. The page edits the definitions handed in; a definition needs
// a name and a target address before the page may be left.
#pragma once

#include "mapmodel/link_definition.h"
#include "ui/mapprops/map_properties_page.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMapData;

namespace Ui {
class CLinkDefinitionPage;
}

class CLinkDefinitionPage : public CMapPropertiesPage {
    Q_OBJECT

public:
    static constexpr int kMaximumNumber = 32767;

    explicit CLinkDefinitionPage(QWidget* parent = nullptr);
    ~CLinkDefinitionPage() override;

    // Copies of the map's definitions, edited in place and read back by the caller.
    std::vector<std::unique_ptr<CLinkDefinition>> definitions;
    // The map whose selectable layers may be paired; not owned.
    CMapData* mapData = nullptr;
    // Lets the user choose one of the layer names; empty when cancelled. The default runs the
    // layer choice dialog.
    std::function<std::string(const std::vector<std::string>&)> chooseLayer;

    void OnInitDialog() override;
    bool OnKillActive() override;

    // The commands of the page's buttons.
    void OnNewDefinition();
    void OnDeleteDefinition();
    void OnAddPair();
    void OnDeletePair();
    // Stores the shown definition: its name from the combo's edit part, its fields and pairs.
    bool StoreDefinition();

    // The first "Link n" the combo does not hold (any letter case); empty when none is free.
    std::string MakeUniqueName() const;
    // The first value of no working pair; empty when none is free.
    std::string MakeUniquePairValue() const;

private:
    CLinkDefinition* DefinitionAt(int index) const;
    int IndexOfDefinition(const CLinkDefinition* definition) const;
    void ShowDefinition(int index);
    void FillPairs(const CLinkDefinition& definition);
    void ShowPair(int index);
    void StorePairValue();
    bool CheckRename();
    void ClearFields();
    void ClearPairs();
    void UpdateControls();
    void OnDefinitionChanged(int index);
    void OnPairChanged(int row);
    // The combo's selection moves without the page's own doing.
    void SelectDefinition(int index);

    std::unique_ptr<Ui::CLinkDefinitionPage> ui_;
    int currentDefinition_ = -1;
    int currentPair_ = -1;
    std::vector<CLinkPair> workingPairs_;
    // The name typed into the combo's edit part since the definition was shown.
    QString typedName_;
    bool updating_ = false;
};
