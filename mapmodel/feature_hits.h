// CFeatureHits: the features a region hits, in the order they were found, with the layer each
// is counted in (its owner as a map layer) kept as runs, so that counting them per layer needs
// no visit to the features themselves.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

class CMapFeature;
class CMapLayer;

class CFeatureHits {
public:
    // The features from the previous run's end up to end belong to layer.
    struct Run {
        const CMapLayer* layer = nullptr;
        std::size_t end = 0;
    };

    void Add(CMapFeature* feature, const CMapLayer* layer)
    {
        features_.push_back(feature);
        if (runs_.empty() || runs_.back().layer != layer)
            runs_.push_back({layer, 0});
        runs_.back().end = features_.size();
    }

    // Room for count more hits at once, where count bounds what a collection may add: memory
    // not written to costs nothing, and the hits are not copied as they grow.
    void ExpectAtMost(std::size_t count)
    {
        if (features_.capacity() - features_.size() < count)
            features_.reserve(std::max(features_.size() + count, 2 * features_.capacity()));
    }

    const std::vector<CMapFeature*>& Features() const { return features_; }
    const std::vector<Run>& Runs() const { return runs_; }
    std::size_t GetCount() const { return features_.size(); }
    bool IsEmpty() const { return features_.empty(); }

    // Keeps the features at the indexes for which keep(index) is true, in their order; keep is
    // asked once per index, ascending.
    template <class Keep> void KeepIf(Keep&& keep)
    {
        std::size_t kept = 0, index = 0;
        std::size_t runsKept = 0;
        for (const Run& run : runs_) {
            const std::size_t runStart = kept;
            for (; index < run.end; ++index)
                if (keep(index))
                    features_[kept++] = features_[index];
            if (kept > runStart)
                runs_[runsKept++] = {run.layer, kept};
        }
        features_.resize(kept);
        runs_.resize(runsKept);
    }

private:
    std::vector<CMapFeature*> features_;
    std::vector<Run> runs_;
};
