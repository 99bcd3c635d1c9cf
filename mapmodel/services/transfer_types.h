// The modes and results of a transfer: what the map model asks for when it fetches through the
// application, what the data-source layer carries out, and what both read back.
#pragma once

// The modes of a transfer.
enum TransferMode : int {
    kTransferOpenMap = 0, // a location that names no map goes to the desktop, nothing is fetched
    kTransferPlain = 1,
    kTransferNoAcceptTypes = 2, // point queries and link requests
    kTransferToShell = 3, // the location goes to the desktop at once
    kTransferReload = 5, // attachment requests: past every cache
    kTransferReloadMap = 7, // as 0, past every cache
    kTransferDataRequest = 10, // no accepted types; the body is scrambled
};

// The results of a transfer.
enum TransferResult : int {
    kTransferData = 0, // the reply is in the local file and is data
    kTransferFailed = 1, // a message naming the location has been shown
    kTransferCancelled = 2, // by the user; no message
    kTransferHandedToShell = 4, // the location or the reply went to the desktop's program
};
