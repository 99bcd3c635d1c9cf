/*
 * Defines the page base class's virtual destructor out of line.
 */
#include "ui/mapprops/map_properties_page.h"

CMapPropertiesPage::~CMapPropertiesPage() = default;
