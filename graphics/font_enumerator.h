// Lists the installed TrueType font styles (face, style name, weight, italic flag) for the font
// choice of the settings, in the order the system reports them; enumerates once, on demand.
#pragma once

#include "graphics/font_description.h"

#include <memory>
#include <vector>

class CFontEnumerator {
public:
    explicit CFontEnumerator(int callerValue);
    ~CFontEnumerator();
    CFontEnumerator(const CFontEnumerator&) = delete;
    CFontEnumerator& operator=(const CFontEnumerator&) = delete;

    int CallerValue() const { return callerValue_; }

    // Fills the records; throws std::bad_alloc after the run when a record could not be made.
    void Enumerate();

    // True with a copy of the next record, false after the last one. The first call enumerates.
    bool Next(FontStyleRecord& record);

private:
    int callerValue_;
    bool enumerated_ = false;
    bool failed_ = false;
    size_t nextIndex_ = 0;
    std::vector<std::unique_ptr<FontStyleRecord>> records_;
};
