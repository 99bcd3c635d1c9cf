"""Which map objects a selection shape meets, by shapely: the oracle of the view's selection.

Reads from standard input a first line with the shape's WKT, then one line per object:
its number, a TAB and its WKT (areas as MULTIPOLYGON of their rings, lines as
MULTILINESTRING). Prints the numbers of the objects the shape intersects, one a line."""
import sys

from shapely import wkt
from shapely.geometry import MultiPolygon
from shapely.prepared import prep


def meets(shape, geometry):
    if isinstance(geometry, MultiPolygon):
        # Each ring filled on its own: the area's parts, whatever their orientation.
        return any(meets(shape, part) for part in geometry.geoms)
    try:
        return shape.intersects(geometry)
    except Exception:
        return shape.intersects(geometry.buffer(0))


def main():
    lines = sys.stdin.read().splitlines()
    shape = prep(wkt.loads(lines[0]))
    for line in lines[1:]:
        number, text = line.split("\t", 1)
        if meets(shape, wkt.loads(text)):
            print(number)


main()
