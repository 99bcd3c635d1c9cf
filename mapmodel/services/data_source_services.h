// What the map model asks of the data-source code: request scrambling, SQL quoting, reply
// errors, opening documents, the credentials dialog and the legend text of class items.
#pragma once

#include <string>
#include <string_view>

// The fields of the credentials dialog: in before it runs, out after OK.
struct CredentialsDialogFields {
    std::string password;
    std::string userName;
    std::string location; // the location shown: the layer's name when a layer asks
    std::string prompt; // empty: the dialog's own prompt
};

class IDataSourceServices {
public:
    virtual ~IDataSourceServices() = default;

    // The scrambled form of a request text, of the same length.
    virtual std::string ScrambleRequestText(std::string_view text) = 0;
    // Hands a local file, given with the local-file prefix, to the program associated with it;
    // with rename set a temporary file first gets another extension and is registered.
    virtual void OpenDocumentWithAssociatedProgram(const std::string& location, bool rename) = 0;
    // 1 when the file is no error document (nothing shown), 0 when it is one (its message shown
    // in a message box of the given type), -1 when it cannot be read (a message says so).
    virtual int ShowReplyError(const std::string& fileName, int messageBoxType) = 0;
    // The text as an SQL literal: single quotes doubled, the whole in single quotes.
    virtual std::string QuoteSqlText(std::string_view text) = 0;
    // Runs the credentials dialog modally; 1 when it ended with OK.
    virtual int RunCredentialsDialog(CredentialsDialogFields& fields) = 0;
    // The legend text of an item without a label (kind, value type as the classification has them).
    virtual std::string FormatClassItemLabel(
        const std::string& low, const std::string& high, int kind, int valueType, bool isDefault)
        = 0;
};
