"""The feature values of a layer picture, rewritten for the column a classification asks for.

A layer picture is a CGM binary metafile in which every feature is a group of elements that
starts with APPLICATION DATA (class 7, element 2) of identifier 0 and ends with identifier 1;
identifier 2 carries the feature's key and value as one string, "key NUL value NUL", in the
stored code page. A remote layer classified by another column than the one its stored picture
was made for gets the same picture with each value replaced by the value of that column in the
row whose key column holds the feature's key; a feature without a row gets an empty value.

Every other element is copied byte for byte. The walk stops at the first element that does not
fit the data, which is then copied unchanged with everything after it.
"""

import struct

EXTERNAL_CLASS = 7
APPLICATION_DATA = 2
DESCRIPTOR_CLASS = 1
INTEGER_PRECISION = 4
KEY_VALUE_DATA = 2
SHORT_LENGTH_LIMIT = 30
LONG_FORM = 31
PARTITION_LIMIT = 0x7FFF
MORE_PARTITIONS = 0x8000
LONG_STRING = 255
STRING_PARTITION_LIMIT = 0x7FFF


class PictureError(Exception):
    pass


def elements(picture):
    """(class, id, parameters, start, end) of each element; raises PictureError at a header or
    length that runs past the end."""
    at = 0
    while at < len(picture):
        start = at
        if at + 2 > len(picture):
            raise PictureError("a header runs past the end at %d" % at)
        (head,) = struct.unpack_from(">H", picture, at)
        at += 2
        element_class, element_id, length = head >> 12, (head >> 5) & 0x7F, head & 0x1F
        if length != LONG_FORM:
            if at + length > len(picture):
                raise PictureError("element %d/%d runs past the end" % (element_class, element_id))
            parameters = picture[at:at + length]
            at += length + (length & 1)
        else:
            parts = []
            more = True
            while more:
                if at + 2 > len(picture):
                    raise PictureError("a partition runs past the end at %d" % at)
                (word,) = struct.unpack_from(">H", picture, at)
                at += 2
                more, length = bool(word & MORE_PARTITIONS), word & PARTITION_LIMIT
                if at + length > len(picture):
                    raise PictureError("a partition runs past the end at %d" % at)
                parts.append(picture[at:at + length])
                at += length + (length & 1)
            parameters = b"".join(parts)
        yield element_class, element_id, parameters, start, min(at, len(picture))


def encode_element(element_class, element_id, parameters):
    head = (element_class << 12) | (element_id << 5)
    if len(parameters) <= SHORT_LENGTH_LIMIT:
        out = struct.pack(">H", head | len(parameters)) + parameters
        return out + b"\0" * (len(parameters) & 1)
    out = bytearray(struct.pack(">H", head | LONG_FORM))
    for at in range(0, len(parameters), PARTITION_LIMIT - 1):
        part = parameters[at:at + PARTITION_LIMIT - 1]  # even, so only the last one is padded
        more = MORE_PARTITIONS if at + len(part) < len(parameters) else 0
        out += struct.pack(">H", more | len(part)) + part + b"\0" * (len(part) & 1)
    return bytes(out)


def read_integer(data, at, precision):
    size = precision // 8
    if size not in (1, 2, 3, 4) or at + size > len(data):
        raise PictureError("an integer of %d bits does not fit" % precision)
    return int.from_bytes(data[at:at + size], "big", signed=True), at + size


def write_integer(value, precision):
    return value.to_bytes(precision // 8, "big", signed=True)


def read_string(data, at):
    if at >= len(data):
        raise PictureError("a string runs past the end")
    length = data[at]
    at += 1
    if length != LONG_STRING:
        if at + length > len(data):
            raise PictureError("a string runs past the end")
        return data[at:at + length], at + length
    out = bytearray()
    more = True
    while more:
        if at + 2 > len(data):
            raise PictureError("a long string runs past the end")
        (word,) = struct.unpack_from(">H", data, at)
        at += 2
        more, length = bool(word & MORE_PARTITIONS), word & STRING_PARTITION_LIMIT
        if at + length > len(data):
            raise PictureError("a long string runs past the end")
        out += data[at:at + length]
        at += length
    return bytes(out), at


def write_string(data):
    if len(data) < LONG_STRING:
        return bytes([len(data)]) + data
    out = bytearray([LONG_STRING])
    for at in range(0, len(data), STRING_PARTITION_LIMIT):
        part = data[at:at + STRING_PARTITION_LIMIT]
        more = MORE_PARTITIONS if at + len(part) < len(data) else 0
        out += struct.pack(">H", more | len(part)) + part
    return bytes(out)


def with_values(picture, value_of_key):
    """The picture with the value of every feature replaced by value_of_key(key), both stored
    bytes (value_of_key gives b"" for a key without a row)."""
    out = bytearray()
    precision = 16
    copied_to = 0
    try:
        for element_class, element_id, parameters, start, end in elements(picture):
            if (element_class, element_id) == (DESCRIPTOR_CLASS, INTEGER_PRECISION):
                precision, _ = read_integer(parameters, 0, precision)
            if (element_class, element_id) != (EXTERNAL_CLASS, APPLICATION_DATA):
                continue
            identifier, at = read_integer(parameters, 0, precision)
            if identifier != KEY_VALUE_DATA:
                continue
            text, _ = read_string(parameters, at)
            key = text.split(b"\0", 1)[0]
            record = key + b"\0" + value_of_key(key) + b"\0"
            out += picture[copied_to:start]
            out += encode_element(element_class, element_id,
                                  write_integer(identifier, precision) + write_string(record))
            copied_to = end
    except PictureError:
        pass
    out += picture[copied_to:]
    return bytes(out)


def key_values(picture):
    """(key, value) of every feature, as stored bytes."""
    found = []
    precision = 16
    for element_class, element_id, parameters, _, _ in elements(picture):
        if (element_class, element_id) == (DESCRIPTOR_CLASS, INTEGER_PRECISION):
            precision, _ = read_integer(parameters, 0, precision)
        if (element_class, element_id) == (EXTERNAL_CLASS, APPLICATION_DATA):
            identifier, at = read_integer(parameters, 0, precision)
            if identifier == KEY_VALUE_DATA:
                text, _ = read_string(parameters, at)
                key, _, value = text.partition(b"\0")
                found.append((key, value.split(b"\0", 1)[0]))
    return found
