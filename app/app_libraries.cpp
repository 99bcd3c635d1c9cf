/*
 * Carries out each start and stop call by handing it to the free function of the same name. The
 * object holds no state, so keeping the calls in order is up to the caller.
 */
#include "app/app_libraries.h"

#include "coordsys/dictionary_file.h"
#include "coordsys/projection_error.h"
#include "coordsys/unit_table.h"
#include "graphics/graphics_library.h"
#include "platform/net/internet_session.h"

// The one HTTP session of the run, with the limits and certificates the profile sets.
bool CAppLibraries::OpenInternetSession(const std::string& agentName)
{
    // Inside the class the plain name would find the member, so the leading :: is needed to reach
    // the library.
    return ::OpenInternetSession(agentName, ReadInternetSessionOptions());
}

void CAppLibraries::CloseInternetSession()
{
    ::CloseInternetSession();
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
