"""Attachment requests of remote layers, answered with the layer pictures of a map file.

A remote layer asks for its picture in a POST whose body is the attachment request text,
scrambled and percent-encoded like every data request (protocol.py decodes it). The text names
the map, the area, the coordinate system and the program's version, then one clause per layer:

    LAYER i 'name' KIND k KIND t SCALE s;'user';'password';'stored password' ...

The reply is one big-endian file: two bytes not used, the item count N, N items of 16 bytes
(number, four bytes not used, offset and size of the item's data in the file, status), then the
items' data. Status 200 carries the layer's CGM picture, 401 asks for credentials (no data), and
any other status carries an error document.

The pictures are those stored in a map file (the sample map by default), read with olefile from
the compound file that mdpack expands. A picture covers the whole map: it answers a request for
any area as the picture of the full extent, which is what a layer asking for the whole map gets.
With mksample given, the pictures are drawn anew from the sample data for the coordinate system
and the area the request names, as a server that holds the data itself does.
"""

import re
import struct
import subprocess
import tempfile
import threading
from pathlib import Path

import protocol
import replies

LAYER_STORAGE_PREFIX = "MapLayer_"
SETTINGS_STREAM = "LayerSettings"
PICTURE_STREAM = "LayerPicture"
LONG_LENGTH_MARK = 127
ITEM = struct.Struct(">HIIIH")
HEADER = struct.Struct(">HH")

_pictures_lock = threading.Lock()
_pictures = {}


def handle_post(request):
    """The reply to an attachment request, or None when the body is no attachment request."""
    try:
        text = protocol.decode_body(request.body)
    except protocol.RequestError:
        return None
    if not text.startswith(b"MAP '"):
        return None
    state = request.state
    pictures = drawn_pictures(state, text) if getattr(state, "mksample", None) else layer_pictures(state)
    layers = layer_clauses(text)
    protected = {name.casefold() for name in getattr(state, "protected_layers", ())}
    answers = []
    for name, credentials in layers:
        key = name.casefold()
        if key in protected and not credentials[0]:
            answers.append((401, b""))
        elif key in protected and credentials[:2] != (state.user, state.password):
            answers.append((403, protocol.error_document(
                protocol.ERROR_ACCESS_DENIED, "The user name or password is not accepted.", name)))
        elif key in pictures:
            answers.append((200, pictures[key]))
        else:
            answers.append((404, protocol.error_document(
                replies.ERROR_UNKNOWN_LAYER, "The layer is not known.", name, "Data server")))
    return replies.Reply(200, replies.DATA_TYPE, attachment_reply(answers))


def attachment_reply(answers):
    """The reply file of (status, data) items in request order."""
    offset = HEADER.size + ITEM.size * len(answers)
    table, data = [], []
    for number, (status, payload) in enumerate(answers):
        table.append(ITEM.pack(number, 0, offset if payload else 0, len(payload), status))
        data.append(payload)
        offset += len(payload)
    return HEADER.pack(0, len(answers)) + b"".join(table) + b"".join(data)


def layer_clauses(text):
    """(name, (user, password, stored password)) of each LAYER clause, as texts; clauses inside
    quoted literals (a map or layer name holding the word) are not clauses."""
    clauses = []
    at = 0
    quoted = False
    while at < len(text):
        if text[at] == ord("'"):
            quoted = not quoted
            at += 1
            continue
        if not quoted and text.startswith(b"LAYER ", at):
            clause = read_clause(text, at + len(b"LAYER "))
            if clause is not None:
                clauses.append(clause)
        at += 1
    return clauses


def read_clause(text, at):
    while at < len(text) and text[at:at + 1].isdigit():
        at += 1
    if text[at:at + 2] != b" '":
        return None
    name, at = read_literal(text, at + 1)
    if name is None:
        return None
    scale = text.find(b" SCALE ", at)
    if scale < 0:
        return None
    at = scale + len(b" SCALE ")
    while at < len(text) and (text[at:at + 1].isdigit() or text[at:at + 1] == b"-"):
        at += 1
    credentials = []
    for _ in range(3):
        if text[at:at + 1] != b";":
            return None
        at += 1
        value = ""
        if text[at:at + 1] == b"'":
            value, at = read_literal(text, at)
            if value is None:
                return None
        credentials.append(value)
    return name, tuple(credentials)


def read_literal(text, at):
    """The SQL string literal at text[at] (a quote): its content as text and where it ends."""
    out = bytearray()
    at += 1
    while at < len(text):
        if text[at] == ord("'"):
            if text[at + 1:at + 2] == b"'":
                out.append(ord("'"))
                at += 2
                continue
            return protocol.from_stored(bytes(out), "cp1252"), at + 1
        out.append(text[at])
        at += 1
    return None, at


def layer_pictures(state):
    """Layer name (case-folded) -> CGM picture, read once from the map file."""
    source = str(getattr(state, "pictures_map", "") or default_map(state))
    with _pictures_lock:
        if source not in _pictures:
            _pictures[source] = read_pictures(source, state.mdpack)
        return _pictures[source]


COORDSYS_CLAUSE = re.compile(rb" COORDSYS '([A-Za-z0-9_.-]+)' ")
AREA_CLAUSE = re.compile(rb"^MAP '(?:[^']|'')*' AREA ([-+0-9.eE]+),([-+0-9.eE]+),([-+0-9.eE]+),([-+0-9.eE]+) END")


def drawn_pictures(state, text):
    """Layer name (case-folded) -> CGM picture of the sample data drawn by mksample in the
    request's coordinate system over its area; none when the request names neither."""
    system, area = COORDSYS_CLAUSE.search(text), AREA_CLAUSE.match(text)
    if not system or not area:
        return {}
    try:
        numbers = [float(n) for n in area.groups()]
    except ValueError:
        return {}
    key = (system.group(1).decode("ascii"), ",".join(repr(n) for n in numbers))
    with _pictures_lock:
        if key not in _pictures:
            _pictures[key] = draw_sample(state, *key)
        return _pictures[key]


def draw_sample(state, system, area):
    with tempfile.TemporaryDirectory() as folder:
        drawn = Path(folder) / "drawn.mdmap"
        made = subprocess.run([state.mksample, "--system", system, "--area", area, state.sample_data,
                               str(drawn), state.dictionaries], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0
        return read_pictures(str(drawn), state.mdpack) if made else {}


def default_map(state):
    found = state.find_file("sample.mdmap")
    return found or ""


def read_pictures(map_path, mdpack):
    import olefile  # only the attachment requests need it

    if not map_path:
        return {}
    with tempfile.TemporaryDirectory() as folder:
        inner = Path(folder) / "map"
        expanded = subprocess.run([mdpack, "x", map_path, str(inner)], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL).returncode == 0
        compound = inner if expanded else Path(map_path)
        if not olefile.isOleFile(str(compound)):
            return {}
        pictures = {}
        with olefile.OleFileIO(str(compound)) as ole:
            for path in ole.listdir(streams=True, storages=False):
                if len(path) == 2 and path[0].startswith(LAYER_STORAGE_PREFIX) and path[1] == PICTURE_STREAM:
                    name = layer_name(ole.openstream([path[0], SETTINGS_STREAM]).read())
                    pictures[name.casefold()] = ole.openstream(path).read()
        return pictures


def layer_name(settings):
    """The name in a layer settings record: the second stored string, after the version."""
    at = 0
    texts = []
    for _ in range(2):
        length = settings[at]
        at += 1
        if length >= LONG_LENGTH_MARK:
            length = struct.unpack_from(">H", settings, at)[0]
            at += 2
        texts.append(settings[at:at + length])
        at += length
    return protocol.from_stored(texts[1], "cp1252")
