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

// Applies random changes to the selection set and to its reference containers in the same step,
// then compares the returned results and the whole state. The fixture fills three layers with 60
// objects each and hands the features over to them; the set, the model and the object list refer
// to them by pointer. Whatever changes the set must change both the flag map and the layer counts
// before ExpectSameAsModel runs, or the comparison fails. The last test uses small fixed batches
// and checks the set directly.
class SelectionSetModel : public ::testing::Test {
protected:
    SelectionSetModel()
    {
        for (CMapLayer& layer : layers)
            for (int i = 0; i < 60; ++i) {
                std::unique_ptr<CMapFeature> feature = layer.CreateFeature("f", std::nullopt);
                // The pointer has to be taken here, since the unique_ptr is empty once it has been
                // moved into the layer.
                objects.push_back(feature.get());
                layer.Append(std::move(feature));
            }
        // Not in the order of their addresses, so that every path of the array is taken.
        std::shuffle(objects.begin(), objects.end(), random);
    }

    bool ModelAdd(CMapFeature* object)
    {
        // emplace leaves an existing entry alone and reports false, so a second add neither
        // changes the model nor counts the object twice.
        if (!model.emplace(object, true).second)
            return false;
        ++counts[CSelectionSet::LayerOf(*object)];
        return true;
    }
    bool ModelRemove(CMapFeature* object)
    {
        if (!model.erase(object))
            return false;
        // A layer's entry goes when its count reaches zero, so counts holds only layers with
        // something selected.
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
        // The map iterates in rising order of the object pointers, so this equality requires the
        // set's iterator to give that same order, not merely the same objects.
        EXPECT_EQ(inSet, inModel);
        EXPECT_EQ(set.GetCount(), int(model.size()));
        // Looking the layer up with count first keeps operator[] from inserting a zero entry for a
        // layer with nothing selected.
        for (CMapLayer& layer : layers)
            EXPECT_EQ(set.GetLayerCount(&layer), counts.count(&layer) ? counts[&layer] : 0);
        for (CMapFeature* object : objects)
            EXPECT_EQ(set.Contains(object), model.count(object) == 1);
    }
    CMapFeature* AnyObject()
    {
        return objects[std::uniform_int_distribution<std::size_t>(0, objects.size() - 1)(random)];
    }

    // The fixed seed repeats the sequence of draws, but the objects' addresses, and with them the
    // sorted orders, may differ between runs.
    std::mt19937 random {1123};
    CMapLayer layers[3];
    std::vector<CMapFeature*> objects;
    // Declared after the layers and therefore destroyed before them, while the objects it refers
    // to still exist.
    CSelectionSet set;
    std::map<CMapFeature*, bool> model;
    std::map<const CMapLayer*, int> counts;
};

TEST_F(SelectionSetModel, ARandomMixAnswersAsTheModel)
{
    std::uniform_int_distribution<int> action(0, 99);
    for (int step = 0; step < 2000 && !HasFailure(); ++step) {
        // Of 100 equally likely values, 40 add one object, 15 add a batch, 30 remove one object,
        // 10 remove a layer and 5 clear everything.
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
            // The model takes the batch in its given order, so expected holds the first occurrence
            // of each newly selected object. With B selected already, the batch A, B, A gives just
            // A, and AddAll must report the same.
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
            // Read before the removal, because RemoveLayer must return how many objects it took
            // out.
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

// Hits as a region collects them, each object once, layer by layer, partly selected already:
// those added stay in the hits, and the set answers as the model.
TEST_F(SelectionSetModel, HitsEachOnceAnswerAsTheModel)
{
    std::uniform_int_distribution<int> action(0, 99);
    for (int step = 0; step < 1500 && !HasFailure(); ++step) {
        const int a = action(random);
        if (a < 50) {
            std::vector<CMapFeature*> batch = objects;
            std::shuffle(batch.begin(), batch.end(), random);
            // A prefix of a shuffled copy of all 180 objects: up to 70 of them, none twice, and
            // sometimes none at all.
            batch.resize(std::uniform_int_distribution<std::size_t>(0, 70)(random));
            // In layer order, and within a layer shuffled, rising or in list order.
            std::stable_sort(batch.begin(), batch.end(), [](const CMapFeature* x, const CMapFeature* y) {
                // Both pointers point into the fixture's one array of layers, so comparing them
                // with < gives the array order.
                return CSelectionSet::LayerOf(*x) < CSelectionSet::LayerOf(*y);
            });
            if (a % 3 == 1)
                std::sort(batch.begin(), batch.end(), std::less<CMapFeature*>());
            // Each turn takes one layer's objects out of the batch and appends them in list order.
            // From parts 0, 1, 2 the batch becomes 1, 2, 0, then 2, 0, 1, and finally 0, 1, 2, so
            // the layer order is back after the third turn.
            if (a % 3 == 2)
                for (CMapLayer& layer : layers) {
                    std::vector<CMapFeature*> inList;
                    CLayerChildIterator it(layer);
                    while (CMapFeature* object = it.Next())
                        if (std::find(batch.begin(), batch.end(), object) != batch.end())
                            inList.push_back(object);
                    std::erase_if(batch,
                        [&](CMapFeature* object) { return CSelectionSet::LayerOf(*object) == &layer; });
                    batch.insert(batch.end(), inList.begin(), inList.end());
                }
            CFeatureHits hits;
            std::vector<CMapFeature*> expected;
            for (CMapFeature* object : batch) {
                hits.Add(object, CSelectionSet::LayerOf(*object));
                if (ModelAdd(object))
                    expected.push_back(object);
            }
            // This overload changes its argument: objects selected before the call are dropped
            // from the hits, and the rest keep their order.
            set.AddAll(hits);
            EXPECT_EQ(hits.Features(), expected);
            // A run ends at an exclusive index and starts where the previous one ended. Ends of 3
            // and 5 cover hits 0 to 2 and 3 to 4. No run may be empty, and the last must end at
            // the hit count; without hits, start stays 0.
            std::size_t start = 0;
            for (const CFeatureHits::Run& run : hits.Runs()) {
                EXPECT_LT(start, run.end);
                for (std::size_t i = start; i < run.end; ++i)
                    EXPECT_EQ(run.layer, CSelectionSet::LayerOf(*hits.Features()[i]));
                start = run.end;
            }
            EXPECT_EQ(start, hits.GetCount());
        } else if (a < 85) {
            CMapFeature* object = AnyObject();
            EXPECT_EQ(set.Remove(object, false), ModelRemove(object));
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
    // The null entry and the repeat are both passed over, leaving a count of 1; a null second
    // argument means that no list of added objects is wanted.
    set.AddAll({objects[0], nullptr, objects[0]}, nullptr);
    EXPECT_EQ(set.GetCount(), 1);
}

} // namespace
