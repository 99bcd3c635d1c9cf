// What the transfers of the data-source code get from the application: the main frame's
// long-operation services, the temporary-file registry and the credentials dialog. Every call
// finds the main frame anew, so that once the program closes a transfer sees itself cancelled.
#pragma once

#include "datasource/services/transfer_host.h"

class CMapApp;

class CAppTransferHost : public ITransferHost {
public:
    explicit CAppTransferHost(CMapApp& app)
        : app_(app)
    {
    }

    void SetBusy(bool busy) override;
    void SetStatusText(const std::string& text) override;
    void SetProgress(int value, const std::string& text) override;
    bool IsCancelRequested() override;
    void PumpMessages() override;
    bool CreateTempFile(std::string& name) override;
    bool RenameAndRegister(const std::string& oldName, std::string& newName) override;
    int RunCredentialsDialog(CredentialsDialogFields& fields) override;

private:
    CMapApp& app_;
};
