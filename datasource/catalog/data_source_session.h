// The data-server state of a run: the accounts with their credentials and the catalogue that
// refers to them. The application owns one from start-up to exit and installs it for the
// dialogs that browse catalogues; nothing of it is ever stored.
#pragma once

#include "datasource/catalog/named_entry_cache.h"
#include "datasource/catalog/source_account.h"

class CDataSourceSession {
public:
    CDataSourceSession() = default;
    CDataSourceSession(const CDataSourceSession&) = delete;
    CDataSourceSession& operator=(const CDataSourceSession&) = delete;

    CSourceAccountList& Accounts() { return accounts_; }
    CNamedEntryCache& Catalogue() { return catalogue_; }

private:
    // Declared first, so the catalogue that refers to them goes first.
    CSourceAccountList accounts_;
    CNamedEntryCache catalogue_ {accounts_};
};

// The installed session, or none (no application).
CDataSourceSession* GetDataSourceSession();
// Installs a session (none: no application) and returns the one it replaces.
CDataSourceSession* InstallDataSourceSession(CDataSourceSession* session);

// Installs a session for a scope and puts the previous one back afterwards.
class ScopedDataSourceSession {
public:
    explicit ScopedDataSourceSession(CDataSourceSession& session)
        : previous_(InstallDataSourceSession(&session))
    {
    }
    ~ScopedDataSourceSession() { InstallDataSourceSession(previous_); }
    ScopedDataSourceSession(const ScopedDataSourceSession&) = delete;
    ScopedDataSourceSession& operator=(const ScopedDataSourceSession&) = delete;

private:
    CDataSourceSession* previous_;
};
