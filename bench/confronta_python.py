#!/usr/bin/env python3
"""Times Python's json.load of a data file and compares it with our reading time.

Usage: confronta_python.py <file.json> <our milliseconds>
"""
import json
import sys
import time


def main():
    percorso, nostri_ms = sys.argv[1], float(sys.argv[2])
    migliore = float("inf")
    for _ in range(15):
        t0 = time.perf_counter()
        with open(percorso, encoding="utf-8") as f:
            json.load(f)
        migliore = min(migliore, (time.perf_counter() - t0) * 1000.0)
    print(f"python_read_10000_ms: {migliore:.2f} ms")
    print(f"read_ratio_vs_python: {migliore / nostri_ms:.2f} x")


if __name__ == "__main__":
    main()
