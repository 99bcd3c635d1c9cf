// How a family's setup and operations report a definition or a position that its formulas
// cannot serve: through the run-time error indicator, which the projection object turns into -2.
#pragma once

#include <cerrno>
#include <cmath>
#include <initializer_list>

// Marks the call as failed (a domain error).
inline void MarkDomainError()
{
    errno = EDOM;
}

// Marks a setup as failed unless every derived value is finite; returns whether they all are.
inline bool RequireFinite(std::initializer_list<double> values)
{
    for (double v : values) {
        if (!std::isfinite(v)) {
            MarkDomainError();
            return false;
        }
    }
    return true;
}
