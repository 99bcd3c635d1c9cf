// The application as the data-source code sees it, for tests: it records status and progress
// texts and credential prompts, answers the credentials dialog from a script, makes temporary
// files in a scratch folder and can ask for a stop after some progress reports.
#pragma once

#include "datasource/services/transfer_host.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class CFakeTransferHost : public ITransferHost {
public:
    explicit CFakeTransferHost(std::filesystem::path folder);
    ~CFakeTransferHost() override;
    CFakeTransferHost(const CFakeTransferHost&) = delete;
    CFakeTransferHost& operator=(const CFakeTransferHost&) = delete;

    // The next credentials dialogs: a user name and password for OK, none for Cancel. With the
    // script used up the dialog is cancelled.
    void AnswerCredentials(std::optional<std::pair<std::string, std::string>> answer);
    // A stop is asked for from this progress report on (1: the first).
    void CancelAtProgress(int report) { cancelAtProgress_ = report; }
    void CancelNow(bool cancel) { cancelled_ = cancel; }

    const std::vector<CredentialsDialogFields>& CredentialPrompts() const { return prompts_; }
    const std::vector<std::string>& StatusTexts() const { return statusTexts_; }
    const std::vector<std::pair<int, std::string>>& ProgressReports() const { return progress_; }
    const std::vector<std::string>& Registered() const { return registered_; }
    int Pumps() const { return pumps_; }

    void SetBusy(bool busy) override { busy_ = busy; }
    void SetStatusText(const std::string& text) override;
    void SetProgress(int value, const std::string& text) override;
    bool IsCancelRequested() override { return cancelled_; }
    void PumpMessages() override { ++pumps_; }
    bool CreateTempFile(std::string& name) override;
    bool RenameAndRegister(const std::string& oldName, std::string& newName) override;
    int RunCredentialsDialog(CredentialsDialogFields& fields) override;

private:
    ITransferHost* previous_;
    std::filesystem::path folder_;
    std::deque<std::optional<std::pair<std::string, std::string>>> answers_;
    std::vector<CredentialsDialogFields> prompts_;
    std::vector<std::string> statusTexts_;
    std::vector<std::pair<int, std::string>> progress_;
    std::vector<std::string> registered_;
    int cancelAtProgress_ = 0;
    bool cancelled_ = false;
    bool busy_ = false;
    int pumps_ = 0;
};

} // namespace testsupport
