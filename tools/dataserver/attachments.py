"""Attachment requests of remote layers, answered with the layer pictures of a map file.

A remote layer asks for its picture in a POST whose body is the attachment request text,
scrambled and percent-encoded like every data request (protocol.py decodes it). The text names
the map, the area, the coordinate system and the program's version, then one clause per layer:

    LAYER i 'name' KIND k KIND t SCALE s;'user';'password';'stored password' ...

The reply is one big-endian file: two bytes not used, the item count N, N items of 16 bytes
(number, four bytes not used, offset and size of the item's data in the file, status), then the
items' data. Status 200 carries the layer's CGM picture, 401 asks for credentials (no data), and
any other status carries an error document.

A classified layer's clause goes on with the classification's data source and its table, key
column and value column:

    ... CLASSIFICATION i source COLUMN table,key,value ...

The pictures are those stored in a map file (the sample map by default), read with olefile from
the compound file that mdpack expands. A picture covers the whole map: it answers a request for
any area as the picture of the full extent, which is what a layer asking for the whole map gets.
With mksample given, the pictures are drawn anew from the sample data for the coordinate system
and the area the request names, as a server that holds the data itself does.
When the server has data sources and the layer is classified by a column of one of them, the
features' values are those of that column in the rows of their keys (picture_values.py), so
that a layer classified anew by another column is drawn by that column's values.
"""

import re
import sqlite3
import struct
import subprocess
import tempfile
import threading
from pathlib import Path

import picture_values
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
    for name, credentials, classification in layers:
        key = name.casefold()
        if key in protected and not credentials[0]:
            answers.append((401, b""))
        elif key in protected and credentials[:2] != (state.user, state.password):
            answers.append((403, protocol.error_document(
                protocol.ERROR_ACCESS_DENIED, "The user name or password is not accepted.", name)))
        elif key in pictures:
            answers.append(classified_picture(state, pictures[key], classification))
        else:
            answers.append((404, protocol.error_document(
                replies.ERROR_UNKNOWN_LAYER, "The layer is not known.", name, "Data server")))
    return replies.Reply(200, replies.DATA_TYPE, attachment_reply(answers))


def classified_picture(state, picture, classification):
    """(status, data): the picture with the values of the classification's column, or an error
    document when that column cannot be read."""
    service = getattr(state, "data_service", None)
    if classification is None or service is None:
        return 200, picture
    source, table, key_column, value_column = classification
    try:
        values = column_values(service, source, table, key_column, value_column)
    except (protocol.RequestError, sqlite3.Error) as e:
        detail = getattr(e, "detail", "") or str(e)
        return 500, protocol.error_document(
            protocol.ERROR_STATEMENT_FAILED, "The classification's column cannot be read.", detail,
            "Data server")
    return 200, picture_values.with_values(picture, lambda k: values.get(k, b""))


def quoted_identifier(name):
    return '"' + name.replace('"', '""') + '"'


def column_values(service, source, table, key_column, value_column):
    """Stored key -> stored value text of every row of the table. A key is looked up in the
    server's code page and in UTF-8, the two forms in which pictures carry texts."""
    if table not in service.table_names(source):
        raise protocol.RequestError(protocol.ERROR_UNKNOWN_TABLE, "The table is not known.", table)
    with service.connect(source) as db:
        columns = {name for (name,) in db.execute("SELECT name FROM pragma_table_info(?)", (table,))}
    # SQLite would read a quoted name that is no column as a text.
    for column in (key_column, value_column):
        if column not in columns:
            raise protocol.RequestError(protocol.ERROR_STATEMENT_FAILED, "The column is not known.", column)
    statement = "SELECT %s, %s FROM %s" % (
        quoted_identifier(key_column), quoted_identifier(value_column), quoted_identifier(table))
    values = {}
    with service.connect(source) as db:
        for key, value in db.execute(statement):
            if key is None:
                continue
            text = value_text(value).encode(service.code_page, "replace")
            for form in (str(key).encode(service.code_page, "replace"), str(key).encode("utf-8")):
                values.setdefault(form, text)
    return values


def value_text(value):
    """A value as the client's result sets show it: numbers as plain decimals, no value empty."""
    if value is None or isinstance(value, bytes):
        return ""
    if isinstance(value, (int, float)):
        return protocol.plain_decimal(value)
    return str(value)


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
    """(name, (user, password, stored password), classification) of each LAYER clause, as texts;
    the classification is (source, table, key column, value column) or None. Clauses inside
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
    return name, tuple(credentials), read_classification(text, at)


CLASSIFICATION_CLAUSE = re.compile(
    rb" CLASSIFICATION \d+ (.*?) COLUMN ([^,]*),([^,]*),(.*?)(?= OBJECT \d| TABLE \d|LAYER \d|$)",
    re.DOTALL)


def read_classification(text, at):
    """The classification clause that follows a layer's credentials, or None."""
    m = CLASSIFICATION_CLAUSE.match(text, at)
    if not m:
        return None
    return tuple(protocol.from_stored(part, "cp1252") for part in m.groups())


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
