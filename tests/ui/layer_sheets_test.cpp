// A layer edited or made in its property sheet, as the layer list asks for it: a new layer joins
// the map only after OK, and the map's verdict follows the sheet's, also counting the pictures
// the sheet imported.
#include "graphics/symbol_definition.h"
#include "mapmodel/layers/layer_symbol_library.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "tests/mapmodel/map_data_test_support.h"
#include "ui/layerprops/layer_sheets.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

using mapdatatest::AddLayer;

// Sheets with scripted answers: each run lets the test's edit change the layer, then answers
// with the next answer (1, OK, when none is left) and the verdict.
class ScriptedSheets : public ILayerSheets {
public:
    int RunLayerPropertySheet(CMapLayer& layer, bool, int& verdict) override
    {
        if (editSheet)
            editSheet(layer);
        verdict = sheetResult;
        if (answers.empty())
            return 1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<int> answers;
    int sheetResult = 0;
    std::function<void(CMapLayer&)> editSheet; // what the user does while the sheet is open
};

class LayerSheets : public ::testing::Test {
protected:
    ScriptedSheets sheets_;
};

TEST_F(LayerSheets, ANewLayerIsAddedOnlyWhenItsSheetEndsWithOk)
{
    CMapData map;
    sheets_.answers = {2};
    EXPECT_EQ(AddNewLayer(sheets_, map, kLineLayerKind, 1.5), 0);
    EXPECT_EQ(map.GetCount(), 0);
    sheets_.sheetResult = 1;
    EXPECT_EQ(AddNewLayer(sheets_, map, kLineLayerKind, 1.5), 1);
    ASSERT_EQ(map.GetCount(), 1);
    EXPECT_EQ(map.GetLayers()[0]->GetDataLink().layerKind, kLineLayerKind);

    sheets_.answers = {2};
    EXPECT_EQ(EditLayer(sheets_, map, *map.GetLayers()[0]), 0);
    sheets_.sheetResult = 2;
    EXPECT_EQ(EditLayer(sheets_, map, *map.GetLayers()[0]), 2);
}

TEST_F(LayerSheets, PicturesImportedWhileTheSheetIsOpenChangeTheMapEvenWhenItIsCancelled)
{
    struct Case {
        const char* what;
        int answer;
        int sheetResult;
        bool importPicture;
        int expected;
    };
    const Case cases[] = {
        {"cancelled, nothing imported", 2, 0, false, 0},
        {"cancelled after an import", 2, 0, true, 2},
        {"OK without a change, nothing imported", 1, 0, false, 0},
        {"OK without other changes after an import", 1, 0, true, 2},
        {"OK with a reload after an import", 1, 1, true, 1},
    };
    for (const Case& c : cases) {
        CMapData map;
        CMapLayer& layer = AddLayer(map, kPictureSymbolLayerKind, "Cities", 1);
        sheets_.answers = {c.answer};
        sheets_.sheetResult = c.sheetResult;
        sheets_.editSheet = [&c](CMapLayer& edited) {
            if (c.importPicture)
                edited.GetSymbolLibrary()->Add(
                    new CSymbolDefinition("pasted\tPicture", edited.GetSymbolLibrary()));
        };
        EXPECT_EQ(EditLayer(sheets_, map, layer), c.expected) << c.what;
    }
}

} // namespace
