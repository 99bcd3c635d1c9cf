// Locale switching for one conversion, per thread: CLocaleGuard makes the thread use the named
// locale for a category (uselocale) and puts the thread's previous locale back when it goes. The
// process locale (setlocale) is never touched, so nothing else running sees the switch.
#pragma once

#include <clocale>
#include <locale.h>

// The "C" locale of this thread, made once; for the _l conversions (strtod_l, strtol_l ...).
locale_t CLocale();

class CLocaleGuard {
public:
    // localeName: "C", or "" for the user's default locale from the environment.
    // category: LC_ALL, LC_NUMERIC, LC_TIME ... An unknown name or category changes nothing.
    CLocaleGuard(const char* localeName, int category);
    ~CLocaleGuard();
    CLocaleGuard(const CLocaleGuard&) = delete;
    CLocaleGuard& operator=(const CLocaleGuard&) = delete;

private:
    locale_t previous_ = nullptr;
    locale_t own_ = nullptr; // made for this guard, freed with it
};
