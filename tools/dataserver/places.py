"""The place search of the reference data server, over the cities of its SQLite data sources.

A place search arrives as a data request (a POST body, scrambled and percent-encoded). The
named-service form asks a service by number and name for places whose name holds the search
text; the standard-service form asks by four texts (the place, its country, its region and a
free line that, when given, stands for the other three):

    PLACES&service=N&name='service'&place='text'&limit=N&table='cities'&source='sample'
        &program=MapDesk&version=V[&password='password']
    STANDARD&limit=N&line='free line'&place='place'&country='CC'&region='region'
        &program=MapDesk&version=V[&password='password']

The table needs the columns name, latitude and longitude (and country for the standard form);
the data source is the configuration's (the first one when the request names none). The reply
is a text list: the keyword on the first line, then per place "name TAB south TAB west TAB north
TAB east" in degrees, a city being a box of no size. At most the limit's places are sent, the
most populous first when the table knows populations.
"""

import re
import sqlite3

import protocol
import replies

NAMED_KEYWORD = b"PLACES"
STANDARD_KEYWORD = b"STANDARD"
# The labels of both forms, in request order; shared with datasource/place_search.cpp.
NAMED_LABELS = (b"&service=", b"&name=", b"&place=", b"&limit=", b"&table=", b"&source=")
STANDARD_LABELS = (b"&limit=", b"&line=", b"&place=", b"&country=", b"&region=")
PASSWORD_LABEL = b"&password="
# Labels whose values are whole numbers, sent without quotes.
NUMBER_LABELS = (b"&service=", b"&limit=")
MAX_LIMIT = 100000
ERROR_UNKNOWN_TABLE_OF_PLACES = 1009


def handle_post(request):
    """The reply to a place search, or None when the body is none."""
    try:
        text = protocol.decode_body(request.body)
    except protocol.RequestError:
        return None
    keyword, _, _ = text.partition(b"&")
    if keyword not in (NAMED_KEYWORD, STANDARD_KEYWORD):
        return None
    service = request.state.data_service
    code_page = service.code_page if service else "cp1252"
    try:
        fields = parse_place_search(text)
        rows = find_places(service, fields, code_page)
    except protocol.RequestError as e:
        return replies.Reply(200, replies.FAIL_TYPE, protocol.error_document(
            e.number, e.message, e.detail, "Data server", code_page=code_page))
    except sqlite3.Error as e:
        return replies.error_reply(protocol.ERROR_STATEMENT_FAILED, "The places cannot be read.", str(e))
    lines = [keyword.decode("ascii")]
    for name, latitude, longitude in rows:
        box = (latitude, longitude, latitude, longitude)
        lines.append("\t".join([one_field(name)] + [repr(float(v)) for v in box]))
    body = protocol.to_stored("\n".join(lines) + "\n", code_page)
    return replies.Reply(200, replies.LIST_TYPE, body)


def one_field(name):
    return re.sub(r"[\t\r\n]", " ", str(name))


def parse_place_search(text):
    """The fields of a place search text by label (without the keyword), the version and the
    password (None when not sent)."""
    keyword, _, rest = text.partition(b"&")
    labels = NAMED_LABELS if keyword == NAMED_KEYWORD else STANDARD_LABELS
    rest = b"&" + rest
    fields = {"keyword": keyword.decode("ascii"), "password": None}
    head = protocol.PROGRAM_TEXT + protocol.VERSION_LABEL
    end = len(rest)
    version_at = rest.rfind(head)
    if version_at < 0:
        raise protocol.RequestError(protocol.ERROR_BAD_REQUEST, "The request names no program version.")
    password_at = rest.find(PASSWORD_LABEL, version_at)
    if password_at >= 0:
        content, start = protocol.literal_before(rest, end)
        if start != password_at + len(PASSWORD_LABEL):
            raise protocol.RequestError(protocol.ERROR_BAD_REQUEST, "The password is not quoted.")
        fields["password"] = content
        end = password_at
    fields["version"] = rest[version_at + len(head):end]
    end = version_at
    for label in reversed(labels):
        if label in NUMBER_LABELS:
            start = rest.rfind(label, 0, end) + len(label)
            number = rest[start:end]
            if start < len(label) or not number.isdigit():
                raise protocol.RequestError(protocol.ERROR_BAD_REQUEST, "A number of the request is not one.",
                                            label.decode("ascii"))
            fields[label.decode("ascii")[1:-1]] = int(number)
            end = start - len(label)
            continue
        content, start = protocol.literal_before(rest, end)
        if rest[start - len(label):start] != label:
            raise protocol.RequestError(protocol.ERROR_BAD_REQUEST, "A parameter of the request has no label.",
                                        label.decode("ascii"))
        fields[label.decode("ascii")[1:-1]] = content
        end = start - len(label)
    if end != 0:
        raise protocol.RequestError(protocol.ERROR_BAD_REQUEST, "The request has more than it should.")
    return fields


def find_places(service, fields, code_page):
    """(name, latitude, longitude) of the places the fields ask for."""
    if service is None or not service.sources:
        raise protocol.RequestError(protocol.ERROR_UNKNOWN_SOURCE, "The server has no data sources.")
    text = lambda key: protocol.from_stored(fields.get(key, b""), code_page)  # noqa: E731
    source = text("source") or next(iter(service.sources))
    if source not in service.sources:
        raise protocol.RequestError(protocol.ERROR_UNKNOWN_SOURCE, "The data source is not known.", source)
    table = text("table") or "cities"
    limit = min(fields["limit"], MAX_LIMIT)
    with service.connect(source) as db:
        known = {row[0].casefold(): row[0] for row in
                 db.execute("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')")}
        if table.casefold() not in known:
            raise protocol.RequestError(ERROR_UNKNOWN_TABLE_OF_PLACES, "The table of places is not known.", table)
        quoted = '"' + known[table.casefold()].replace('"', '""') + '"'
        columns = {row[1].casefold() for row in db.execute(f"PRAGMA table_info({quoted})")}
        order = " ORDER BY population DESC, name" if "population" in columns else " ORDER BY name"
        if fields["keyword"] == "PLACES":
            where, values = "name LIKE ? ESCAPE '\\'", [like_pattern(text("place"))]
        else:
            line = text("line")
            if line:
                where, values = "name LIKE ? ESCAPE '\\'", [like_pattern(line)]
            else:
                where, values = "name LIKE ? ESCAPE '\\' AND country = ?", [like_pattern(text("place")),
                                                                             text("country")]
        statement = f"SELECT name, latitude, longitude FROM {quoted} WHERE {where}{order} LIMIT ?"
        return db.execute(statement, values + [limit]).fetchall()


def like_pattern(text):
    escaped = text.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_")
    return "%" + escaped + "%"
