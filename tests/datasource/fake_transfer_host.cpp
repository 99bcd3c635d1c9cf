#include "tests/datasource/fake_transfer_host.h"

#include <unistd.h>

namespace testsupport {

CFakeTransferHost::CFakeTransferHost(std::filesystem::path folder)
    : previous_(InstallTransferHost(this))
    , folder_(std::move(folder))
{
}

CFakeTransferHost::~CFakeTransferHost()
{
    InstallTransferHost(previous_);
}

void CFakeTransferHost::AnswerCredentials(std::optional<std::pair<std::string, std::string>> answer)
{
    answers_.push_back(std::move(answer));
}

void CFakeTransferHost::SetStatusText(const std::string& text)
{
    statusTexts_.push_back(text);
}

void CFakeTransferHost::SetProgress(int value, const std::string& text)
{
    progress_.emplace_back(value, text);
    if (cancelAtProgress_ > 0 && int(progress_.size()) >= cancelAtProgress_)
        cancelled_ = true;
}

bool CFakeTransferHost::CreateTempFile(std::string& name)
{
    std::string pattern = (folder_ / "mdXXXXXX.tmp").string();
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0)
        return false;
    close(fd);
    name = pattern;
    registered_.push_back(name);
    return true;
}

bool CFakeTransferHost::RenameAndRegister(const std::string& oldName, std::string& newName)
{
    std::error_code error;
    std::filesystem::rename(oldName, newName, error);
    if (error) {
        newName = oldName;
        return false;
    }
    registered_.push_back(newName);
    return true;
}

int CFakeTransferHost::RunCredentialsDialog(CredentialsDialogFields& fields)
{
    prompts_.push_back(fields);
    if (answers_.empty())
        return 2;
    auto answer = answers_.front();
    answers_.pop_front();
    if (!answer)
        return 2;
    fields.userName = answer->first;
    fields.password = answer->second;
    return 1;
}

} // namespace testsupport
