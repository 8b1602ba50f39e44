#!/usr/bin/env python3
"""Plants the faults listed in tests/mutants.txt, one at a time, in a copy of the tree, and
tells for each whether the tests named beside it catch it.

Usage: scripts/mutants.sh [--no-baseline] [ID...]   (all of the list without IDs)
       scripts/mutants.sh --list [ID...]           (whether each applies; builds nothing)

The copy lives in build/mutants/tree (its own `dev` build, kept between runs, so that a run
rebuilds only what a fault touches; ccache serves the rest). For each fault: the file is
copied afresh from this tree, the one replacement is made (a fault whose original text is not
in the file exactly once is "not applicable"), the named build targets are built and the
named tests run with ctest -R. A test that fails catches the fault; a build that fails is
"not built". First, unless --no-baseline, each group of tests runs once without any fault
and must pass. Ends with "mutants: N caught, M missed, K not applicable" (and ", B not
built" when some did not build); the exit status is 0 only when every fault was caught.
"""

import os
import re
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIST = os.path.join(ROOT, "tests", "mutants.txt")
WORK = os.path.join(ROOT, "build", "mutants")
TREE = os.path.join(WORK, "tree")
BUILD = os.path.join(TREE, "build", "dev")


def read_list(path):
    """The faults: blocks that start with "[id]", then "key = value" lines and "key <<<" ...
    ">>>" blocks taken literally (the original text and its replacement)."""
    mutants, current, block, lines = [], None, None, []
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if block is not None:
                if line == ">>>":
                    current[block] = "\n".join(lines)
                    block, lines = None, []
                elif re.fullmatch(r"\[[a-z0-9-]+\]", line):
                    # A fault's header inside a block: the block before it was never closed.
                    sys.exit(f"mutants: {current['id']}: its {block} block has no closing >>>")
                else:
                    lines.append(line)
                continue
            stripped = line.strip()
            if not stripped or stripped.startswith("#"):
                continue
            if stripped.startswith("[") and stripped.endswith("]"):
                current = {"id": stripped[1:-1]}
                mutants.append(current)
            elif stripped.endswith("<<<"):
                block = stripped[:-3].strip()
            else:
                key, _, value = stripped.partition("=")
                current[key.strip()] = value.strip()
    if block is not None:
        sys.exit(f"mutants: {current['id']}: its {block} block has no closing >>>")
    for m in mutants:
        for key in ("file", "build", "tests", "what", "from", "to"):
            if key not in m:
                sys.exit(f"mutants: {m['id']} has no {key}")
    ids = [m["id"] for m in mutants]
    if len(ids) != len(set(ids)):
        sys.exit("mutants: an id is used twice")
    return mutants


def run(args, cwd, log):
    with open(log, "a", encoding="utf-8") as out:
        out.write("$ " + " ".join(args) + "\n")
        out.flush()
        return subprocess.run(args, cwd=cwd, stdout=out, stderr=subprocess.STDOUT).returncode


def sync_tree():
    """The copy made equal to this tree's files (tracked and new ones), without touching the
    files that are equal already, so that the copy's build stays up to date."""
    files = subprocess.run(
        ["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
        cwd=ROOT, check=True, stdout=subprocess.PIPE).stdout.decode().split("\0")
    files = [f for f in files if f and os.path.isfile(os.path.join(ROOT, f))]
    os.makedirs(TREE, exist_ok=True)
    for name in files:
        source, copy = os.path.join(ROOT, name), os.path.join(TREE, name)
        with open(source, "rb") as f:
            data = f.read()
        if os.path.exists(copy):
            with open(copy, "rb") as f:
                if f.read() == data:
                    continue
        os.makedirs(os.path.dirname(copy), exist_ok=True)
        with open(copy, "wb") as f:
            f.write(data)
        shutil.copymode(source, copy)


def environment():
    env = dict(os.environ)
    env.setdefault("CMAKE_CXX_COMPILER_LAUNCHER", "ccache")
    env.setdefault("CMAKE_C_COMPILER_LAUNCHER", "ccache")
    # Paths under the copy hashed relative to it, so that builds of this tree serve it too.
    env.setdefault("CCACHE_BASEDIR", TREE)
    env.setdefault("CCACHE_NOHASHDIR", "1")
    return env


def build_and_test(m, log):
    """(0, []): the tests pass; (1, the tests that failed): a test fails; (2, []): the build
    fails."""
    if run(["cmake", "--build", BUILD, "--target", *m["build"].split()], TREE, log) != 0:
        return 2, []
    args = ["ctest", "--test-dir", BUILD, "--no-tests=error", "--timeout", "900", "-R",
            m["tests"]]
    done = subprocess.run(args, cwd=TREE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    output = done.stdout.decode(errors="replace")
    with open(log, "a", encoding="utf-8") as out:
        out.write("$ " + " ".join(args) + "\n" + output)
    if done.returncode == 0:
        return 0, []
    failed, listing = [], False
    for line in output.splitlines():
        if line.startswith("The following tests FAILED:"):
            listing = True
        elif listing and " - " in line:
            name = line.split(" - ", 1)[1].rsplit(" (", 1)[0]
            failed.append(name.split("  #", 1)[0].strip())  # without "# GetParam() = ..."
    return 1, failed


def times_found(m):
    with open(os.path.join(ROOT, m["file"]), encoding="utf-8") as f:
        return f.read().count(m["from"])


def main(argv):
    baseline = "--no-baseline" not in argv
    listing = "--list" in argv
    wanted = [a for a in argv if a not in ("--no-baseline", "--list")]
    unknown_options = [a for a in wanted if a.startswith("-")]
    if unknown_options:
        sys.exit("usage: scripts/mutants.sh [--no-baseline | --list] [ID...]")
    mutants = read_list(LIST)
    if wanted:
        unknown = set(wanted) - {m["id"] for m in mutants}
        if unknown:
            sys.exit("mutants: no such fault: " + ", ".join(sorted(unknown)))
        mutants = [m for m in mutants if m["id"] in wanted]
    if listing:
        inapplicable = 0
        for m in mutants:
            found = times_found(m)
            inapplicable += found != 1
            state = "applies" if found == 1 else f"not applicable (found {found} times)"
            print(f"{m['id']}: {m['file']}: {state}; tests {m['tests']} - {m['what']}")
        print(f"mutants: {len(mutants) - inapplicable} apply, {inapplicable} not applicable")
        return 0 if inapplicable == 0 else 1

    os.environ.update(environment())
    started = time.monotonic()
    os.makedirs(WORK, exist_ok=True)
    log = os.path.join(WORK, "log.txt")
    open(log, "w").close()
    sync_tree()
    if not os.path.exists(os.path.join(BUILD, "build.ninja")):
        if run(["cmake", "--preset", "dev"], TREE, log) != 0:
            sys.exit(f"mutants: the copy does not configure (see {log})")

    if baseline:
        groups = {}
        for m in mutants:
            groups.setdefault((m["build"], m["tests"]), m)
        for (targets, tests), m in groups.items():
            result, _ = build_and_test(m, log)
            if result != 0:
                sys.exit(f"mutants: without a fault, {targets} / {tests} "
                         f"{'does not build' if result == 2 else 'fails'} (see {log})")
        print(f"mutants: the tests pass without a fault ({len(groups)} groups)", flush=True)

    caught = missed = inapplicable = unbuilt = 0
    for m in mutants:
        path = os.path.join(TREE, m["file"])
        with open(os.path.join(ROOT, m["file"]), encoding="utf-8") as f:
            original = f.read()
        if original.count(m["from"]) != 1:
            inapplicable += 1
            print(f"{m['id']}: not applicable ({m['file']}: the original text is there "
                  f"{original.count(m['from'])} times) - {m['what']}", flush=True)
            continue
        begun = time.monotonic()
        with open(path, "w", encoding="utf-8") as f:
            f.write(original.replace(m["from"], m["to"]))
        try:
            result, failed = build_and_test(m, log)
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
        seconds = time.monotonic() - begun
        if result == 1:
            caught += 1
            shown = ", ".join(failed[:2]) + (f" and {len(failed) - 2} more" if len(failed) > 2 else "")
            verdict = f"caught by {shown or m['tests']}"
        elif result == 0:
            missed += 1
            verdict = f"MISSED by {m['tests']}"
        else:
            unbuilt += 1
            verdict = "not built"
        print(f"{m['id']}: {verdict} ({seconds:.0f} s) - {m['what']}", flush=True)

    minutes = (time.monotonic() - started) / 60
    summary = f"mutants: {caught} caught, {missed} missed, {inapplicable} not applicable"
    if unbuilt:
        summary += f", {unbuilt} not built"
    print(f"{summary} ({minutes:.1f} min; log: {log})")
    return 0 if missed == inapplicable == unbuilt == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
