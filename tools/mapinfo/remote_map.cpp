/*
 * Lets a command line tool read maps over http or https. Creating the object installs it as
 * transfer host, message sink and shell launcher and opens the internet session; its destructor
 * undoes both. Local names pass straight through Fetch and FetchToLocalFile, remote ones go to
 * FetchRemoteToLocalFile. Names made by CreateTempFile or RenameAndRegister collect in files_ and
 * are deleted with the object, so a fetched file must not be used after that.
 */
#include "tools/mapinfo/remote_map.h"

#include "tools/mapinfo/removed_on_signal.h"

#include "datasource/http_request.h"
#include "datasource/remote_fetch.h"
#include "platform/net/http_location.h"
#include "platform/net/internet_session.h"

#include <QUrl>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

CRemoteMaps::CRemoteMaps(std::string program, const std::string& credentials, const std::string& certificates)
    : program_(std::move(program))
    , previousHost_(InstallTransferHost(this))
    , previousSink_(InstallMessageSink(this))
    , previousLauncher_(InstallShellLauncher(this))
{
    // Splits at the first colon, so "anna:x:y" gives the name "anna" and the password "x:y";
    // without a colon the whole text is the name and the password is empty.
    const std::size_t colon = credentials.find(':');
    credentialsGiven_ = !credentials.empty();
    userName_ = credentials.substr(0, colon);
    password_ = colon == std::string::npos ? std::string() : credentials.substr(colon + 1);
    // The network settings of the user's profile, as the program has them; --ca-file wins.
    InternetSessionOptions options = ReadInternetSessionOptions();
    if (!certificates.empty())
        options.certificateFile = certificates;
    OpenInternetSession(program_, options);
}

CRemoteMaps::~CRemoteMaps()
{
    CloseInternetSession();
    std::error_code ignored;
    for (const std::string& file : files_) {
        // Removed before it is forgotten: a signal in between only makes the handler unlink a
        // missing file, while the other order could leave the file behind. Names that a rename
        // made stale are just as harmless here.
        std::filesystem::remove(file, ignored);
        ForgetOnSignal(file);
    }
    InstallShellLauncher(previousLauncher_);
    InstallMessageSink(previousSink_);
    InstallTransferHost(previousHost_);
}

bool CRemoteMaps::IsRemote(const std::string& location)
{
    return ParseHttpLocation(location).has_value();
}

std::string CRemoteMaps::Fetch(const std::string& location)
{
    if (!IsRemote(location))
        return location;
    std::string local;
    bool temporary = false;
    const int result = FetchRemoteToLocalFile(location, local, temporary, {}, {}, kTransferPlain);
    if (result == kTransferData)
        return local;
    if (result == kTransferCancelled)
        std::fprintf(stderr, "%s: %s was not fetched\n", program_.c_str(),
            LocationWithoutCredentials(location).c_str());
    return {};
}

int CRemoteMaps::FetchToLocalFile(const std::string& location, std::string& localFile, bool& temporary,
    std::span<const std::uint8_t> body, int mode)
{
    temporary = false;
    if (!IsRemote(location)) {
        localFile = location;
        // A missing local file is reported as a failed transfer, with localFile set all the same.
        return std::filesystem::exists(location) ? kTransferData : kTransferFailed;
    }
    const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
    return FetchRemoteToLocalFile(location, localFile, temporary, text, {}, mode);
}

bool CRemoteMaps::CreateTempFile(std::string& name)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (program_ + "-XXXXXX.tmp")).string();
    // The 4 is the length of ".tmp", which tells mkstemps that the six X to replace stand before
    // it.
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0)
        return false;
    close(fd);
    name = pattern;
    files_.push_back(name);
    RemoveOnSignal(name);
    return true;
}

bool CRemoteMaps::RenameAndRegister(const std::string& oldName, std::string& newName)
{
    std::error_code error;
    std::filesystem::rename(oldName, newName, error);
    if (error) {
        // The content is still under the old name, so the caller gets that one back.
        newName = oldName;
        return false;
    }
    files_.push_back(newName);
    RemoveOnSignal(newName);
    return true;
}

int CRemoteMaps::RunCredentialsDialog(CredentialsDialogFields& fields)
{
    // The command line answers once; a second demand means they were not accepted.
    if (!credentialsGiven_ || credentialsUsed_) {
        std::fprintf(stderr, "%s: %s asks for a user name and password%s\n", program_.c_str(),
            fields.location.c_str(),
            credentialsGiven_ ? " other than those given" : " (--user NAME:PASSWORD)");
        return 2;
    }
    credentialsUsed_ = true;
    fields.userName = userName_;
    fields.password = password_;
    return 1;
}

int CRemoteMaps::Show(const MessageBoxRequest& request)
{
    std::fprintf(stderr, "%s: %s\n", program_.c_str(), request.text.c_str());
    // Nobody can be asked, so the answer is chosen from the buttons offered.
    return SafestAnswer(request.buttons);
}

bool CRemoteMaps::Launch(const QUrl& url)
{
    std::fprintf(stderr, "%s: %s is no map\n", program_.c_str(), url.toString().toStdString().c_str());
    return false;
}

// On false the arguments are unchanged, but values found before the incomplete option are already
// stored. A repeated option keeps its last value.
bool TakeRemoteMapOptions(std::vector<std::string>& args, std::string& credentials, std::string& certificates)
{
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string* value = args[i] == "--user" ? &credentials
            : args[i] == "--ca-file"             ? &certificates
                                                 : nullptr;
        if (!value) {
            rest.push_back(args[i]);
            continue;
        }
        // The next argument is taken whatever it looks like; only an option at the very end lacks
        // its value.
        if (i + 1 == args.size())
            return false;
        *value = args[++i];
    }
    args = rest;
    return true;
}
