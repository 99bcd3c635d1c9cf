"""What the reference data server sends besides the data requests' replies: the HTTP reply
itself, error documents as replies, and the program's compressed-file form. The content types
and the error document are protocol.py's, so that the whole server speaks one vocabulary."""

import struct
import zlib
from dataclasses import dataclass, field

import protocol

DATA_TYPE = protocol.CONTENT_TYPES["binary"]
LIST_TYPE = protocol.CONTENT_TYPES["list"]
FAIL_TYPE = protocol.CONTENT_TYPES["error"]

# Error numbers of the attachment requests, beyond the data requests' own.
ERROR_UNKNOWN_MAP = 1007
ERROR_UNKNOWN_LAYER = 1008


@dataclass
class Reply:
    """One answer: status, content type (none: no Content-Type header), body and extra headers."""

    status: int = 200
    content_type: str | None = DATA_TYPE
    body: bytes = b""
    headers: list = field(default_factory=list)


def error_reply(number, message, detail="", caption="Data server", lines=()):
    """An error document, sent as the data servers send them."""
    return Reply(200, FAIL_TYPE, protocol.error_document(number, message, detail, caption, lines))


def stored_form(data: bytes) -> bytes:
    """The compressed-file form with the stored method: 14-byte big-endian header (original
    size, stream size, CRC-32 of the stream, method 1), then the bytes themselves."""
    crc = zlib.crc32(data) & 0xFFFFFFFF
    return struct.pack(">IIIH", len(data), len(data), crc, 1) + data
