// The libraries the application starts and stops, behind one seam so that tests can follow
// the order of start-up and exit.
#pragma once

#include <string>

class IAppLibraries {
public:
    virtual ~IAppLibraries() = default;
    virtual bool OpenInternetSession(const std::string& agentName) = 0;
    virtual void CloseInternetSession() = 0;
    virtual int StartGraphicsLibrary() = 0;
    virtual void StopGraphicsLibrary() = 0;
    virtual void SetDictionaryDirectory(const std::string& directory) = 0;
    virtual void LoadErrorFormats() = 0;
    virtual void LoadUnitNames() = 0;
    virtual void FreeErrorFormats() = 0;
};

// The real libraries.
class CAppLibraries : public IAppLibraries {
public:
    bool OpenInternetSession(const std::string& agentName) override;
    void CloseInternetSession() override;
    int StartGraphicsLibrary() override;
    void StopGraphicsLibrary() override;
    void SetDictionaryDirectory(const std::string& directory) override;
    void LoadErrorFormats() override;
    void LoadUnitNames() override;
    void FreeErrorFormats() override;
};
