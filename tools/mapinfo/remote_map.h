// Maps named by http or https locations for the tools that read maps (mapinfo, maprender):
// fetched into private temporary files through the program's own fetching path under the
// network settings of the user's profile, a credential prompt answered from the command line
// (--user NAME:PASSWORD) or refused, every message printed, nothing handed to the desktop's
// programs. The files go when the object goes.
#pragma once

#include "datasource/map_model_data_services.h"
#include "datasource/services/transfer_host.h"
#include "mapmodel/services/app_services.h"
#include "platform/messages/message_sink.h"
#include "platform/shell/shell_opener.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CRemoteMaps : public ITransferHost,
                    public ITempFileRegistry,
                    public IMessageSink,
                    public IShellLauncher {
public:
    // credentials: "NAME:PASSWORD" or empty; certificates: a PEM file of trusted
    // certificates in place of the system's and of the profile's, or empty.
    CRemoteMaps(std::string program, const std::string& credentials, const std::string& certificates);
    ~CRemoteMaps() override;
    CRemoteMaps(const CRemoteMaps&) = delete;
    CRemoteMaps& operator=(const CRemoteMaps&) = delete;

    static bool IsRemote(const std::string& location);

    // The local file with the location's content: the location itself unless it is remote;
    // empty when the fetch failed, its message printed.
    std::string Fetch(const std::string& location);
    // The map model's fetch service for remote layers, over the same path.
    int FetchToLocalFile(const std::string& location, std::string& localFile, bool& temporary,
        std::span<const std::uint8_t> body, int mode);

    // The map model's data-source calls, over this folder's and datasource's code.
    IDataSourceServices& DataServices() { return dataServices_; }

    void SetBusy(bool) override { }
    void SetStatusText(const std::string&) override { }
    void SetProgress(int, const std::string&) override { }
    bool IsCancelRequested() override { return false; }
    void PumpMessages() override { }
    bool CreateTempFile(std::string& name) override;
    bool RenameAndRegister(const std::string& oldName, std::string& newName) override;
    int RunCredentialsDialog(CredentialsDialogFields& fields) override;

    int Show(const MessageBoxRequest& request) override;
    bool Launch(const QUrl& url) override;

private:
    struct ToolDataServices : CMapModelDataServices {
        std::string FormatClassItemLabel(const std::string& low, const std::string&, int, int, bool) override
        {
            return low;
        }
    };

    std::string program_;
    std::string userName_;
    std::string password_;
    bool credentialsGiven_ = false;
    bool credentialsUsed_ = false;
    std::vector<std::string> files_;
    ToolDataServices dataServices_;
    ITransferHost* previousHost_;
    IMessageSink* previousSink_;
    IShellLauncher* previousLauncher_;
};

// Takes the options of remote maps out of the arguments: --user NAME:PASSWORD and
// --ca-file FILE; false when one lacks its value.
bool TakeRemoteMapOptions(
    std::vector<std::string>& args, std::string& credentials, std::string& certificates);
