#!/usr/bin/env python3
"""Reads a weekly list as a spreadsheet would: tab-separated text in Windows-1252.

Prints the rows as JSON and fails (exit status 1) unless the file holds the list's eight lines:
the week, the five headings, the asterisks and five day rows of four columns each.
"""
import csv
import json
import sys


def main(path):
    with open(path, encoding="windows-1252", newline="") as f:
        rows = list(csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
    problems = []
    if len(rows) != 8:
        problems.append(f"{len(rows)} rows instead of 8")
    else:
        if len(rows[0]) != 1:
            problems.append(f"the week line has {len(rows[0])} columns")
        if len(rows[1]) != 5:
            problems.append(f"the headings have {len(rows[1])} columns")
        if rows[2] != ["*" * 58]:
            problems.append("the third line is not 58 asterisks")
        for number, row in enumerate(rows[3:], start=4):
            if len(row) != 4:
                problems.append(f"line {number} has {len(row)} columns")
    print(json.dumps(rows))
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
