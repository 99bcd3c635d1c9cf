#!/usr/bin/env python3
"""Builds the coordinate-system source tables (ellipsoids.tsv, datums.tsv, systems.tsv) from
the EPSG and ESRI data in PROJ's database.

    python3 res/coordsys/make_tables.py [/usr/share/proj/proj.db]

Only systems whose method maps onto one of our projection families are kept; the others are
counted and listed on standard error. The tables are committed; mkdict turns them into the
binary dictionaries and the list file at build time.
"""

import math
import os
import re
import sqlite3
import sys
import unicodedata
from collections import OrderedDict, defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))

# EPSG unit of measure -> our unit name and its factor (metres or degrees per unit).
LINEAR_UNITS = {
    '9001': ('METER', 1.0),
    '9002': ('FOOT', 0.3048),
    '9003': ('USFOOT', 1200.0 / 3937.0),
    '9036': ('KILOMETER', 1000.0),
    '9097': ('CHAIN', 20.1168),
    '9098': ('LINK', 0.201168),
    '9031': ('GERMANMETER', 1.0000135965),
    '9005': ('CLARKEFOOT', 0.3047972654),
    '9037': ('CLARKEYARD', 0.9143917962),
    '9039': ('CLARKELINK', 0.201166195164),
    '9041': ('SEARSFOOT', 0.30479947153867626),
    '9040': ('SEARSYARD', 0.91439841461602867),
    '9042': ('SEARSCHAIN', 20.116765121552632),
    '9301': ('SEARSCHAINT', 20.116756),
    '9084': ('INDIANYARD', 0.91439853074444079),
    '9085': ('INDIANYD37', 0.91439523),
    '9094': ('GOLDCSTFOOT', 0.30479971018150881),
}
ANGULAR_UNITS = {'9102': 'DEGREE', '9122': 'DEGREE', '9105': 'GRAD', '9106': 'GRAD', '9101': 'RADIAN'}

# Prime meridians are added to every longitude parameter so that the systems take Greenwich
# longitudes.
LONGITUDE_PARAMS = {'8802', '8812', '8822', '8833'}

MAX_SECTION_BYTES = 30000  # the picker reads at most 32767 bytes of one group


def ascii_text(text):
    """Texts of the dictionaries and the list file are plain ASCII."""
    text = text.replace('\u00b0', ' deg').replace('\u2019', "'").replace('\u2013', '-').replace('\u2014', '-')
    text = unicodedata.normalize('NFKD', text)
    text = ''.join(c for c in text if not unicodedata.combining(c))
    return text.encode('ascii', 'replace').decode('ascii').replace('?', '')


def number(value):
    """Shortest text that reads back as the same double."""
    if value == 0:
        return '0'
    text = repr(float(value))
    return text[:-2] if text.endswith('.0') else text


def code_text_row(cursor, values):
    """Rows as dicts, with every code column as text (the database mixes integers and texts)."""
    row = {}
    for (name, *_), value in zip(cursor.description, values):
        row[name] = str(value) if name.endswith('code') and value is not None else value
    return row


class Database:
    def __init__(self, path):
        self.db = sqlite3.connect(path)
        self.db.row_factory = code_text_row
        self.units = {(r['auth_name'], str(r['code'])): r for r in self.db.execute('select * from unit_of_measure')}

    def query(self, sql, *args):
        return self.db.execute(sql, args).fetchall()

    def metadata(self, key):
        row = self.query('select value from metadata where key = ?', key)
        return row[0]['value'] if row else ''

    # --- values in units -------------------------------------------------------------
    def degrees(self, value, uom):
        auth, code = uom = (uom[0], str(uom[1]))
        if auth == 'EPSG' and code in ('9102', '9122'):
            return value
        if auth == 'EPSG' and code in ('9105', '9106'):
            return value * 0.9
        if auth == 'EPSG' and code == '9110':
            return sexagesimal(value)
        if auth == 'EPSG' and code == '9111':
            return sexagesimal(value, seconds=False)
        factor = self.units[uom]['conv_factor']
        if factor is None:
            raise ValueError('angle unit %s:%s' % uom)
        return value * factor * 180.0 / math.pi

    def metres(self, value, uom):
        uom = (uom[0], str(uom[1]))
        factor = self.units[uom]['conv_factor']
        if factor is None:
            raise ValueError('length unit %s:%s' % uom)
        if uom == ('EPSG', '9003'):
            factor = 1200.0 / 3937.0
        return value * factor

    def scale(self, value, uom):
        uom = (uom[0], str(uom[1]))
        factor = self.units[uom]['conv_factor']
        return value * (factor if factor is not None else 1.0)


def sexagesimal(value, seconds=True):
    """DDD.MMSSsss (or DDD.MMmm) to degrees, read from its decimal text."""
    sign = -1.0 if value < 0 else 1.0
    text = '%.10f' % abs(value)
    whole, fraction = text.split('.')
    fraction = (fraction + '0000000000')[:10]
    minutes = int(fraction[:2])
    if seconds:
        secs = float(fraction[2:4] + '.' + fraction[4:])
        return sign * (int(whole) + minutes / 60.0 + secs / 3600.0)
    return sign * (int(whole) + float(fraction[:2] + '.' + fraction[2:]) / 60.0)


# --- ellipsoids and datums -------------------------------------------------------------------

def ellipsoid_axes(db, row):
    a = db.metres(row['semi_major_axis'], (row['uom_auth_name'], row['uom_code']))
    if row['semi_minor_axis'] is not None:
        b = db.metres(row['semi_minor_axis'], (row['uom_auth_name'], row['uom_code']))
    elif row['inv_flattening']:
        b = a * (1.0 - 1.0 / row['inv_flattening'])
    else:
        b = a
    return a, b


def load_ellipsoids(db):
    ellipsoids = {}
    for row in db.query("select e.* from ellipsoid e join celestial_body c on c.auth_name = e.celestial_body_auth_name "
                        "and c.code = e.celestial_body_code where c.name = 'Earth' and e.auth_name in ('EPSG', 'ESRI')"):
        a, b = ellipsoid_axes(db, row)
        ellipsoids[(row['auth_name'], row['code'])] = {'a': a, 'b': b, 'name': row['name'],
                                                       'deprecated': row['deprecated']}
    return ellipsoids


HELMERT_METHODS = {'9603': 'translation', '1031': 'translation', '9606': 'position', '1033': 'position',
                   '9607': 'frame', '1032': 'frame'}


def best_helmert(db):
    """The most accurate non-deprecated Helmert transformation to WGS 84 of each datum."""
    shifts = {}
    rows = db.query(
        "select h.*, g.datum_auth_name, g.datum_code from helmert_transformation_table h "
        "join geodetic_crs g on g.auth_name = h.source_crs_auth_name and g.code = h.source_crs_code "
        "where h.target_crs_auth_name = 'EPSG' and h.target_crs_code = '4326' and h.deprecated = 0 "
        "and h.auth_name = 'EPSG' and h.method_auth_name = 'EPSG' "
        "order by (h.accuracy is null), h.accuracy, cast(h.code as integer)")
    for h in rows:
        kind = HELMERT_METHODS.get(h['method_code'])
        datum = (h['datum_auth_name'], h['datum_code'])
        if kind is None or datum in shifts:
            continue
        t_uom = (h['translation_uom_auth_name'], h['translation_uom_code'])
        t = [db.metres(h[k], t_uom) for k in ('tx', 'ty', 'tz')]
        r = [0.0, 0.0, 0.0]
        ds = 0.0
        if kind != 'translation':
            r_uom = (h['rotation_uom_auth_name'], h['rotation_uom_code'])
            r = [db.degrees(h[k], r_uom) * 3600.0 for k in ('rx', 'ry', 'rz')]
            if kind == 'frame':
                r = [-x for x in r]  # stored in the position-vector convention
            s_uom = (h['scale_difference_uom_auth_name'], h['scale_difference_uom_code'])
            ds = db.scale(h['scale_difference'], s_uom) * 1e6
        shifts[datum] = t + r + [ds, h['code']]
    return shifts


def load_datums(db, ellipsoids):
    datums = {}
    shifts = best_helmert(db)
    for row in db.query("select d.*, p.longitude as pm_longitude, p.uom_auth_name as pm_uom_auth, "
                        "p.uom_code as pm_uom_code from geodetic_datum d join prime_meridian p "
                        "on p.auth_name = d.prime_meridian_auth_name and p.code = d.prime_meridian_code "
                        "where d.auth_name in ('EPSG', 'ESRI')"):
        ellipsoid = (row['ellipsoid_auth_name'], row['ellipsoid_code'])
        if ellipsoid not in ellipsoids:
            continue
        pm = db.degrees(row['pm_longitude'], (row['pm_uom_auth'], row['pm_uom_code']))
        shift = shifts.get((row['auth_name'], row['code']), [0.0] * 7 + [''])
        datums[(row['auth_name'], row['code'])] = {
            'ellipsoid': ellipsoid, 'name': row['name'], 'pm': pm, 'shift': shift,
            'deprecated': row['deprecated']}
    return datums


# --- areas of use and groups ----------------------------------------------------------------

def load_areas(db):
    """Largest extent of each CRS: (west, south, east, north, extent name)."""
    areas = {}
    for row in db.query("select u.object_auth_name, u.object_code, e.name, e.west_lon, e.south_lat, e.east_lon, "
                        "e.north_lat from usage u join extent e on e.auth_name = u.extent_auth_name "
                        "and e.code = u.extent_code where u.object_table_name in ('projected_crs', 'geodetic_crs')"):
        if row['west_lon'] is None:
            continue
        west, east = row['west_lon'], row['east_lon']
        width = east - west if east >= west else east + 360.0 - west
        size = width * (row['north_lat'] - row['south_lat'])
        key = (row['object_auth_name'], row['object_code'])
        if key not in areas or size > areas[key][5]:
            areas[key] = (west, row['south_lat'], east, row['north_lat'], row['name'], size)
    return areas


# Farthest the area of use of an ellipsoidal azimuthal equidistant system may reach from its
# centre, degrees. The family measures along normal sections from the centre (EPSG's modified
# form), where ESRI's definitions and PROJ follow geodesics: off the poles the two part by 2 mm
# half a degree from the centre, 2 cm at one degree and half a metre at three; from a pole both
# run along the meridians.
AZEQD_ELLIPSOID_REACH = 0.5
AZEQD_POLAR_REACH = 12.0


def area_reach(area, lon0, lat0):
    """Largest angular distance (degrees) from the centre to the edge of an area of use."""
    west, south, east, north = area[:4]
    if east < west:
        east += 360.0
    reach = 0.0
    for i in range(21):
        for lat in (south, north, south + (north - south) * i / 20.0):
            for lon in (west, east, west + (east - west) * i / 20.0):
                p0, p1, dl = math.radians(lat0), math.radians(lat), math.radians(lon - lon0)
                c = math.sin(p0) * math.sin(p1) + math.cos(p0) * math.cos(p1) * math.cos(dl)
                reach = max(reach, math.degrees(math.acos(max(-1.0, min(1.0, c)))))
    return reach


def region_of(extent_name):
    return ascii_text(extent_name.split(' - ')[0]).strip() or 'Other'


# --- projected systems ------------------------------------------------------------------------

class Unsupported(Exception):
    pass


def conversion_params(db, conv):
    params = {}
    for i in range(1, 8):
        code = conv['param%d_code' % i]
        if code is None:
            continue
        params[code] = (conv['param%d_value' % i], (conv['param%d_uom_auth_name' % i], conv['param%d_uom_code' % i]))
    return params


def mercator_standard_parallel(k0, es):
    """Latitude at which the ellipsoidal Mercator has scale k0 (variant A -> variant B)."""
    if k0 > 1.0:
        raise Unsupported('Mercator scale above 1')
    s2 = (1.0 - k0 * k0) / (1.0 - es * k0 * k0)
    return math.degrees(math.asin(math.sqrt(s2)))


def polar_scale_from_parallel(lat_c, a, b):
    """k0 of the polar stereographic whose standard parallel is lat_c (variant B -> variant A)."""
    es = 1.0 - (b / a) ** 2
    e = math.sqrt(es)
    phi = abs(math.radians(lat_c))
    if e == 0.0:
        return (1.0 + math.sin(phi)) / 2.0
    s = math.sin(phi)
    m_c = math.cos(phi) / math.sqrt(1.0 - es * s * s)
    t_c = math.tan(math.pi / 4 - phi / 2) / ((1 - e * s) / (1 + e * s)) ** (e / 2)
    return m_c * math.sqrt((1 + e) ** (1 + e) * (1 - e) ** (1 - e)) / (2 * t_c)


def hotine_centre_offset(latc, alpha, k0, a, b):
    """Grid position of the projection centre from the natural origin (Hotine variant B to A),
    in closed form: u_c = (A/B) atan2(sqrt(D^2 - 1), cos alpha) sign(latc), v_c = 0, turned
    to the azimuth. (The centre is a singular point of the forward formulas at an azimuth of
    90 degrees, where the cosine in their arctangent vanishes.)"""
    es = 1.0 - (b / a) ** 2
    phi, azimuth = math.radians(latc), math.radians(alpha)
    s, c = math.sin(phi), math.cos(phi)
    big_b = math.sqrt(1.0 + es * c ** 4 / (1.0 - es))
    big_a = a * big_b * k0 * math.sqrt(1.0 - es) / (1.0 - es * s * s)
    d = big_b * math.sqrt(1.0 - es) / (c * math.sqrt(1.0 - es * s * s))
    uc = big_a / big_b * math.atan2(math.sqrt(max(d * d - 1.0, 0.0)), math.cos(azimuth)) * math.copysign(1.0, phi)
    # To the nanometre: cos(pi / 2) is 6e-17, not 0.
    return round(uc * math.sin(azimuth), 9), round(uc * math.cos(azimuth), 9)


def describe_projected(db, crs, conv, ellipsoid, pm, to_unit):
    """(projection key, parameters, lon0, lat0, FE, FN, k0, ellipsoid override) of a conversion."""
    method = conv['method_code']
    p = conversion_params(db, conv)

    def angle(code, default=None):
        if code not in p:
            if default is None:
                raise Unsupported('missing parameter %s' % code)
            return default
        value = db.degrees(p[code][0], p[code][1])
        return value + pm if code in LONGITUDE_PARAMS else value

    def length(code):
        if code not in p:
            return 0.0
        return db.metres(p[code][0], p[code][1]) / to_unit

    def factor(code, default=1.0):
        return db.scale(p[code][0], p[code][1]) if code in p else default

    a, b = ellipsoid['a'], ellipsoid['b']
    fe, fn = length('8806'), length('8807')
    if method == '9807':
        return 'TM', [angle('8802')], angle('8802'), angle('8801'), fe, fn, factor('8805'), None
    if method == '9806':
        return 'CASSINI', [angle('8802')], angle('8802'), angle('8801'), fe, fn, 1.0, None
    if method == '9801':
        return 'LCC1', [], angle('8802'), angle('8801'), fe, fn, factor('8805'), None
    if method in ('9802', '9822'):
        key = 'LCC2' if method == '9802' else 'ALBERS'
        return (key, [angle('8823'), angle('8824')], angle('8822'), angle('8821'), length('8826'),
                length('8827'), 1.0, None)
    if method == '9804':
        if abs(angle('8801', 0.0)) > 1e-12:
            raise Unsupported('Mercator A off the equator')
        phis = mercator_standard_parallel(factor('8805'), 1.0 - (b / a) ** 2)
        return 'MERCATOR', [angle('8802'), phis], 0.0, 0.0, fe, fn, 1.0, None
    if method == '9805':
        return 'MERCATOR', [angle('8802'), angle('8823')], 0.0, 0.0, fe, fn, 1.0, None
    if method == '1024':
        # Spherical formulas on the semi-major axis: a sphere of that radius.
        return 'MERCATOR', [angle('8802'), 0.0], 0.0, 0.0, fe, fn, 1.0, ('sphere', a)
    if method == '9810':
        lat0 = angle('8801')
        if abs(abs(lat0) - 90.0) > 1e-12:
            raise Unsupported('polar stereographic off the pole')
        return 'STEREO', [0.0, 0.0], angle('8802'), lat0, fe, fn, factor('8805'), None
    if method == '9829':
        lat_c = angle('8832')
        return ('STEREO', [0.0, 0.0], angle('8833'), math.copysign(90.0, lat_c), length('8806'), length('8807'),
                polar_scale_from_parallel(lat_c, a, b), None)
    if method == '9830':
        # The false origin lies where the standard parallel crosses the central meridian, a m_c
        # from the pole (towards the pole in the north, away from it in the south).
        lat_c = angle('8832')
        phi = math.radians(lat_c)
        rho_c = a * math.cos(phi) / math.sqrt(1.0 - (1.0 - (b / a) ** 2) * math.sin(phi) ** 2) / to_unit
        return ('STEREO', [0.0, 0.0], angle('8833'), math.copysign(90.0, lat_c), length('8826'),
                length('8827') + math.copysign(rho_c, lat_c), polar_scale_from_parallel(lat_c, a, b), None)
    if method == '9820':
        return 'LAEA', [0.0, 0.0], angle('8802'), angle('8801'), fe, fn, 1.0, None
    if method == '1027':
        return 'LAEA', [0.0, 0.0], angle('8802'), angle('8801'), fe, fn, 1.0, ('sphere', a)
    if method in ('9812', '9815'):
        lonc, latc, alpha = angle('8812'), angle('8811'), angle('8813')
        if abs(angle('8814') - alpha) > 1e-9:
            raise Unsupported('oblique Mercator with a rectification angle other than the azimuth')
        k0 = factor('8815')
        if method == '9815':
            xc, yc = hotine_centre_offset(latc, alpha, k0, a, b)
            fe = length('8816') - xc / to_unit
            fn = length('8817') - yc / to_unit
        return 'HOM-AZ', [lonc, latc, alpha], lonc, latc, fe, fn, k0, None
    if method == '9818':
        return 'POLYCONIC', [angle('8802')], angle('8802'), angle('8801'), fe, fn, 1.0, None
    if method == '9811':
        return 'NZMG', [], angle('8802'), angle('8801'), fe, fn, 1.0, None
    if method == '9832':
        return 'AZEQD', [0.0, 0.0], angle('8802'), angle('8801'), fe, fn, 1.0, None
    if method == '1029':
        return 'EQUIRECT', [angle('8823')], angle('8802'), angle('8801', 0.0), fe, fn, 1.0, None
    raise Unsupported('method %s' % method)


# ESRI systems defined by a WKT text: projection name -> how to read its parameters.
ESRI_WKT = {
    'Miller_Cylindrical': lambda q: ('MILLER', [q('Central_Meridian')], 0.0, 0.0, 1.0),
    'Sinusoidal': lambda q: ('SINUSOIDAL', [q('Central_Meridian')], 0.0, 0.0, 1.0),
    'Van_der_Grinten_I': lambda q: ('VANDERGRINTEN', [], q('Central_Meridian'), 0.0, 1.0),
    'Robinson': lambda q: ('ROBINSON', [], q('Central_Meridian'), 0.0, 1.0),
    'Plate_Carree': lambda q: ('EQUIRECT', [0.0], q('Central_Meridian'), 0.0, 1.0),
    'Azimuthal_Equidistant': lambda q: ('AZEQD', [0.0, 0.0], q('Central_Meridian'), q('Latitude_Of_Origin'), 1.0),
    'Equidistant_Conic': lambda q: ('EQDC', [q('Standard_Parallel_1'), q('Standard_Parallel_2')],
                                    q('Central_Meridian'), q('Latitude_Of_Origin'), 1.0),
    'Lambert_Azimuthal_Equal_Area': lambda q: ('LAEA', [0.0, 0.0], q('Central_Meridian'),
                                               q('Latitude_Of_Origin'), 1.0),
    'Orthographic': lambda q: ('ORTHOGRAPHIC', [], q('Longitude_Of_Center'), q('Latitude_Of_Center'), 1.0),
    'Gnomonic': lambda q: ('GNOMONIC', [], q('Longitude_Of_Center'), q('Latitude_Of_Center'), 1.0),
}
# Projections that PROJ, and the GIS programs built on it, put on the authalic sphere of an
# ESRI system's ellipsoid, as ESRI defines them.
ESRI_AUTHALIC_SPHERE = {'MILLER', 'VANDERGRINTEN'}


def same_axes(ellipsoid, a, inverse_flattening):
    b = a * (1.0 - 1.0 / inverse_flattening) if inverse_flattening else a
    return abs(ellipsoid['a'] - a) < 1e-3 and abs(ellipsoid['b'] - b) < 1e-3


def esri_datum(db, datums, ellipsoids, text):
    """The datum of an ESRI WKT text: ('sphere', radius), or the EPSG datum it is an alias of (else
    the ESRI datum of that name) on the same ellipsoid, non-deprecated first."""
    match = re.search(r'DATUM\["([^"]+)",SPHEROID\["[^"]*",([0-9.eE+-]+),([0-9.eE+-]+)\]', text)
    if not match:
        raise Unsupported('ESRI datum')
    name, a, inverse_flattening = match.group(1), float(match.group(2)), float(match.group(3))
    if inverse_flattening == 0.0:
        return 'sphere', a
    candidates = [(r['auth_name'], r['code']) for r in db.query(
        "select auth_name, code from alias_name where table_name = 'geodetic_datum' and source = 'ESRI' "
        "and alt_name = ?", name)]
    candidates += [(r['auth_name'], r['code']) for r in db.query(
        "select auth_name, code from geodetic_datum where auth_name = 'ESRI' and name = ?", name)]
    usable = [k for k in candidates if k in datums and same_axes(ellipsoids[datums[k]['ellipsoid']], a,
                                                                  inverse_flattening)]
    if not usable:
        raise Unsupported('ESRI datum %s' % name)
    return min(usable, key=lambda k: (datums[k]['deprecated'], k[0] != 'EPSG', int(k[1])))


def authalic_radius(a, b):
    """Radius of the sphere with the ellipsoid's surface area."""
    es = 1.0 - (b / a) ** 2
    if es == 0.0:
        return a
    e = math.sqrt(es)
    return a * math.sqrt((1.0 + (1.0 - es) / (2.0 * e) * math.log((1.0 + e) / (1.0 - e))) / 2.0)


def esri_wkt_system(db, datums, ellipsoids, text):
    projection = re.search(r'PROJECTION\["([^"]+)"\]', text)
    unit = re.findall(r'UNIT\["([^"]+)",([0-9.eE+-]+)\]', text)
    if not projection or projection.group(1) not in ESRI_WKT:
        raise Unsupported('ESRI projection %s' % (projection.group(1) if projection else '?'))
    if not unit or unit[-1][0] != 'Meter':
        raise Unsupported('ESRI unit')
    if 'PRIMEM["Greenwich",0.0]' not in text:
        raise Unsupported('ESRI prime meridian')
    datum_key = esri_datum(db, datums, ellipsoids, text)
    values = {k: float(v) for k, v in re.findall(r'PARAMETER\["([^"]+)",([0-9.eE+-]+)\]', text)}

    def q(key):
        if key not in values:
            raise Unsupported('ESRI parameter %s' % key)
        return values[key]

    key, params, lon0, lat0, k0 = ESRI_WKT[projection.group(1)](q)
    return key, params, lon0, lat0, values.get('False_Easting', 0.0), values.get('False_Northing', 0.0), \
        values.get('Scale_Factor', k0), datum_key


def axis_unit(db, cs_auth, cs_code):
    axes = db.query("select * from axis where coordinate_system_auth_name = ? and coordinate_system_code = ? "
                    "order by coordinate_system_order", cs_auth, cs_code)
    directions = sorted(a['orientation'].lower() for a in axes[:2])
    return axes, directions


POLAR_AXIS = re.compile(r'(north|south) along ([0-9.]+)\u00b0([ew])$')


def polar_axes_east_north(axes, lon0, lat0):
    """Whether the axes of a system centred on a pole, named by meridians ("North along 90 deg E"),
    are PROJ's x east and y north there: from the north pole x runs south along lon0 + 90 and y
    south along lon0 + 180; from the south pole x runs north along lon0 + 90 and y along lon0."""
    if abs(abs(lat0) - 90.0) > 1e-12:
        return False
    sense = 'south' if lat0 > 0 else 'north'
    wanted = {'Easting': lon0 + 90.0, 'Northing': lon0 + (180.0 if lat0 > 0 else 0.0)}
    seen = set()
    for axis in axes[:2]:
        match = POLAR_AXIS.match(axis['orientation'].lower())
        if not match or match.group(1) != sense or axis['name'] not in wanted:
            return False
        meridian = float(match.group(2)) * (-1.0 if match.group(3) == 'w' else 1.0)
        if abs(math.remainder(meridian - wanted[axis['name']], 360.0)) > 1e-9:
            return False
        seen.add(axis['name'])
    return seen == set(wanted)


def make_key(auth, code):
    return '%s%s' % (auth, code)


def main():
    db_path = sys.argv[1] if len(sys.argv) > 1 else '/usr/share/proj/proj.db'
    db = Database(db_path)
    ellipsoids = load_ellipsoids(db)
    datums = load_datums(db, ellipsoids)
    areas = load_areas(db)
    skipped = defaultdict(int)
    systems = []
    used_datums = set()
    used_ellipsoids = set()
    spheres = {}  # radius -> ellipsoid key of a sphere

    def sphere_key(radius):
        """An EPSG sphere of that radius, one still in use first."""
        keys = [key for key, e in ellipsoids.items() if e['a'] == radius and e['b'] == radius and key[0] == 'EPSG']
        if not keys:
            raise Unsupported('no sphere of radius %r' % radius)
        return min(keys, key=lambda k: (ellipsoids[k]['deprecated'], int(k[1])))

    def authalic_sphere_key(ellipsoid_key):
        key = ('AUTH' + ellipsoid_key[0], ellipsoid_key[1])
        e = ellipsoids[ellipsoid_key]
        radius = authalic_radius(e['a'], e['b'])
        ellipsoids[key] = {'a': radius, 'b': radius, 'name': e['name'] + ' authalic sphere', 'deprecated': 0}
        return key

    def on_sphere(datum_key, ellipsoid_key):
        e = ellipsoids[datums[datum_key]['ellipsoid'] if datum_key else ellipsoid_key]
        return e['a'] == e['b']

    def add_system(auth, code, name, projection, params, lon0, lat0, fe, fn, k0, unit, datum_key, ellipsoid_key,
                   area_key, auxiliary):
        area = areas.get(area_key)
        if area is None:
            skipped['no area of use'] += 1
            return
        reach = AZEQD_POLAR_REACH if abs(lat0) == 90.0 else AZEQD_ELLIPSOID_REACH
        if projection == 'AZEQD' and not on_sphere(datum_key, ellipsoid_key) and area_reach(area, lon0, lat0) > reach:
            # Left out rather than kept centimetres to metres off.
            skipped['azimuthal equidistant on the ellipsoid beyond its reach'] += 1
            return
        if projection == 'MERCATOR' and (area[1] < -85.06 or area[3] > 85.06):
            # The poles have no Mercator image: keep the area within the usual square world.
            area = (area[0], max(area[1], -85.06), area[2], min(area[3], 85.06)) + area[4:]
        if datum_key:
            used_datums.add(datum_key)
            used_ellipsoids.add(datums[datum_key]['ellipsoid'])
        if ellipsoid_key:
            used_ellipsoids.add(ellipsoid_key)
        while params and params[-1] == 0.0:
            params = params[:-1]
        systems.append({
            'key': make_key(auth, code), 'projection': projection,
            'datum': make_key(*datum_key) if datum_key else '',
            'ellipsoid': make_key(*ellipsoid_key) if ellipsoid_key else '',
            'unit': unit, 'lon0': lon0, 'lat0': lat0, 'fe': fe, 'fn': fn, 'k0': k0, 'params': params,
            'area': area, 'name': ascii_text(name), 'auxiliary': ascii_text(auxiliary)[:23],
            'geographic': projection == 'GEO',
            'datum_name': ascii_text(datums[datum_key]['name'] if datum_key else ellipsoids[ellipsoid_key]['name'])})

    # Geographic systems.
    for g in db.query("select * from geodetic_crs where type = 'geographic 2D' and deprecated = 0 "
                      "and auth_name = 'EPSG'"):
        datum_key = (g['datum_auth_name'], g['datum_code'])
        if datum_key not in datums:
            skipped['geographic: datum not on Earth'] += 1
            continue
        axes, directions = axis_unit(db, g['coordinate_system_auth_name'], g['coordinate_system_code'])
        unit = ANGULAR_UNITS.get(axes[0]['uom_code']) if axes and axes[0]['uom_auth_name'] == 'EPSG' else None
        if unit is None or directions != ['east', 'north']:
            skipped['geographic: unit or axes'] += 1
            continue
        pm = datums[datum_key]['pm']
        add_system('EPSG', g['code'], g['name'], 'GEO', [], pm, 0.0, 0.0, 0.0, 1.0, unit, datum_key, None,
                   ('EPSG', g['code']), 'Geographic')

    # Projected systems with a conversion method.
    rows = db.query(
        "select p.*, c.method_auth_name, c.method_code, c.name as conversion_name, g.datum_auth_name, g.datum_code, "
        "g.deprecated as g_deprecated from projected_crs p join conversion_table c "
        "on c.auth_name = p.conversion_auth_name and c.code = p.conversion_code "
        "join geodetic_crs g on g.auth_name = p.geodetic_crs_auth_name and g.code = p.geodetic_crs_code "
        "where p.deprecated = 0 and p.auth_name in ('EPSG', 'ESRI') and g.type = 'geographic 2D'")
    conversions = {(r['auth_name'], r['code']): r for r in db.query('select * from conversion_table')}
    for r in rows:
        try:
            datum_key = (r['datum_auth_name'], r['datum_code'])
            if datum_key not in datums:
                raise Unsupported('datum not on Earth')
            if r['method_auth_name'] != 'EPSG':
                raise Unsupported('method %s:%s' % (r['method_auth_name'], r['method_code']))
            axes, directions = axis_unit(db, r['coordinate_system_auth_name'], r['coordinate_system_code'])
            if not axes or axes[0]['uom_auth_name'] != 'EPSG':
                raise Unsupported('axes not east and north')
            unit = LINEAR_UNITS.get(axes[0]['uom_code'])
            if unit is None:
                raise Unsupported('unit %s' % axes[0]['uom_code'])
            ellipsoid = ellipsoids[datums[datum_key]['ellipsoid']]
            conv = conversions[(r['conversion_auth_name'], r['conversion_code'])]
            pm = datums[datum_key]['pm']
            key, params, lon0, lat0, fe, fn, k0, override = describe_projected(db, r, conv, ellipsoid, pm, unit[1])
            if directions != ['east', 'north'] and not polar_axes_east_north(axes, lon0 - pm, lat0):
                raise Unsupported('axes not east and north')
            ellipsoid_key = None
            if override:
                datum_key, ellipsoid_key = None, sphere_key(override[1])
            add_system(r['auth_name'], r['code'], r['name'], key, params, lon0, lat0, fe, fn, k0, unit[0],
                       datum_key, ellipsoid_key, (r['auth_name'], r['code']), r['conversion_name'])
        except Unsupported as why:
            skipped[str(why)] += 1

    # ESRI systems defined only by a WKT text.
    for r in db.query("select * from projected_crs where auth_name = 'ESRI' and deprecated = 0 "
                      "and text_definition is not null"):
        try:
            key, params, lon0, lat0, fe, fn, k0, datum_key = esri_wkt_system(db, datums, ellipsoids,
                                                                            r['text_definition'])
            area_key = ('ESRI', r['code'])
            if area_key not in areas:
                # No area of its own: the world, as far as the projection reaches.
                areas[area_key] = areas[('EPSG', '3857' if key == 'MERCATOR' else '4326')]
            ellipsoid_key = None
            if datum_key[0] == 'sphere':
                datum_key, ellipsoid_key = None, sphere_key(datum_key[1])
            elif key in ESRI_AUTHALIC_SPHERE:
                datum_key, ellipsoid_key = None, authalic_sphere_key(datums[datum_key]['ellipsoid'])
            add_system('ESRI', r['code'], r['name'].replace('_', ' '), key, params, lon0, lat0, fe, fn, k0,
                       'METER', datum_key, ellipsoid_key, area_key, r['name'])
        except Unsupported as why:
            skipped[str(why)] += 1

    write_tables(db, ellipsoids, datums, systems, used_datums, used_ellipsoids)
    print('%d systems, %d datums, %d ellipsoids' % (len(systems), len(used_datums), len(used_ellipsoids)),
          file=sys.stderr)
    for why, count in sorted(skipped.items(), key=lambda kv: -kv[1]):
        print('  left out %5d: %s' % (count, why), file=sys.stderr)


def assign_groups(systems):
    """Groups by region; a region too large for one section splits by datum, then by count.
    Returns the systems in list order."""
    ordered = []
    by_region = OrderedDict()
    for s in sorted(systems, key=lambda s: (region_of(s['area'][4]), not s['geographic'], s['name'], s['key'])):
        by_region.setdefault(region_of(s['area'][4]), []).append(s)

    def size(items):
        return sum(len(s['key']) + len(list_text(s)) + 2 for s in items)

    for region, items in by_region.items():
        if size(items) <= MAX_SECTION_BYTES:
            for s in items:
                s['group'] = region
            ordered += items
            continue
        by_datum = OrderedDict()
        for s in items:
            by_datum.setdefault(s['datum_name'], []).append(s)
        for datum, part in by_datum.items():
            chunks = [[]]
            for s in part:
                if size(chunks[-1] + [s]) > MAX_SECTION_BYTES:
                    chunks.append([])
                chunks[-1].append(s)
            for i, chunk in enumerate(chunks):
                label = '%s - %s' % (region, datum) + (' (%d)' % (i + 1) if len(chunks) > 1 else '')
                for s in chunk:
                    s['group'] = label
                ordered += chunk
    return ordered


def list_text(s):
    auth = 'ESRI' if s['key'].startswith('ESRI') else 'EPSG'
    return '%s (%s %s)' % (s['name'], auth, s['key'][4:])


def write_tables(db, ellipsoids, datums, systems, used_datums, used_ellipsoids):
    attribution = ('# Derived from the EPSG Geodetic Parameter Dataset %s (%s) and ESRI definitions (%s) '
                   'as shipped in PROJ\'s proj.db; see ATTRIBUTION.md.\n'
                   % (db.metadata('EPSG.VERSION'), db.metadata('EPSG.DATE'), db.metadata('ESRI.VERSION')))
    with open(os.path.join(HERE, 'ellipsoids.tsv'), 'w') as out:
        out.write(attribution)
        out.write('key\ta\tb\tname\n')
        for key in sorted(used_ellipsoids, key=lambda k: make_key(*k)):
            e = ellipsoids[key]
            out.write('%s\t%s\t%s\t%s\n' % (make_key(*key), number(e['a']), number(e['b']), ascii_text(e['name'])))
    with open(os.path.join(HERE, 'datums.tsv'), 'w') as out:
        out.write(attribution)
        out.write('# Parameters: the most accurate EPSG Helmert transformation to WGS 84 (translations in metres, '
                  'rotations in arc-seconds, position-vector convention, scale in ppm); 0 where EPSG has none.\n')
        out.write('key\tellipsoid\ttx\tty\ttz\trx\try\trz\tds\tname\ttransformation\n')
        for key in sorted(used_datums, key=lambda k: make_key(*k)):
            d = datums[key]
            shift = d['shift']
            out.write('%s\t%s\t%s\t%s\t%s\n' % (
                make_key(*key), make_key(*d['ellipsoid']), '\t'.join(number(v) for v in shift[:7]),
                ascii_text(d['name']), ('EPSG%s' % shift[7]) if shift[7] else ''))
    systems = assign_groups(systems)
    with open(os.path.join(HERE, 'systems.tsv'), 'w') as out:
        out.write(attribution)
        out.write('# One system a line, in the order of the list file; parameters 1.. are space-separated.\n')
        out.write('key\tprojection\tdatum\tellipsoid\tunit\tlon0\tlat0\tfe\tfn\tk0\tparameters\t'
                  'west\tsouth\teast\tnorth\tgroup\tname\tlabel\tauxiliary\n')
        for s in systems:
            out.write('\t'.join([
                s['key'], s['projection'], s['datum'], s['ellipsoid'], s['unit'], number(s['lon0']),
                number(s['lat0']), number(s['fe']), number(s['fn']), number(s['k0']),
                ' '.join(number(p) for p in s['params']),
                number(s['area'][0]), number(s['area'][1]), number(s['area'][2]), number(s['area'][3]),
                s['group'], s['name'], list_text(s), s['auxiliary']]) + '\n')


if __name__ == '__main__':
    main()
