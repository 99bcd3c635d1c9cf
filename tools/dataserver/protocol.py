#!/usr/bin/python3
"""The data requests of MapDesk's reference data server, over SQLite databases.

A data request arrives as the body of a POST: the request text, scrambled by two column
transpositions and percent-encoded. This module takes it apart with its own inverse of both,
checks the account, and answers:

  LOGIN     three big-endian 16-bit words, the third 1 when user name and password are accepted
  OBJECTS   a text list: per data source a line "source TAB table TAB table ..."
  SOURCES   a text list: one data source per line
  TABLES    a text list: the tables and views of a data source
  COLUMNS   a text list: per column "name TAB type TAB type name TAB size TAB digits TAB nullable"
  QUERY     a binary result set of one SELECT statement, typed by SQL type codes
  otherwise an error document

Text lists begin with the request's keyword on a line of its own. Every text on the wire is in
the stored code page (Windows-1252 unless configured otherwise).

As a program it serves the tests without HTTP:

  protocol.py decode                     hexadecimal encoded bodies on stdin, one per line;
                                         prints one JSON object per line with what they hold
  protocol.py reply CONFIG BODY OUT      answers the encoded body in file BODY, writes the
                                         reply to OUT and prints its kind (binary, list, error)
"""

import codecs
import configparser
import contextlib
import dataclasses
import decimal
import hmac
import json
import math
import os
import re
import sqlite3
import struct
import sys
import time

# The texts and numbers below are shared with the client (datasource/protocol/request_text.h,
# request_scrambler.h and request_base.h); changing one breaks the other.
KEYWORDS = {
    b"LOGIN": "login",
    b"OBJECTS": "objects",
    b"SOURCES": "sources",
    b"TABLES": "tables",
    b"COLUMNS": "columns",
    b"QUERY": "query",
}
KEYWORD_OF = {kind: keyword.decode("ascii") for keyword, kind in KEYWORDS.items()}
PROGRAM_TEXT = b"&program=MapDesk"
VERSION_LABEL = b"&version="
USER_LABEL = b"&user="
PASSWORD_LABEL = b"&password="
SOURCE_LABEL = b"&source="
TABLE_LABEL = b"&table="
STATEMENT_LABEL = b"&statement="
# The labels of the quoted parameters of each kind, in request order.
PARAMETER_LABELS = {
    "login": (),
    "objects": (),
    "sources": (),
    "tables": (SOURCE_LABEL,),
    "columns": (SOURCE_LABEL, TABLE_LABEL),
    "query": (SOURCE_LABEL, STATEMENT_LABEL),
}

SCRAMBLE_FIRST_COLUMNS = 7
SCRAMBLE_BASE_COLUMNS = 3
SCRAMBLE_COLUMN_MODULUS = 5
RESERVED = b"%+&=?#/;:@$,\"<>'"

# The error document (shared with the client's reply error parser).
ERROR_MARKER = "[MapDesk data server error]"
ERROR_NUMBER_KEY = "ErrorNumber"
ERROR_MESSAGE_KEY = "ErrorMessage"
ERROR_DETAIL_KEY = "ErrorDetail"
ERROR_CAPTION_KEY = "ErrorCaption"
ERROR_LINE_COUNT_KEY = "LineCount"
ERROR_LINE_KEY = "Line%d"

# Error numbers of this server.
ERROR_BAD_REQUEST = 1000
ERROR_ACCESS_DENIED = 1001
ERROR_UNKNOWN_SOURCE = 1002
ERROR_UNKNOWN_TABLE = 1003
ERROR_STATEMENT_REFUSED = 1004
ERROR_STATEMENT_FAILED = 1005
ERROR_RESULT_TOO_LARGE = 1006

# The kinds of reply and the content types the HTTP server may send them with.
CONTENT_TYPES = {
    "binary": "application/x-mapdesk-data",
    "list": "application/x-mapdesk-list",
    "error": "application/x-mapdesk-fail",
}

# SQL type codes (ODBC numbering) the result sets and column listings carry.
SQL_CHAR, SQL_VARCHAR, SQL_LONGVARCHAR = 1, 12, -1
SQL_NUMERIC, SQL_DECIMAL = 2, 3
SQL_INTEGER, SQL_SMALLINT = 4, 5
SQL_FLOAT, SQL_REAL, SQL_DOUBLE = 6, 7, 8
SQL_DATE, SQL_TIME, SQL_TIMESTAMP = 9, 10, 11
TEXT_TYPES = (SQL_CHAR, SQL_VARCHAR, SQL_LONGVARCHAR)

# Declared column types by their first word(s), as SQLite keeps them.
DECLARED_TYPES = {
    "CHAR": SQL_CHAR, "CHARACTER": SQL_CHAR, "NCHAR": SQL_CHAR,
    "VARCHAR": SQL_VARCHAR, "NVARCHAR": SQL_VARCHAR, "VARYING CHARACTER": SQL_VARCHAR,
    "TEXT": SQL_LONGVARCHAR, "CLOB": SQL_LONGVARCHAR, "LONG VARCHAR": SQL_LONGVARCHAR,
    "NUMERIC": SQL_NUMERIC, "DECIMAL": SQL_DECIMAL,
    # Wider integers go as numeric texts: the result set has no layout for 64-bit integers.
    "BIGINT": SQL_NUMERIC, "INT8": SQL_NUMERIC,
    "INTEGER": SQL_INTEGER, "INT": SQL_INTEGER, "MEDIUMINT": SQL_INTEGER,
    "SMALLINT": SQL_SMALLINT, "TINYINT": SQL_SMALLINT, "INT2": SQL_SMALLINT, "BOOLEAN": SQL_SMALLINT,
    "FLOAT": SQL_FLOAT, "REAL": SQL_REAL, "DOUBLE": SQL_DOUBLE, "DOUBLE PRECISION": SQL_DOUBLE,
    "DATE": SQL_DATE, "TIME": SQL_TIME, "TIMESTAMP": SQL_TIMESTAMP, "DATETIME": SQL_TIMESTAMP,
}

MAX_ROWS = 65535
MAX_STRING_BYTES = 65535
LONG_LENGTH_MARK = 127
QUERY_SECONDS = 10.0


class RequestError(Exception):
    """A request that cannot be answered, with the error document's number and texts."""

    def __init__(self, number, message, detail=""):
        super().__init__(message)
        self.number = number
        self.message = message
        self.detail = detail


# ---------------------------------------------------------------------------------------------
# Decoding a request body


def percent_decode(body):
    """The bytes an encoded body stands for: '+' a blank, '%XX' a byte; any byte the encoder
    would have escaped is refused."""
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c == ord("+"):
            out.append(0x20)
            i += 1
        elif c == ord("%"):
            digits = body[i + 1:i + 3]
            if len(digits) != 2 or not re.fullmatch(rb"[0-9A-Fa-f]{2}", digits):
                raise RequestError(ERROR_BAD_REQUEST, "The request is not properly encoded.",
                                   "bad escape at byte %d" % i)
            out.append(int(digits, 16))
            i += 3
        elif c <= 32 or c > 126 or c in RESERVED:
            raise RequestError(ERROR_BAD_REQUEST, "The request is not properly encoded.",
                               "byte %d is 0x%02X unescaped" % (i, c))
        else:
            out.append(c)
            i += 1
    return bytes(out)


def unscramble_columns(data, columns):
    """Inverse of one transposition: the bytes were written row by row into the columns and read
    column by column, so they are put back column by column into their row positions."""
    length = len(data)
    rows = -(-length // columns)
    out = bytearray(length)
    k = 0
    for c in range(columns):
        for r in range(rows):
            p = c + r * columns
            if p < length:
                out[p] = data[k]
                k += 1
    return bytes(out)


def unscramble_request(data):
    second = SCRAMBLE_BASE_COLUMNS + len(data) % SCRAMBLE_COLUMN_MODULUS
    return unscramble_columns(unscramble_columns(data, second), SCRAMBLE_FIRST_COLUMNS)


def decode_body(body):
    """The request text (stored bytes) an encoded, scrambled body holds."""
    return unscramble_request(percent_decode(body))


def literal_before(text, end):
    """The SQL string literal that ends at text[end - 1]: its content and where it starts.

    Inside a literal quotes come in pairs, so read leftwards the first run of an odd number of
    quotes holds the opening one, at its left end."""
    if end < 2 or text[end - 1] != ord("'"):
        raise RequestError(ERROR_BAD_REQUEST, "A parameter of the request is not quoted.")
    i = end - 2
    while i >= 0:
        if text[i] != ord("'"):
            i -= 1
            continue
        j = i
        while j >= 0 and text[j] == ord("'"):
            j -= 1
        if (i - j) % 2 == 1:
            start = j + 1
            return text[start + 1:end - 1].replace(b"''", b"'"), start
        i = j
    raise RequestError(ERROR_BAD_REQUEST, "A parameter of the request is not quoted.")


@dataclasses.dataclass
class DataRequest:
    kind: str
    version: bytes
    user: bytes
    password: bytes
    parameters: list  # of bytes, the quoted parameters without their quotes


def parse_request_text(text):
    """Takes a request text apart. The quoted parameters are read from the end, since user name
    and password are sent as they are and may hold anything but the password label."""
    amp = text.find(b"&")
    kind = KEYWORDS.get(text[:amp] if amp >= 0 else text)
    if kind is None:
        raise RequestError(ERROR_BAD_REQUEST, "The request is of no known kind.")
    head = PROGRAM_TEXT + VERSION_LABEL
    if not text.startswith(head, amp):
        raise RequestError(ERROR_BAD_REQUEST, "The request names no program version.")
    end = len(text)
    parameters = []
    for label in reversed(PARAMETER_LABELS[kind]):
        content, start = literal_before(text, end)
        if text[start - len(label):start] != label:
            raise RequestError(ERROR_BAD_REQUEST, "A parameter of the request has no label.")
        parameters.insert(0, content)
        end = start - len(label)
    clause = text[amp + len(head):end]
    user_at = clause.find(USER_LABEL)
    if user_at < 0:
        raise RequestError(ERROR_BAD_REQUEST, "The request names no user.")
    credentials = clause[user_at + len(USER_LABEL):]
    password_at = credentials.find(PASSWORD_LABEL)
    if password_at < 0:
        raise RequestError(ERROR_BAD_REQUEST, "The request has no password.")
    return DataRequest(kind, clause[:user_at], credentials[:password_at],
                       credentials[password_at + len(PASSWORD_LABEL):], parameters)


# ---------------------------------------------------------------------------------------------
# Stored text


def to_stored(text, code_page):
    return text.encode(code_page, errors="replace")


def from_stored(data, code_page):
    """Stored bytes as text; a byte the code page leaves unassigned stands for the character of
    the same number, as the client reads it."""
    try:
        return data.decode(code_page)
    except UnicodeDecodeError:
        out = []
        for b in data:
            try:
                out.append(bytes([b]).decode(code_page))
            except UnicodeDecodeError:
                out.append(chr(b))
        return "".join(out)


# ---------------------------------------------------------------------------------------------
# Writing replies


def login_reply(accepted):
    return struct.pack(">HHH", 1, 0, 1 if accepted else 0)


def error_document(number, message, detail="", caption="", lines=(), code_page="cp1252"):
    rows = [ERROR_MARKER,
            "%s=%d" % (ERROR_NUMBER_KEY, number),
            "%s=%s" % (ERROR_MESSAGE_KEY, message),
            "%s=%s" % (ERROR_DETAIL_KEY, detail),
            "%s=%s" % (ERROR_CAPTION_KEY, caption),
            "%s=%d" % (ERROR_LINE_COUNT_KEY, len(lines))]
    rows += [(ERROR_LINE_KEY % (i + 1)) + "=" + line for i, line in enumerate(lines)]
    return to_stored("\n".join(one_line(row) for row in rows) + "\n", code_page)


def one_line(text):
    return text.replace("\r", " ").replace("\n", " ")


def string_bytes(data):
    if len(data) > MAX_STRING_BYTES:
        raise RequestError(ERROR_RESULT_TOO_LARGE, "A value is too long to be sent.",
                           "%d bytes" % len(data))
    if len(data) < LONG_LENGTH_MARK:
        return bytes([len(data)]) + data
    return bytes([LONG_LENGTH_MARK]) + struct.pack(">H", len(data)) + data


def plain_decimal(value):
    """A number as a plain decimal text, without exponent."""
    if isinstance(value, int):
        return str(value)
    return format(decimal.Decimal(repr(value)), "f")


def parse_fields(text, pattern):
    m = re.fullmatch(pattern, text.strip())
    if not m:
        raise ValueError(text)
    return [int(g) if g is not None else 0 for g in m.groups()]


DATE_PATTERN = r"(\d{1,4})-(\d{1,2})-(\d{1,2})"
TIME_PATTERN = r"(\d{1,2}):(\d{1,2}):(\d{1,2})"
TIMESTAMP_PATTERN = DATE_PATTERN + r"[ T]" + TIME_PATTERN + r"(?:\.(\d{1,9}))?"


def payload(value, type_code, code_page):
    """The bytes of one value after its null flag; raises ValueError when the value does not
    have the column's type."""
    if value is None:
        return empty_payload(type_code)
    if type_code in TEXT_TYPES:
        if isinstance(value, bytes):
            raise ValueError("binary value")
        text = value if isinstance(value, str) else plain_decimal(value)
        return string_bytes(to_stored(text, code_page))
    if type_code in (SQL_NUMERIC, SQL_DECIMAL):
        if isinstance(value, str):
            value = float(value) if "." in value or "e" in value.lower() else int(value)
        if not isinstance(value, (int, float)) or not math.isfinite(value):
            raise ValueError("not a number")
        return string_bytes(plain_decimal(value).encode("ascii"))
    if type_code == SQL_INTEGER:
        if not isinstance(value, int):
            raise ValueError("not an integer")
        return struct.pack(">i", value)
    if type_code == SQL_SMALLINT:
        if not isinstance(value, int):
            raise ValueError("not an integer")
        return struct.pack(">h", value)
    if type_code in (SQL_FLOAT, SQL_DOUBLE, SQL_REAL):
        if not isinstance(value, (int, float)):
            raise ValueError("not a number")
        if type_code == SQL_REAL:
            return struct.pack(">f", value)
        return struct.pack(">d", value)
    if not isinstance(value, str):
        raise ValueError("not a date or time text")
    if type_code == SQL_DATE:
        return struct.pack(">3H", *parse_fields(value, DATE_PATTERN))
    if type_code == SQL_TIME:
        return struct.pack(">3H", *parse_fields(value, TIME_PATTERN))
    if type_code == SQL_TIMESTAMP:
        fields = parse_fields(value, TIMESTAMP_PATTERN)
        digits = re.fullmatch(TIMESTAMP_PATTERN, value.strip()).group(7) or ""
        fraction = int((digits + "000000000")[:9])
        return struct.pack(">6HI", *fields[:6], fraction)
    raise ValueError("no layout for type %d" % type_code)


def empty_payload(type_code):
    """The payload a null value still carries."""
    if type_code in TEXT_TYPES or type_code in (SQL_NUMERIC, SQL_DECIMAL):
        return b"\0"
    sizes = {SQL_INTEGER: 4, SQL_SMALLINT: 2, SQL_FLOAT: 8, SQL_DOUBLE: 8, SQL_REAL: 4,
             SQL_DATE: 6, SQL_TIME: 6, SQL_TIMESTAMP: 16}
    return bytes(sizes[type_code])


def value_bytes(value, type_code, code_page):
    return struct.pack(">H", 1 if value is None else 0) + payload(value, type_code, code_page)


def calendar_type(values):
    """Texts that are all dates, all times or all timestamps (what SQLite gives for MIN and MAX
    of such a column, whose declared type it does not pass on) go as that type; others as texts."""
    for code, pattern in ((SQL_DATE, DATE_PATTERN), (SQL_TIME, TIME_PATTERN),
                          (SQL_TIMESTAMP, TIMESTAMP_PATTERN)):
        if all(isinstance(v, str) and re.fullmatch(pattern, v.strip()) for v in values):
            return code
    return SQL_VARCHAR


def type_of_values(values):
    """The type of a column whose declared type says nothing: what its values are."""
    present = [v for v in values if v is not None]
    if any(isinstance(v, bytes) for v in present):
        raise RequestError(ERROR_STATEMENT_FAILED, "The result holds binary values, which cannot be sent.")
    if any(isinstance(v, str) for v in present):
        return calendar_type(present)
    if any(isinstance(v, float) for v in present):
        return SQL_DOUBLE
    if present and all(-2**31 <= v < 2**31 for v in present):
        return SQL_INTEGER
    return SQL_NUMERIC if present else SQL_VARCHAR


def declared_type(declaration):
    """The SQL type code of a declared column type, and its size and decimal digits; None for
    a declaration this server does not know (an expression has none)."""
    m = re.fullmatch(r"\s*([A-Za-z][A-Za-z ]*?)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*",
                     declaration or "")
    if not m:
        return None, 0, 0
    code = DECLARED_TYPES.get(" ".join(m.group(1).upper().split()))
    return code, int(m.group(2) or 0), int(m.group(3) or 0)


def column_type(declaration, values, code_page):
    """The type a result column is sent as: its declared type when every value has it, else
    what the values are."""
    code, _, _ = declared_type(declaration)
    if code is not None:
        try:
            for v in values:
                payload(v, code, code_page)
            return code
        except (ValueError, OverflowError, struct.error):
            pass
    return type_of_values(values)


def result_set(names, declarations, rows, code_page):
    """The binary result set of the rows: header, column descriptions, then the values row by
    row, each a 16-bit null flag and its payload."""
    if len(rows) > MAX_ROWS:
        raise RequestError(ERROR_RESULT_TOO_LARGE, "The result has too many rows to be sent.",
                           "%d rows; at most %d can be sent" % (len(rows), MAX_ROWS))
    columns = list(zip(*rows)) if rows else [()] * len(names)
    types = [column_type(d, values, code_page) for d, values in zip(declarations, columns)]
    out = bytearray(struct.pack(">HHHH", 1, 0, len(rows), len(names)))
    for name, declaration, code in zip(names, declarations, types):
        _, size, digits = declared_type(declaration)
        out += string_bytes(to_stored(name, code_page))
        out += struct.pack(">hIII", code, size, digits, 1)
    for row in rows:
        for value, code in zip(row, types):
            out += value_bytes(value, code, code_page)
    return bytes(out)


# ---------------------------------------------------------------------------------------------
# The service


@dataclasses.dataclass
class Reply:
    kind: str  # "binary", "list" or "error"
    data: bytes

    @property
    def content_type(self):
        return CONTENT_TYPES[self.kind]


class DataService:
    """Answers data requests for the accounts and data sources of a configuration."""

    def __init__(self, accounts, sources, code_page="cp1252", query_seconds=QUERY_SECONDS):
        codecs.lookup(code_page)  # an unknown code page fails here, not in the first reply
        self.accounts = dict(accounts)  # user name -> password
        self.sources = dict(sources)  # data source name -> SQLite file
        self.code_page = code_page
        self.query_seconds = query_seconds
        self.requests = []  # every request read, for tests and logs (never the password)

    @classmethod
    def from_config(cls, path):
        """[accounts] user = password; [sources] name = SQLite file (relative to the
        configuration's folder); [server] code_page = a Python codec name, query_seconds = how
        long a statement may run."""
        config = configparser.ConfigParser(interpolation=None)
        config.optionxform = str
        if not config.read(path, encoding="utf-8"):
            raise OSError("cannot read %s" % path)
        folder = os.path.dirname(os.path.abspath(path))
        accounts = dict(config.items("accounts")) if config.has_section("accounts") else {}
        sources = {}
        if config.has_section("sources"):
            for name, file in config.items("sources"):
                sources[name] = os.path.join(folder, file)
        code_page = config.get("server", "code_page", fallback="cp1252")
        query_seconds = config.getfloat("server", "query_seconds", fallback=QUERY_SECONDS)
        return cls(accounts, sources, code_page, query_seconds)

    def handle(self, body):
        """The reply to an encoded request body."""
        try:
            request = parse_request_text(decode_body(body))
            self.requests.append((request.kind, self.text(request.user)))
            return self.answer(request)
        except RequestError as e:
            return self.error(e.number, e.message, e.detail)
        except sqlite3.Error as e:
            return self.error(ERROR_STATEMENT_FAILED, "The data source cannot be read.", str(e))

    def error(self, number, message, detail=""):
        return Reply("error", error_document(number, message, detail, "Data server",
                                             code_page=self.code_page))

    def text(self, data):
        return from_stored(data, self.code_page)

    def stored(self, text):
        return to_stored(text, self.code_page)

    def accepts(self, request):
        user, password = self.text(request.user), self.text(request.password)
        known = self.accounts.get(user)
        return bool(user) and known is not None and hmac.compare_digest(
            known.encode("utf-8"), password.encode("utf-8"))

    def answer(self, request):
        if request.kind == "login":
            return Reply("binary", login_reply(self.accepts(request)))
        if not self.accepts(request):
            raise RequestError(ERROR_ACCESS_DENIED, "The user name or password is not accepted.")
        keyword = KEYWORD_OF[request.kind]
        if request.kind == "sources":
            return self.list(keyword, [self.listable(name) for name in self.sources])
        if request.kind == "objects":
            lines = []
            for source in self.sources:
                tables = self.tables(source)
                if tables:
                    lines.append(self.listable(source) + b"\t" + b"\t".join(tables))
            return self.list(keyword, lines)
        source = self.text(request.parameters[0])
        if request.kind == "tables":
            return self.list(keyword, self.tables(source))
        if request.kind == "columns":
            return self.list(keyword, self.columns(source, self.text(request.parameters[1])))
        return Reply("binary", self.query(source, self.text(request.parameters[1])))

    def list(self, keyword, lines):
        return Reply("list", b"\n".join([keyword.encode("ascii")] + [l for l in lines if l]) + b"\n")

    def listable(self, name):
        """A name in stored bytes, or nothing when TAB or line ends in it would break its line."""
        data = self.stored(name)
        return b"" if re.search(rb"[\t\r\n]", data) else data

    def connect(self, source):
        path = self.sources.get(source)
        if path is None or not os.path.exists(path):
            raise RequestError(ERROR_UNKNOWN_SOURCE, "The data source is not known.", source)
        return contextlib.closing(sqlite3.connect("file:%s?mode=ro" % path, uri=True))

    def table_names(self, source):
        with self.connect(source) as db:
            return [name for (name,) in db.execute(
                "SELECT name FROM sqlite_schema WHERE type IN ('table', 'view')"
                " AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY rowid")]

    def tables(self, source):
        return [self.listable(name) for name in self.table_names(source)]

    def columns(self, source, table):
        if table not in self.table_names(source):
            raise RequestError(ERROR_UNKNOWN_TABLE, "The table is not known.", table)
        with self.connect(source) as db:
            info = db.execute("SELECT name, type, \"notnull\" FROM pragma_table_info(?)", (table,)).fetchall()
        lines = []
        for name, declaration, not_null in info:
            code, size, digits = declared_type(declaration)
            fields = [self.listable(name), b"%d" % (SQL_VARCHAR if code is None else code),
                      self.listable(declaration), b"%d" % size, b"%d" % digits, b"%d" % (0 if not_null else 1)]
            if fields[0]:
                lines.append(b"\t".join(fields))
        return lines

    def query(self, source, statement):
        with self.connect(source) as db:
            declarations = self.result_declarations(db, statement)
            deadline = time.monotonic() + self.query_seconds
            db.set_progress_handler(lambda: 1 if time.monotonic() > deadline else 0, 10000)
            db.set_authorizer(reading_only)
            try:
                cursor = db.execute(statement)
                names = [d[0] for d in cursor.description or ()]
                rows = cursor.fetchmany(MAX_ROWS + 1)
            except sqlite3.DatabaseError as e:
                if time.monotonic() > deadline:
                    raise RequestError(ERROR_STATEMENT_FAILED, "The statement took too long.", statement)
                raise RequestError(ERROR_STATEMENT_FAILED, "The statement failed.", str(e))
        return result_set(names, declarations, rows, self.code_page)

    @staticmethod
    def result_declarations(db, statement):
        """The declared types of the result columns. A temporary view of the statement both
        proves it to be one SELECT and carries the types of the table columns it selects."""
        try:
            db.execute("CREATE TEMP VIEW mapdesk_query AS " + statement)
        except (sqlite3.Error, sqlite3.Warning) as e:
            raise RequestError(ERROR_STATEMENT_REFUSED, "Only a single SELECT statement can be run.", str(e))
        try:
            return [row[2] for row in db.execute("PRAGMA temp.table_info(mapdesk_query)")]
        except sqlite3.Error as e:
            raise RequestError(ERROR_STATEMENT_FAILED, "The statement failed.", str(e))
        finally:
            db.execute("DROP VIEW temp.mapdesk_query")


def reading_only(action, *_):
    """The authorizer of statements from requests: they may read and compute, nothing else."""
    allowed = (sqlite3.SQLITE_SELECT, sqlite3.SQLITE_READ, sqlite3.SQLITE_FUNCTION, sqlite3.SQLITE_RECURSIVE)
    return sqlite3.SQLITE_OK if action in allowed else sqlite3.SQLITE_DENY


# ---------------------------------------------------------------------------------------------
# Test entries


def decode_lines(lines):
    for line in lines:
        line = line.strip()  # an empty line is an empty body
        try:
            text = decode_body(bytes.fromhex(line))
            request = parse_request_text(text)
            result = {"ok": True, "text": text.hex(), "kind": request.kind,
                      "version": request.version.hex(), "user": request.user.hex(),
                      "password": request.password.hex(),
                      "parameters": [p.hex() for p in request.parameters]}
        except RequestError as e:
            try:
                text = decode_body(bytes.fromhex(line)).hex()
            except RequestError:
                text = None
            result = {"ok": False, "text": text, "error": e.message, "detail": e.detail}
        print(json.dumps(result), flush=True)


def main(argv):
    if len(argv) == 2 and argv[1] == "decode":
        decode_lines(sys.stdin)
        return 0
    if len(argv) == 5 and argv[1] == "reply":
        service = DataService.from_config(argv[2])
        with open(argv[3], "rb") as f:
            reply = service.handle(f.read())
        with open(argv[4], "wb") as f:
            f.write(reply.data)
        print(reply.kind)
        return 0
    print(__doc__.split("As a program", 1)[1], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
