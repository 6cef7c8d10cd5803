#!/usr/bin/env python3
"""yonamiru's --plan around --used sets, and --free with and without
--length, against Python's ipaddress on seeded random networks of both
families: the free space is the network less the used intervals, requests
are placed largest first at the lowest free aligned block, and the used,
free and unused prefixes are Python's summarize_address_range and
collapse_addresses of the intervals.

    plan_differential.py PROGRAM [CASES]
"""
import ipaddress
import json
import random
import sys

from setlib import BITS, runner, summarized, text

run = runner(sys.argv[1])
cases = int(sys.argv[2]) if len(sys.argv) > 2 else 200
rng = random.Random(25)
failures = 0


def prefixes(family, intervals):
    return [str(n) for n in summarized(family, intervals)]


def joined(intervals):
    """Intervals that overlap joined; those that only touch stay apart."""
    out = []
    for a, b in sorted(intervals):
        if out and a <= out[-1][1]:
            out[-1][1] = max(out[-1][1], b)
        else:
            out.append([a, b])
    return out


def free_of(first, last, used):
    free, at = [], first
    for a, b in joined(used):
        if a > at:
            free.append([at, a - 1])
        at = max(at, b + 1)
    if at <= last:
        free.append([at, last])
    return free


def take(free, size):
    """The lowest block of `size` addresses aligned to its size, taken out of free."""
    for i, (a, b) in enumerate(free):
        start = -(-a // size) * size
        if start + size - 1 <= b:
            pieces = ([[a, start - 1]] if start > a else []) + ([[start + size, b]] if start + size <= b else [])
            free[i:i + 1] = pieces
            return start
    return None


def host_bits(family, hosts):
    if family == 4:
        h = 2
        while 2**h - 2 < hosts:
            h += 1
        return h
    return max(64, (hosts - 1).bit_length())


def fail(name, arguments, problem):
    global failures
    failures += 1
    print(f"FAIL {name}: yonamiru {' '.join(arguments)[:400]}\n  {problem}", file=sys.stderr)


for case in range(cases):
    family = rng.choice([4, 6])
    bits = BITS[family]
    length = rng.randint(8, 28) if family == 4 else rng.randint(32, 60)
    host = bits - length
    base = rng.getrandbits(bits) >> host << host
    first, last = base, base + 2**host - 1

    # Used items inside the network: addresses, prefixes and ranges, some
    # overlapping, some only touching.
    used, words = [], []
    for _ in range(rng.randint(0, 25)):
        kind = rng.random()
        v = first + rng.randrange(2**host)
        if kind < 0.2:
            a = b = v
            word = text(family, v)
        elif kind < 0.7:
            size = 2 ** rng.randint(0, host - rng.randint(1, min(host, 8)))
            a = v // size * size
            b = a + size - 1
            word = f"{text(family, a)}/{bits - (size.bit_length() - 1)}"
        else:
            b = min(last, v + rng.randint(0, 2 ** rng.randint(0, max(0, host - 3))))
            a = v
            word = f"{text(family, a)}-{text(family, b)}"
        used.append((a, b))
        words.append(word)
    used_set = ",".join(words)
    used_args = ["--used", used_set] if words else []
    free = free_of(first, last, used)
    network = f"{text(family, first)}/{length}"

    # --free, and --free --length for a length inside the network.
    arguments = ["--free", network] + used_args
    code, out, err = run(arguments)
    want = [str(n) for n in ipaddress.collapse_addresses(
        ipaddress.ip_network(p) for p in prefixes(family, free))] if free else []
    if code != 0 or out.splitlines() != want:
        fail(f"free {case}", arguments, f"exit {code} {err}: got {out.splitlines()[:8]}, want {want[:8]}")
    n = rng.randint(length, min(bits, length + 12))
    arguments = ["--free", network] + used_args + ["--length", str(n)]
    code, out, err = run(arguments)
    start = take([list(f) for f in free], 2 ** (bits - n))
    if start is None:
        if code != 1 or out:
            fail(f"free length {case}", arguments, f"exit {code}, out {out!r}: none is free")
    elif code != 0 or out != f"{text(family, start)}/{n}\n":
        fail(f"free length {case}", arguments, f"exit {code} {err}: got {out!r}, want {text(family, start)}/{n}")

    # --plan: requests of sizes up to an eighth of the network each.
    requests = []
    for i in range(rng.randint(0, 12)):
        top = max(host - 3, 2 if family == 4 else 0)
        hosts = max(1, 2 ** rng.randint(0, top) - rng.randint(0, 3))
        requests.append((f"r{i}", hosts))
    if not requests:
        requests = [("only", 1)]
    arguments = ["--plan", ",".join(f"{n}={h}" for n, h in requests), network, "--json"] + used_args
    code, out, err = run(arguments)
    room = [list(f) for f in free]
    placed = []
    order = sorted(range(len(requests)), key=lambda i: -host_bits(family, requests[i][1]))
    for i in order:
        h = host_bits(family, requests[i][1])
        start = take(room, 2**h) if h <= host else None
        if start is None:
            placed = None
            break
        placed.append((start, f"{text(family, start)}/{bits - h}", requests[i][0]))
    if placed is None:
        if code != 1 or out:
            fail(f"plan {case}", arguments, f"exit {code}: does not fit here, got {out[:200]!r}")
        continue
    if code != 0:
        fail(f"plan {case}", arguments, f"exit {code}: {err}")
        continue
    plan = json.loads(out)
    got = [(s["cidr"], s["name"]) for s in plan["subnets"]]
    want = [(cidr, name) for _, cidr, name in sorted(placed)]
    if got != want:
        fail(f"plan {case}", arguments, f"subnets {got[:8]}, want {want[:8]}")
    want_used = [p for a, b in joined(used) for p in prefixes(family, [(a, b)])]
    if [u["cidr"] for u in plan["used"]] != want_used:
        fail(f"plan {case}", arguments, f"used {plan['used'][:8]}, want {want_used[:8]}")
    want_unused = prefixes(family, sorted(room))
    if plan["unused"] != want_unused:
        fail(f"plan {case}", arguments, f"unused {plan['unused'][:8]}, want {want_unused[:8]}")

print(f"{cases} networks, each planned and its free prefixes asked: {failures} failures")
sys.exit(1 if failures else 0)
