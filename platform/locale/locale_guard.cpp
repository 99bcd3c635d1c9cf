/*
 * Switches the calling thread's locale for the life of a guard, using POSIX locale objects. A
 * guard must be destroyed on the thread that made it, and nested guards in reverse order, since
 * each puts back the locale it found.
 */
#include "platform/locale/locale_guard.h"

#include <cstring>

namespace {

// newlocale takes bit masks, not the LC_ constants; 0 marks a category the guard leaves alone.
int MaskOf(int category)
{
    switch (category) {
    case LC_ALL:
        return LC_ALL_MASK;
    case LC_NUMERIC:
        return LC_NUMERIC_MASK;
    case LC_TIME:
        return LC_TIME_MASK;
    case LC_COLLATE:
        return LC_COLLATE_MASK;
    case LC_CTYPE:
        return LC_CTYPE_MASK;
    case LC_MONETARY:
        return LC_MONETARY_MASK;
    case LC_MESSAGES:
        return LC_MESSAGES_MASK;
    default:
        return 0;
    }
}

struct ThreadLocale {
    locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    ~ThreadLocale()
    {
        if (locale)
            freelocale(locale);
    }
};

} // namespace

locale_t CLocale()
{
    // Freed when the thread ends, so callers must not free the handle or keep it longer.
    thread_local ThreadLocale c;
    return c.locale;
}

CLocaleGuard::CLocaleGuard(const char* localeName, int category)
{
    int mask = MaskOf(category);
    if (!localeName || mask == 0)
        return;
    locale_t target = nullptr;
    if (mask == LC_ALL_MASK && std::strcmp(localeName, "C") == 0) {
        // Borrowed: own_ stays null, so the destructor does not free it.
        target = CLocale();
    } else {
        // The thread's current locale with only the category replaced.
        locale_t base = duplocale(uselocale(nullptr));
        if (!base)
            return;
        // On success newlocale takes base over; on failure base still has to be freed here.
        own_ = newlocale(mask, localeName, base);
        if (!own_) {
            freelocale(base);
            return;
        }
        target = own_;
    }
    previous_ = uselocale(target);
}

CLocaleGuard::~CLocaleGuard()
{
    // Restoring comes first: a locale the thread still uses must not be freed.
    if (previous_)
        uselocale(previous_);
    if (own_)
        freelocale(own_);
}
