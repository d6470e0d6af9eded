#!/usr/bin/env python3
"""Times Python's json.load of a data file and compares it with our reading time.

Usage: confronta_python.py <file.json> <our milliseconds> <number of jobs>
"""
import json
import sys
import time


def main():
    percorso, nostri_ms, lavori = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    volte = 15 if int(lavori) <= 10000 else 5
    migliore = float("inf")
    for _ in range(volte):
        t0 = time.perf_counter()
        with open(percorso, encoding="utf-8") as f:
            json.load(f)
        migliore = min(migliore, (time.perf_counter() - t0) * 1000.0)
    # The 10,000-job ratio keeps its first name.
    rapporto = "read_ratio_vs_python" if lavori == "10000" else f"read_ratio_vs_python_{lavori}"
    print(f"python_read_{lavori}_ms: {migliore:.2f} ms")
    print(f"{rapporto}: {migliore / nostri_ms:.2f} x")


if __name__ == "__main__":
    main()
