// The credentials of one data server for this run. The first request that needs them asks the
// user through the credentials dialog and proves them with a login request before anything
// else goes out; accepted credentials serve every later request. They are kept in memory only:
// never stored, logged or shown in a status text.
#pragma once

#include "datasource/protocol/request_text.h"
#include "platform/messages/message_ids.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CSourceAccount;
// The accounts of a run, in the order they were first used.
using CSourceAccountList = std::vector<std::unique_ptr<CSourceAccount>>;

class CSourceAccount {
public:
    explicit CSourceAccount(std::string serverLocation);
    virtual ~CSourceAccount();
    CSourceAccount(const CSourceAccount&) = delete;
    CSourceAccount& operator=(const CSourceAccount&) = delete;

    // The account of a server location (compared without letter case), appended to the list
    // with empty credentials when there is none yet.
    static CSourceAccount& FindOrCreate(CSourceAccountList& accounts, std::string_view serverLocation);

    const std::string& GetServerLocation() const { return serverLocation_; }
    // The accepted user name and password; when there are none yet, after a login; empty when
    // the user cancelled it.
    const std::string& GetUserName();
    const std::string& GetPassword();

    // Asks for credentials until the server accepts them (true) or the user cancels (false,
    // and the credentials emptied). Every refusal, empty field or failed transfer shows the
    // dialog again with what was typed.
    bool Login();

    // The login request text with the account's credentials (asked for when missing); none when
    // a text cannot be put into the request's code page.
    std::optional<std::string> BuildLoginRequest();

    // The version and credentials of a request; false when there are no credentials.
    bool FillRequestFields(DataRequestFields& fields);

private:
    bool HasCredentials() const { return !userName_.empty() && !password_.empty(); }
    // Sends the login request with the current credentials; true when the server accepts them.
    bool ProveCredentials();

    std::string serverLocation_;
    std::string userName_;
    std::string password_;
};
