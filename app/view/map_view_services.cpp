/*
 * Reaches the main frame's map view services by a dynamic cast, which gives null when there is no
 * frame.
 */
#include "app/view/map_view_services.h"

#include "mapmodel/services/map_services.h"

IMapViewFrame* GetMapViewFrame()
{
    return dynamic_cast<IMapViewFrame*>(GetMainFrame());
}
