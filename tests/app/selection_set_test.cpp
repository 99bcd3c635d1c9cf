// The selection set against a plain model of it (a std::map from object to flag and one of
// counts per layer): the same answers, counts and iteration order under a random mix of
// single adds, batch adds, removals and layer removals.
#include "app/view/selection_set.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_feature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

class SelectionSetModel : public ::testing::Test {
protected:
    SelectionSetModel()
    {
        for (CMapLayer& layer : layers)
            for (int i = 0; i < 60; ++i) {
                std::unique_ptr<CMapFeature> feature = layer.CreateFeature("f", std::nullopt);
                objects.push_back(feature.get());
                layer.Append(std::move(feature));
            }
        // Not in the order of their addresses, so that every path of the array is taken.
        std::shuffle(objects.begin(), objects.end(), random);
    }

    bool ModelAdd(CMapFeature* object)
    {
        if (!model.emplace(object, true).second)
            return false;
        ++counts[CSelectionSet::LayerOf(*object)];
        return true;
    }
    bool ModelRemove(CMapFeature* object)
    {
        if (!model.erase(object))
            return false;
        if (--counts[CSelectionSet::LayerOf(*object)] == 0)
            counts.erase(CSelectionSet::LayerOf(*object));
        return true;
    }
    void ExpectSameAsModel()
    {
        std::vector<CMapFeature*> inSet, inModel;
        CSelectionIterator it(set);
        while (CMapFeature* object = it.Next())
            inSet.push_back(object);
        for (const auto& [object, flag] : model)
            inModel.push_back(object);
        EXPECT_EQ(inSet, inModel);
        EXPECT_EQ(set.GetCount(), int(model.size()));
        for (CMapLayer& layer : layers)
            EXPECT_EQ(set.GetLayerCount(&layer), counts.count(&layer) ? counts[&layer] : 0);
        for (CMapFeature* object : objects)
            EXPECT_EQ(set.Contains(object), model.count(object) == 1);
    }
    CMapFeature* AnyObject()
    {
        return objects[std::uniform_int_distribution<std::size_t>(0, objects.size() - 1)(random)];
    }

    std::mt19937 random {1123};
    CMapLayer layers[3];
    std::vector<CMapFeature*> objects;
    CSelectionSet set;
    std::map<CMapFeature*, bool> model;
    std::map<const CMapLayer*, int> counts;
};

TEST_F(SelectionSetModel, ARandomMixAnswersAsTheModel)
{
    std::uniform_int_distribution<int> action(0, 99);
    for (int step = 0; step < 2000 && !HasFailure(); ++step) {
        const int a = action(random);
        if (a < 40) {
            CMapFeature* object = AnyObject();
            EXPECT_EQ(set.Add(object, false), ModelAdd(object));
        } else if (a < 55) {
            // A batch with repeats, partly selected already, in random, rising or falling order.
            std::vector<CMapFeature*> batch;
            for (int n = std::uniform_int_distribution<int>(0, 40)(random); n > 0; --n)
                batch.push_back(AnyObject());
            if (a % 3 == 1)
                std::sort(batch.begin(), batch.end(), std::less<CMapFeature*>());
            if (a % 3 == 2)
                std::sort(batch.begin(), batch.end(), std::greater<CMapFeature*>());
            std::vector<CMapFeature*> expected;
            for (CMapFeature* object : batch)
                if (ModelAdd(object))
                    expected.push_back(object);
            std::vector<CMapFeature*> added;
            set.AddAll(batch, &added);
            EXPECT_EQ(added, expected);
        } else if (a < 85) {
            CMapFeature* object = AnyObject();
            EXPECT_EQ(set.Remove(object, false), ModelRemove(object));
        } else if (a < 95) {
            CMapLayer& layer = layers[std::uniform_int_distribution<int>(0, 2)(random)];
            const int before = counts.count(&layer) ? counts[&layer] : 0;
            EXPECT_EQ(set.RemoveLayer(&layer, false), before);
            std::erase_if(
                model, [&](const auto& entry) { return CSelectionSet::LayerOf(*entry.first) == &layer; });
            counts.erase(&layer);
        } else {
            set.RemoveAll(false);
            model.clear();
            counts.clear();
        }
        ExpectSameAsModel();
    }
}

TEST_F(SelectionSetModel, ABatchWithoutObjectsAddsNothing)
{
    std::vector<CMapFeature*> added;
    set.AddAll({nullptr, nullptr}, &added);
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(set.IsEmpty());
    set.AddAll({objects[0], nullptr, objects[0]}, nullptr);
    EXPECT_EQ(set.GetCount(), 1);
}

} // namespace
