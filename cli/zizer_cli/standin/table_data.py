"""The stand-in casino's tables, as the simulated casino knows them: chip values,
table maxima and the La Partage tables.

`max_bets` lists: 0 straight-up, 1 split, 2 corner, 3 street, 4 double street,
5 dozen, 6 even chance. Whole amounts are listed as integers, the others as floats.
"""

from fractions import Fraction

from zizer_cli import native


def _listed(values):
    return tuple(ticks // native.TICKS_PER_UNIT if whole else float(Fraction(ticks, native.TICKS_PER_UNIT))
                 for ticks, whole in values)


def _table(data):
    chips, maxima = data
    return _listed(chips), _listed(maxima)


TABLES = {name: _table(data) for name, data in native.TABLES}  # table: (chip values, max_bets)

# Any other table name gets these.
DEFAULT_TABLE = _table(native.DEFAULT_TABLE)

LA_PARTAGE_TABLES = tuple(native.LA_PARTAGE_TABLES)

# Casinos as the strategy names them, with their table.
CASINO_TABLES = dict(native.CASINO_TABLES)

CURRENCY = native.CURRENCY
