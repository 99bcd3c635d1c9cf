/*
 * Keeps one process-wide set of service pointers that every accessor shares; only the pointers are
 * copied, so the service objects must outlive their installation.
 */
#include "mapmodel/services/map_services.h"

namespace {

MapModelServices& Installed()
{
    static MapModelServices services;
    return services;
}

} // namespace

void SetMapModelServices(const MapModelServices& services)
{
    Installed() = services;
}

const MapModelServices& GetMapModelServices()
{
    return Installed();
}

IMainFrame* GetMainFrame()
{
    IMapApp* app = Installed().app;
    return app ? app->GetMainFrame() : nullptr;
}

ScopedMapModelServices::ScopedMapModelServices(const MapModelServices& services)
    : previous_(Installed())
{
    // previous_ is already saved; nested scopes must end in reverse order.
    Installed() = services;
}

ScopedMapModelServices::~ScopedMapModelServices()
{
    Installed() = previous_;
}
