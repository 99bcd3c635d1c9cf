#include "app/app_libraries.h"

#include "coordsys/dictionary_file.h"
#include "coordsys/projection_error.h"
#include "coordsys/unit_table.h"
#include "graphics/graphics_library.h"

// The HTTP session is opened by the first request until the transfer code keeps one per run.
bool CAppLibraries::OpenInternetSession(const std::string&)
{
    return true;
}

void CAppLibraries::CloseInternetSession()
{
}

int CAppLibraries::StartGraphicsLibrary()
{
    return ::StartGraphicsLibrary();
}

void CAppLibraries::StopGraphicsLibrary()
{
    ::StopGraphicsLibrary();
}

void CAppLibraries::SetDictionaryDirectory(const std::string& directory)
{
    ::SetDictionaryDirectory(directory.c_str());
}

void CAppLibraries::LoadErrorFormats()
{
    ::LoadErrorFormats();
}

void CAppLibraries::LoadUnitNames()
{
    ::LoadUnitNames();
}

void CAppLibraries::FreeErrorFormats()
{
    ::FreeErrorFormats();
}
