// Hands a location that is no map to the program the desktop associates with it.
#pragma once

#include <string>

class IDocumentOpener {
public:
    virtual ~IDocumentOpener() = default;
    // 1 when it failed, after a message said why; anything else when it was handed over or the
    // user declined.
    virtual int OpenDocumentWithAssociatedProgram(const std::string& location, bool rename) = 0;
};

// Through the transfer code's safe opener (web and mail locations, plain files, others asked).
class CShellDocumentOpener : public IDocumentOpener {
public:
    int OpenDocumentWithAssociatedProgram(const std::string& location, bool rename) override;
};
