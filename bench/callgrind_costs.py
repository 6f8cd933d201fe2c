"""Running a bench under callgrind and reading the costs of its dumps."""

import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RELEASE_BENCH = os.path.join(ROOT, "build", "release", "bench")

ANNOTATE_LINE = re.compile(r"^\s*([\d,]+)\s+\([^)]*\)\s+(\S.*)$")


def run(command, out_file, callgrind_options=(), noop_driver=True):
    """Runs the command under callgrind, on Mesa's no-op driver unless told
    otherwise; returns its output."""
    environment = dict(os.environ)
    if noop_driver:
        # Without its threaded wrapper, through which the driver overruns the heap.
        environment["GALLIUM_NOOP"] = "1"
        environment["GALLIUM_THREAD"] = "0"
    else:
        environment.pop("GALLIUM_NOOP", None)
    full = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out_file}", *callgrind_options, *command]
    result = subprocess.run(full, env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stderr)
        sys.exit(f"{os.path.basename(command[0])} failed under callgrind with status {result.returncode}")
    return result.stdout


def dumps(out_file):
    """The dumps a run's client requests wrote, in order: out_file.1, .2, ..."""
    found = []
    while os.path.exists(f"{out_file}.{len(found) + 1}"):
        found.append(f"{out_file}.{len(found) + 1}")
    return found


def inclusive_costs(dump):
    """The dump's total and every function's inclusive cost, costliest first."""
    output = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", dump],
                            stdout=subprocess.PIPE, check=True, text=True).stdout
    total = 0
    costs = []
    for line in output.splitlines():
        match = ANNOTATE_LINE.match(line)
        if not match:
            continue
        cost = int(match.group(1).replace(",", ""))
        name = match.group(2)
        if name.startswith("PROGRAM TOTALS"):
            total = cost
            continue
        # "file:function [object]", the file often "???".
        name = re.sub(r"\s+\[[^\]]*\]$", "", name)
        name = re.sub(r"^[^:]*:(?!:)", "", name, count=1)
        costs.append((cost, name))
    return total, costs


def cost_of(costs, function):
    """The inclusive cost of the function named (its last name part), 0 when absent."""
    pattern = re.compile(r"(^|::)" + re.escape(function) + r"\(")
    return max((cost for cost, name in costs if pattern.search(name)), default=0)
