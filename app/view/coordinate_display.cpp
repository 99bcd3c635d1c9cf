/*
 * Holds one on/off option for the whole process, read from the default settings at the first
 * question unless Load or Replace came earlier.
 */
#include "app/view/coordinate_display.h"

#include <QSettings>

namespace coordinate_display {
namespace {

bool g_loaded = false;
bool g_on = false;

} // namespace

bool IsOn()
{
    if (!g_loaded)
        Load(QSettings());
    return g_on;
}

void Load(const QSettings& profile)
{
    Replace(profile.value(kProfileKey, 0).toInt() != 0);
}

void Replace(bool on)
{
    g_on = on;
    g_loaded = true;
}

} // namespace coordinate_display
