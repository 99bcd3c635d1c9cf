// What the data-source code asks of the application while it talks to servers: the main
// frame's long-operation services (busy state, status and progress texts, pumping, the cancel
// test), the temporary-file registry and the credentials dialog. The application installs its
// implementation at start-up; tests install small fakes. Without one (the program is closing)
// every transfer counts as cancelled.
#pragma once

#include "mapmodel/services/data_source_services.h"

#include <string>

// A downloaded reply handed to the desktop's program gets this extension in place of its own.
inline constexpr std::string_view kOpenedReplyExtension = "html";
// A location that names a local file after this prefix is that file.
inline constexpr std::string_view kLocalFilePrefix = "file://";

class ITransferHost {
public:
    virtual ~ITransferHost() = default;

    // Enters (true) or leaves the busy state.
    virtual void SetBusy(bool busy) = 0;
    // The status pane's text; empty shows the ready text. Pumps.
    virtual void SetStatusText(const std::string& text) = 0;
    // The progress pane: a value 0-100 with its text. Pumps.
    virtual void SetProgress(int value, const std::string& text) = 0;
    // True on a stop request, while closing or while Escape is held down.
    virtual bool IsCancelRequested() = 0;
    // Dispatches waiting input and paint events.
    virtual void PumpMessages() = 0;

    // A new, empty, registered temporary file in the program's private folder.
    virtual bool CreateTempFile(std::string& name) = 0;
    // Renames a file and registers the new name; on failure newName becomes oldName again.
    virtual bool RenameAndRegister(const std::string& oldName, std::string& newName) = 0;

    // Runs the credentials dialog modally; 1 when it ended with OK.
    virtual int RunCredentialsDialog(CredentialsDialogFields& fields) = 0;
};

// The installed host, or none.
ITransferHost* GetTransferHost();
// Installs a host (none: no application) and returns the one it replaces.
ITransferHost* InstallTransferHost(ITransferHost* host);

// Installs a host for a scope and puts the previous one back afterwards.
class ScopedTransferHost {
public:
    explicit ScopedTransferHost(ITransferHost& host)
        : previous_(InstallTransferHost(&host))
    {
    }
    ~ScopedTransferHost() { InstallTransferHost(previous_); }
    ScopedTransferHost(const ScopedTransferHost&) = delete;
    ScopedTransferHost& operator=(const ScopedTransferHost&) = delete;

private:
    ITransferHost* previous_;
};
