"""The simulator's rules written out in plain Python, as a host developer would
write them without the strategy module: the baseline of the benchmark.

`Zizer_By_Ovellio_Simulator` and `Zizer_By_Ovellio_Percentage` take the same
arguments as the module's operations and draw from `Lotmark.spin_wheel()`, once
per turn, looked up at each draw. The percentage prints nothing.
"""

import Lotmark

First_twelve = list(range(1, 13))
Third_twelve = list(range(25, 37))
black = [2, 4, 6, 8, 10, 11, 13, 15, 17, 20, 22, 24, 26, 28, 29, 31, 33, 35]
odd = list(range(1, 36, 2))
high = list(range(19, 37))
number_5DS = list(range(1, 31))
numbers_9s = list(range(1, 28))
random_integers = list(range(1, 11))


def Zizer_By_Ovellio_Simulator(base_unit, initial_balance, goal, max_loss):
    balance = round(initial_balance, 2)
    step = 1
    while balance >= initial_balance - max_loss + 30 * base_unit and balance < initial_balance + goal:
        if step == 1:
            bet_amount = 30 * base_unit
        elif step == 2:
            bet_amount = 40 * base_unit
        elif step == 3:
            bet_amount = 30 * base_unit
        elif step == 4:
            bet_amount = 50 * base_unit
        else:
            bet_amount = 90 * base_unit
        if step in (1, 2, 3):
            balance -= bet_amount
        balance = round(balance, 2)
        result = Lotmark.spin_wheel()
        if step == 1:
            hits = (result in odd) + (result in black) + (result in high)
            if hits == 1:
                balance += 20 * base_unit
                step = 4
            elif hits == 2:
                balance += 40 * base_unit
                step = 2
            elif hits == 0:
                step = 5
            else:
                balance += 60 * base_unit
                step = 3
            if hits:
                balance = round(balance, 2)
        elif step == 2:
            if result in First_twelve or result in Third_twelve:
                balance += 60 * base_unit
                balance = round(balance, 2)
                step = 3
            else:
                step = 5
        elif step == 3:
            if result in random_integers:
                balance += 108 * base_unit
                balance = round(balance, 2)
            step = 1
        else:
            numbers, target = (number_5DS, 10 * base_unit) if step == 4 else (numbers_9s, 30 * base_unit)
            initial_balance = balance
            first_round = True
            while balance >= initial_balance - max_loss + bet_amount and balance < initial_balance + target:
                if not first_round:
                    result = Lotmark.spin_wheel()
                first_round = False
                balance -= bet_amount
                if result in numbers:
                    balance += (6 * bet_amount / 5) if step == 4 else (12 * bet_amount / 9)
                else:
                    bet_amount *= 2
            if balance >= initial_balance + target:
                step = 1
            else:
                break
    return "yes" if balance >= initial_balance + goal else "no"


def Zizer_By_Ovellio_Percentage(base_unit, initial_balance, goal, max_loss):
    result = 0
    repetition = 10000
    for _ in range(repetition):
        if Zizer_By_Ovellio_Simulator(base_unit, initial_balance, goal, max_loss) == "yes":
            result += 1
    return round(result * 100 / repetition, 2)
