"""The point and link pages of the reference data server: an HTML page that names what was asked,
so that a test reads back what the client sent.

/point and /link (and any path below them) answer GET and POST. The page shows the method, the
path, the raw query and body as they arrived, and each parameter of the query (GET) or of the
body (POST) with its value decoded, in a table. A body is the parameter text percent-encoded
once more as a whole, as the client sends request bodies; it is decoded once before it is
taken apart.

    <tr class="parameter"><td class="name">lat</td><td class="value">50.1</td></tr>

Names and values are decoded from percent-encoding as UTF-8 (bytes that are no UTF-8 as U+FFFD)
and written HTML-escaped.
"""

import html
import urllib.parse

import replies

PAGE_PATHS = ("/point", "/link")


def is_page(path):
    return any(path == p or path.startswith(p + "/") for p in PAGE_PATHS)


def handle_get(request):
    if not is_page(request.path):
        return None
    return page(request, "GET", request.query)


def handle_post(request):
    if not is_page(request.path):
        return None
    text = urllib.parse.unquote_to_bytes(request.body.replace(b"+", b" "))
    return page(request, "POST", text.decode("latin-1"))


def page(request, method, encoded):
    kind = "Point" if request.path.startswith("/point") else "Link"
    parameters = urllib.parse.parse_qsl(encoded, keep_blank_values=True, encoding="utf-8", errors="replace")
    rows = "".join(
        f'<tr class="parameter"><td class="name">{html.escape(name)}</td>'
        f'<td class="value">{html.escape(value)}</td></tr>\n'
        for name, value in parameters)
    text = (
        f"<html><head><title>{kind} request</title></head><body>\n"
        f"<h1>{kind} request</h1>\n"
        f'<p>Method: <span class="method">{method}</span></p>\n'
        f'<p>Path: <span class="path">{html.escape(request.path)}</span></p>\n'
        f'<p>Query: <span class="query">{html.escape(request.query)}</span></p>\n'
        f'<p>Body: <span class="body">{html.escape(request.body.decode("latin-1"))}</span></p>\n'
        f"<table>\n{rows}</table>\n</body></html>\n")
    return replies.Reply(200, "text/html; charset=utf-8", text.encode("utf-8"))
