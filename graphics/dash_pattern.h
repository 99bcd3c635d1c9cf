// CDashPattern: a line style as a cycle of device-pixel steps, each with a pen-down flag and an
// optional decoration stroke, laid out for one device resolution.
#pragma once

#include <cstddef>
#include <vector>

enum DashDecoration : int {
    kDecorationNone = 0,
    kDecorationAcross = 1, // a stroke across the line, both sides
    kDecorationRight = 2, // on the right of the direction of travel (device y down)
    kDecorationLeft = 3,
};

class CDashPattern {
public:
    explicit CDashPattern(int resolution)
        : resolution_(resolution)
    {
    }
    CDashPattern(int resolution, int continuous, int stepCount, const int* penDown, const int* decorations,
        int decorationSize);

    // Replaces the content by the source laid out for this pattern's resolution; the resolution
    // stays.
    void Resample(const CDashPattern& source);

    int GetResolution() const { return resolution_; }
    int IsContinuous() const { return continuous_; }
    int GetStepCount() const { return int(penDown_.size()); }
    int GetPenDown(int step) const { return penDown_[size_t(step)]; }
    int GetDecoration(int step) const { return decorations_[size_t(step)]; }
    int GetDecorationSize() const { return decorationSize_; }
    const std::vector<int>& PenDownFlags() const { return penDown_; }
    const std::vector<int>& Decorations() const { return decorations_; }

private:
    int resolution_;
    int continuous_ = 0;
    std::vector<int> penDown_;
    std::vector<int> decorations_;
    int decorationSize_ = 3;
};
