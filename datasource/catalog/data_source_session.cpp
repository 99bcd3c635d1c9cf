/*
 * Holds the pointer to the session in use, without owning it; installing returns the previous one,
 * so installations can nest.
 */
#include "datasource/catalog/data_source_session.h"

namespace {

CDataSourceSession* g_session = nullptr;

} // namespace

CDataSourceSession* GetDataSourceSession()
{
    return g_session;
}

CDataSourceSession* InstallDataSourceSession(CDataSourceSession* session)
{
    CDataSourceSession* previous = g_session;
    g_session = session;
    return previous;
}
