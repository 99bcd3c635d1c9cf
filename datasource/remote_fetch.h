// Fetching a location that is no local file: a new registered temporary file receives the reply
// of one HTTP transaction, and a downloaded error document is shown instead of being taken as
// data. The main frame's fetch service calls this for every remote location.
#pragma once

#include <string>
#include <string_view>

// The transaction's result (see TransferResult), or 4 when the reply was an error document
// whose message has been shown. temporary tells whether localFile is a temporary file made here;
// it stays registered whatever the result.
int FetchRemoteToLocalFile(const std::string& location, std::string& localFile, bool& temporary,
    std::string_view body, std::string_view header, int mode);
