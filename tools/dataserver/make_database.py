#!/usr/bin/python3
"""Makes the reference data server's SQLite database from the sample data that the sample map
is drawn from (res/sample), keyed as the sample map's layers link to it:

  countries  name, iso_n3, area_km2, neighbours
  borders    name ("left / right", as the map names its border lines), left, right
  cities     name, country, longitude, latitude, population, capital

    make_database.py SAMPLE_FOLDER OUT.sqlite [CONFIG.ini]

With CONFIG the server's configuration for it is written too: the database as data source
"sample" and one demonstration account (user demo, password demo) for trying the program by
hand; tests write configurations of their own.
"""

import csv
import json
import os
import sqlite3
import sys
import tempfile

SCHEMA = """
CREATE TABLE countries (
    name VARCHAR(60) NOT NULL PRIMARY KEY,
    iso_n3 CHAR(3),
    area_km2 INTEGER,
    neighbours SMALLINT
);
CREATE TABLE borders (
    name VARCHAR(130) NOT NULL,
    "left" VARCHAR(60) NOT NULL,
    "right" VARCHAR(60) NOT NULL
);
CREATE TABLE cities (
    name VARCHAR(60) NOT NULL,
    country CHAR(2) NOT NULL,
    longitude DOUBLE NOT NULL,
    latitude DOUBLE NOT NULL,
    population INTEGER,
    capital SMALLINT NOT NULL
);
"""

CONFIG = """# The reference data server's configuration (written by make_database.py).
[server]
code_page = cp1252

[sources]
sample = {database}

[accounts]
demo = demo
"""


def read_features(path):
    with open(path, encoding="utf-8") as f:
        return [feature["properties"] for feature in json.load(f)["features"]]


def read_rows(folder):
    countries = [(p["name"], p["iso_n3"], int(p["area_km2"]), int(p["neighbours"]))
                 for p in read_features(os.path.join(folder, "countries.geojson"))]
    borders = [(p["left"] + " / " + p["right"], p["left"], p["right"])
               for p in read_features(os.path.join(folder, "borders.geojson"))]
    with open(os.path.join(folder, "cities.csv"), encoding="utf-8", newline="") as f:
        cities = [(r["name"], r["country"], float(r["longitude"]), float(r["latitude"]),
                   int(r["population"]), int(r["capital"])) for r in csv.DictReader(f)]
    return countries, borders, cities


def write_database(path, countries, borders, cities):
    """Writes into a temporary file beside the target and renames it, so that a failed run
    never leaves half a database behind."""
    folder = os.path.dirname(os.path.abspath(path))
    fd, temporary = tempfile.mkstemp(prefix=".sample-", suffix=".sqlite", dir=folder)
    os.close(fd)
    try:
        db = sqlite3.connect(temporary)
        try:
            db.executescript(SCHEMA)
            db.executemany("INSERT INTO countries VALUES (?, ?, ?, ?)", countries)
            db.executemany("INSERT INTO borders VALUES (?, ?, ?)", borders)
            db.executemany("INSERT INTO cities VALUES (?, ?, ?, ?, ?, ?)", cities)
            db.commit()
        finally:
            db.close()
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    folder, out = argv[1], argv[2]
    try:
        countries, borders, cities = read_rows(folder)
    except (OSError, KeyError, ValueError) as e:
        print("make_database: the sample data cannot be read: %s" % e, file=sys.stderr)
        return 1
    write_database(out, countries, borders, cities)
    if len(argv) == 4:
        database = os.path.relpath(os.path.abspath(out), os.path.dirname(os.path.abspath(argv[3])))
        with open(argv[3], "w", encoding="utf-8") as f:
            f.write(CONFIG.format(database=database))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
