/*
 * Builds line-style cycles and lays them out again for another device resolution. Resample turns
 * each source step into n equal copies, where n is the rounded resolution ratio held between 1 and
 * 1024. Each decoration stays a single step, set on one of its n copies.
 */
#include "graphics/dash_pattern.h"

namespace {

// Added before the whole part of the resolution ratio is taken, so 299/100 counts as 3.
constexpr double kResampleRounding = 0.5;

} // namespace

CDashPattern::CDashPattern(int resolution, int continuous, int stepCount, const int* penDown,
    const int* decorations, int decorationSize)
    : resolution_(resolution)
    , continuous_(continuous)
    , decorationSize_(decorationSize)
{
    if (stepCount > 0) {
        penDown_.assign(penDown, penDown + stepCount);
        decorations_.assign(decorations, decorations + stepCount);
    }
}

void CDashPattern::Resample(const CDashPattern& source)
{
    // The assignments below would otherwise overwrite the steps still being read.
    if (&source == this)
        return;
    double ratio = source.resolution_ > 0 ? double(resolution_) / source.resolution_ + kResampleRounding : 1;
    // Clamping while still in double keeps the conversion to int in range.
    int n = ratio < 1 ? 1 : ratio > 1024 ? 1024 : int(ratio);
    continuous_ = source.continuous_;
    if (n <= 1) {
        penDown_ = source.penDown_;
        decorations_ = source.decorations_;
        decorationSize_ = source.decorationSize_;
        return;
    }
    const int steps = source.GetStepCount();
    penDown_.assign(size_t(n) * size_t(steps), 0);
    decorations_.assign(penDown_.size(), kDecorationNone);
    for (size_t i = 0; i < penDown_.size(); ++i)
        penDown_[i] = source.penDown_[i / size_t(n)];
    decorationSize_ = n * source.decorationSize_;
    for (int j = 0; j < steps; ++j) {
        int code = source.decorations_[size_t(j)];
        if (code == kDecorationNone)
            continue;
        int prev = source.penDown_[size_t((j + steps - 1) % steps)];
        int next = source.penDown_[size_t((j + 1) % steps)];
        int at;
        // Equal neighbours centre the decoration; otherwise it goes to the copy next to the pen
        // change. With n = 4 and j = 2 the copies are 8 to 11: the centre is 10, a change from the
        // step before gives 8, a change to the next gives 11.
        if (prev == next)
            at = j * n + n / 2;
        else if (source.penDown_[size_t(j)] == next)
            at = j * n;
        else
            at = j * n + n - 1;
        decorations_[size_t(at)] = code;
    }
}
