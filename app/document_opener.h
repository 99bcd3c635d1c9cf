// Hands a location that is no map to the program the desktop associates with it.
#pragma once

#include <string>

class IDocumentOpener {
public:
    virtual ~IDocumentOpener() = default;
    // 0 when handed over; 1 when it failed, after a message said why.
    virtual int OpenDocumentWithAssociatedProgram(const std::string& location, bool rename) = 0;
};

// Until the safe opener is part of the program: says that such locations cannot be opened.
class CUnavailableDocumentOpener : public IDocumentOpener {
public:
    int OpenDocumentWithAssociatedProgram(const std::string& location, bool rename) override;
};
