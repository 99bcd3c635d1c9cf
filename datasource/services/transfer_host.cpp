/*
 * Holds the current host pointer, which it does not own, in one function-local static shared by
 * lookup and installation.
 */
#include "datasource/services/transfer_host.h"

namespace {

ITransferHost*& Installed()
{
    static ITransferHost* host = nullptr;
    return host;
}

} // namespace

ITransferHost* GetTransferHost()
{
    return Installed();
}

ITransferHost* InstallTransferHost(ITransferHost* host)
{
    ITransferHost* previous = Installed();
    Installed() = host;
    return previous;
}
