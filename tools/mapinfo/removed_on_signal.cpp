/*
 * Keeps a fixed table of file paths that a signal handler unlinks before the tool ends.
 * RemoveOnSignal installs the handler on first use and fills a free slot; ForgetOnSignal frees it
 * again. With all slots taken, a further path is silently not registered.
 */
#include "tools/mapinfo/removed_on_signal.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace {

// Fixed slots, so that the handler reads nothing a running registration could be moving.
constexpr std::size_t kSlots = 16;
constexpr std::size_t kPathSize = 4096;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

struct Slot {
    std::array<char, kPathSize> path {};
    std::atomic<bool> used {false};
};

std::array<Slot, kSlots> g_slots;

void RemoveAndEnd(int signal)
{
    for (Slot& slot : g_slots)
        if (slot.used.load())
            unlink(slot.path.data());
    // The raised signal stays blocked until this handler returns, then ends the process by its
    // default action.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void InstallHandlers()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    struct sigaction action { };
    action.sa_handler = RemoveAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    for (const int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

} // namespace

void RemoveOnSignal(const std::string& path)
{
    if (path.empty() || path.size() >= kPathSize)
        return;
    InstallHandlers();
    for (Slot& slot : g_slots)
        if (!slot.used.load()) {
            // The path is complete before the flag is set, so the handler cannot read a
            // half-written one.
            std::memcpy(slot.path.data(), path.c_str(), path.size() + 1);
            slot.used.store(true);
            return;
        }
}

void ForgetOnSignal(const std::string& path)
{
    for (Slot& slot : g_slots)
        if (slot.used.load() && path == slot.path.data())
            slot.used.store(false);
}
