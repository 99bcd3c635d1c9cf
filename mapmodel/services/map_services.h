// The services the map model uses, installed by the application at start (and by tests). Each
// may be none: without an application the map model acts as while the program closes.
#pragma once

#include "mapmodel/services/app_services.h"
#include "mapmodel/services/data_source_services.h"

struct MapModelServices {
    IMapApp* app = nullptr;
    ITempFileRegistry* tempFiles = nullptr;
    IDataSourceServices* dataSource = nullptr;
};

void SetMapModelServices(const MapModelServices& services);
const MapModelServices& GetMapModelServices();

// The main frame, or none when there is no application or it is closing.
IMainFrame* GetMainFrame();

// Installs services for a scope and puts the previous ones back afterwards.
class ScopedMapModelServices {
public:
    explicit ScopedMapModelServices(const MapModelServices& services);
    ~ScopedMapModelServices();
    ScopedMapModelServices(const ScopedMapModelServices&) = delete;
    ScopedMapModelServices& operator=(const ScopedMapModelServices&) = delete;

private:
    MapModelServices previous_;
};
