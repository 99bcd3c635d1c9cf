// The map model's calls into the data-source code (request scrambling, SQL quoting, error
// documents, the desktop's programs, the credentials dialog) answered by this folder. The label
// text of class items belongs to the SQL-typed values; whoever installs this provides it.
#pragma once

#include "mapmodel/services/data_source_services.h"

class CMapModelDataServices : public IDataSourceServices {
public:
    std::string ScrambleRequestText(std::string_view text) override;
    void OpenDocumentWithAssociatedProgram(const std::string& location, bool rename) override;
    int ShowReplyError(const std::string& fileName, int messageBoxType) override;
    std::string QuoteSqlText(std::string_view text) override;
    // Through the application's dialog (ITransferHost); 2 without an application.
    int RunCredentialsDialog(CredentialsDialogFields& fields) override;
};
