#!/usr/bin/env python3
"""Whether two JSON documents say the same: the same keys in the same order, the same texts,
booleans and whole numbers, and fractions that differ by no more than rounding in the last bits
(the two C libraries' mathematical functions, exp, hypot, atan2 and the like, may round the last
bit differently). Prints each difference past that, or the number of fractions that differ in
their last bits only.

    same_json.py A.json B.json
"""

import json
import math
import sys

RELATIVE = 1e-9


def compare(a, b, where, problems, last_bits):
    if isinstance(a, bool) or isinstance(b, bool) or isinstance(a, str) or a is None:
        if a != b or type(a) is not type(b):
            problems.append(f"{where}: {a!r} against {b!r}")
    elif isinstance(a, (int, float)) and isinstance(b, (int, float)):
        if isinstance(a, int) and isinstance(b, int):
            if a != b:
                problems.append(f"{where}: {a} against {b}")
        elif a != b:
            if math.isclose(a, b, rel_tol=RELATIVE, abs_tol=1e-12):
                last_bits.append(where)
            else:
                problems.append(f"{where}: {a!r} against {b!r}")
    elif isinstance(a, list) and isinstance(b, list):
        if len(a) != len(b):
            problems.append(f"{where}: {len(a)} entries against {len(b)}")
        else:
            for i, (x, y) in enumerate(zip(a, b)):
                compare(x, y, f"{where}[{i}]", problems, last_bits)
    elif isinstance(a, dict) and isinstance(b, dict):
        if list(a) != list(b):
            problems.append(f"{where}: keys {list(a)} against {list(b)}")
        else:
            for k in a:
                compare(a[k], b[k], f"{where}.{k}", problems, last_bits)
    else:
        problems.append(f"{where}: {type(a).__name__} against {type(b).__name__}")


def main() -> int:
    with open(sys.argv[1], encoding="utf-8") as f:
        a = json.load(f)
    with open(sys.argv[2], encoding="utf-8") as f:
        b = json.load(f)
    problems, last_bits = [], []
    compare(a, b, "$", problems, last_bits)
    for p in problems[:20]:
        print(p)
    if problems:
        return 1
    print(f"{len(last_bits)} fractions differ in their last bits only")
    return 0


if __name__ == "__main__":
    sys.exit(main())
