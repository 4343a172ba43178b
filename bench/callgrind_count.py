#!/usr/bin/python3
"""Host instructions per unit of simulated or assembled work, counted with
valgrind's callgrind (exact and independent of machine load).

Each figure is the difference of two runs of different length divided by
the difference of their work, so start-up and loading drop out.

  callgrind_count.py board BUILD_DIR BOARD PROGRAM [-n COUNT]
      host instructions per simulated instruction through the run loop's
      step (board_bench with COUNT and 2 * COUNT instructions)
  callgrind_count.py as BUILD_DIR [-n LINES]
      host instructions per source line of each assembler on the
      benchmark's generated source (LINES and 2 * LINES lines, no listing)
"""
import os
import re
import subprocess
import sys
import tempfile


def count_instructions(argv, cwd=None, only=None):
    """Total instructions (Ir) of one run of argv under callgrind; with only,
    just those executed inside the functions matching that pattern."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "callgrind.out")
        options = ["--toggle-collect=" + only] if only else []
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + options + argv,
                       cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out) as f:
            for line in f:
                m = re.match(r"(summary|totals):\s+(\d+)", line)
                if m:
                    return int(m.group(2))
    raise RuntimeError("no instruction total in callgrind's output")


def option(args, name, default):
    if name in args:
        i = args.index(name)
        return int(args[i + 1], 0)
    return default


def board(args):
    build, name, program = os.path.abspath(args[0]), args[1], args[2]
    n = option(args, "-n", 1000000)
    bench = os.path.join(build, "bin", "board_bench")
    if not os.path.exists(bench):
        bench = os.path.join(build, "bench", "board_bench")
    # Only the timed runs count: board_bench may go on to run the program on
    # a peer simulator for a ratio.
    counts = [count_instructions([bench, name, program, "-n", str(k)], only="*runOnce*") for k in (n, 2 * n)]
    per = (counts[1] - counts[0]) / n
    print("%s %s: %.1f host instructions per simulated instruction" % (name, os.path.basename(program), per))


def assembler(args):
    build = os.path.abspath(args[0])
    n = option(args, "-n", 100000)
    bench = os.path.join(build, "bin", "as_bench")
    if not os.path.exists(bench):
        bench = os.path.join(build, "bench", "as_bench")
    work = os.path.join(build, "bench-as")
    # as_bench writes its generated sources to bench-as/ (bench.s09 for
    # brasm09, bench.s68 for brasm32 where it knows that assembler).
    pairs = [("brasm09", "bench.s09"), ("brasm32", "bench.s68")]
    counts = {}
    for lines in (n, 2 * n):
        subprocess.run([bench, "-n", str(lines), "-r", "1"], check=True, stdout=subprocess.DEVNULL)
        for program, source in pairs:
            path = os.path.join(build, "bin", program)
            if os.path.exists(path) and os.path.exists(os.path.join(work, source)):
                counts.setdefault(program, []).append(count_instructions([path, source], cwd=work))
    for program, (small, large) in counts.items():
        print("%s: %.1f host instructions per source line" % (program, (large - small) / n))


def main():
    if len(sys.argv) >= 5 and sys.argv[1] == "board":
        board(sys.argv[2:])
    elif len(sys.argv) >= 3 and sys.argv[1] == "as":
        assembler(sys.argv[2:])
    else:
        sys.stderr.write(__doc__)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
