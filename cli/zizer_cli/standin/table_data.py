"""The stand-in casino's tables: chip values, table maxima and the La Partage tables.

`max_bets` lists: 0 straight-up, 1 split, 2 corner, 3 street, 4 double street,
5 dozen, 6 even chance.
"""

# Chips below 0.1 ("fine chips"): the strategy then sizes recoveries in hundredths.
FINE_CHIPS = (0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 25, 100)
TENTH_CHIPS = (0.1, 0.2, 0.5, 1, 2, 5, 10, 25, 100, 500)

TABLES = {
    # table: (chip values, max_bets)
    "StakeUs Roulette": (FINE_CHIPS, (100, 200, 400, 300, 600, 1000, 2000)),
    "Immersive Roulette": (TENTH_CHIPS, (500, 1000, 2000, 1500, 3000, 5000, 10000)),
    "French Roulette Gold": ((0.1, 0.5, 1, 5, 10, 25, 100, 500),
                             (250, 500, 1000, 750, 1500, 2500, 5000)),
}

# Any other table name gets these.
DEFAULT_TABLE = (TENTH_CHIPS, (500, 1000, 2000, 1500, 3000, 5000, 10000))

LA_PARTAGE_TABLES = ("French Roulette Gold",)

# Casinos as the strategy names them, with their table.
CASINO_TABLES = {
    "Stake_us": "StakeUs Roulette",
    "BCGame": "Immersive Roulette",
    "Coral": "French Roulette Gold",
}

CURRENCY = "USD"
