#!/usr/bin/env python3
"""Holds the prefix engine's sets against Python's ipaddress.

Runs set_driver once with thousands of seeded random commands of both
families and compares each answer with what ipaddress computes:
collapse_addresses for merges, summarize_address_range for ranges,
subnets() for splits, address_exclude for exclusions. Addresses cluster
and reach the ends of each space, and lengths favour /0, /31, /32, /127
and /128. Answers are compared as networks, not as text.

    set_differential.py DRIVER [--seed N] [--cases N]
"""
import argparse
import ipaddress
import random
import subprocess
import sys

V4, V6 = 4, 6
BITS = {V4: 32, V6: 128}


def address(family, value):
    return ipaddress.IPv4Address(value) if family == V4 else ipaddress.IPv6Address(value)


class Cases:
    def __init__(self, rng):
        self.rng = rng

    def family(self):
        return self.rng.choice((V4, V6))

    def value(self, family, base):
        top = (1 << BITS[family]) - 1
        pick = self.rng.randrange(8)
        if pick == 0:
            return 0
        if pick == 1:
            return top
        if pick == 2:
            return self.rng.randrange(top + 1)
        if pick == 3:
            return top - self.rng.randrange(64)
        return (base + self.rng.randrange(4096) * self.rng.choice((1, 1, 16, 256))) & top

    def length(self, family):
        bits = BITS[family]
        if self.rng.randrange(3) == 0:
            return self.rng.choice((0, 1, bits - 1, bits, 31, 32) if family == V4 else (0, 1, 31, 32, 64, 127, 128))
        return self.rng.randrange(bits + 1) if self.rng.randrange(2) else self.rng.randrange(max(0, bits - 16), bits + 1)

    def network(self, family, base):
        return ipaddress.ip_network((address(family, self.value(family, base)), self.length(family)), strict=False)

    def item(self, family, base):
        """An item's text and the networks it stands for."""
        kind = self.rng.randrange(3)
        if kind == 0:
            a = address(family, self.value(family, base))
            return str(a), [ipaddress.ip_network(a)]
        if kind == 1:
            value, n = self.value(family, base), self.length(family)
            net = ipaddress.ip_network((address(family, value), n), strict=False)
            return f"{address(family, value)}/{n}", [net]  # host bits may be set
        lo, hi = sorted((self.value(family, base), self.value(family, base)))
        a, b = address(family, lo), address(family, hi)
        return f"{a}-{b}", list(ipaddress.summarize_address_range(a, b))

    def base(self, family):
        return self.rng.randrange(1 << BITS[family])


def collapsed(networks):
    out = []
    for family in (V4, V6):
        same = [n for n in networks if n.version == family]
        out += sorted(ipaddress.collapse_addresses(same))
    return out


def generate(rng, count):
    """(command line, expected answer as a list of networks or a word)."""
    c = Cases(rng)
    for _ in range(count):
        kind = rng.choice(("merge", "merge", "range", "split", "exclude", "contains"))
        if kind == "merge":
            items, networks = [], []
            bases = {V4: c.base(V4), V6: c.base(V6)}
            for _ in range(rng.randrange(1, 13)):
                family = c.family()
                text, nets = c.item(family, bases[family])
                items.append(text)
                networks += nets
            if rng.randrange(2):
                # Neighbours of one length, some of which join.
                family = c.family()
                n = rng.randrange(1, BITS[family] + 1)
                start = c.value(family, bases[family]) >> (BITS[family] - n)
                for k in rng.sample(range(8), rng.randrange(1, 9)):
                    if start + k < 1 << n:
                        net = ipaddress.ip_network((address(family, (start + k) << (BITS[family] - n)), n))
                        items.append(str(net))
                        networks.append(net)
            rng.shuffle(items)
            yield "merge " + " ".join(items), collapsed(networks)
        elif kind == "range":
            family = c.family()
            base = c.base(family)
            lo, hi = sorted((c.value(family, base), c.value(family, base)))
            a, b = address(family, lo), address(family, hi)
            yield f"range {a} {b}", list(ipaddress.summarize_address_range(a, b))
        elif kind == "split":
            family = c.family()
            net = c.network(family, c.base(family))
            bits = BITS[family]
            if rng.randrange(2):
                new = min(bits, net.prefixlen + rng.randrange(9))
            else:
                new = rng.randrange(net.prefixlen, bits + 1)
            count_ = 1 << (new - net.prefixlen)
            first = ipaddress.ip_network((net.network_address, new))
            last = ipaddress.ip_network((address(family, int(net.broadcast_address) - (1 << (bits - new)) + 1), new))
            expected = [str(count_), first, last]
            if count_ <= 256:
                expected += list(net.subnets(new_prefix=new))
            yield f"split {new} {net}", expected
        elif kind == "exclude":
            family = c.family()
            base = c.base(family)
            outer = c.network(family, base)
            if rng.randrange(4):
                inner_len = rng.randrange(outer.prefixlen, BITS[family] + 1)
                offset = rng.randrange(outer.num_addresses)
                inner = ipaddress.ip_network((address(family, int(outer.network_address) + offset), inner_len), strict=False)
            else:
                inner = c.network(family, base)
            if inner.subnet_of(outer):
                expected = sorted(outer.address_exclude(inner))
            elif outer.subnet_of(inner):
                expected = []
            else:
                expected = [outer]
            yield f"exclude {outer} {inner}", expected
        else:
            bases = {V4: c.base(V4), V6: c.base(V6)}
            items, networks = [], []
            for _ in range(rng.randrange(0, 8)):
                family = c.family()
                text, nets = c.item(family, bases[family])
                items.append(text)
                networks += nets
            family = c.family()
            query, query_nets = c.item(family, bases[family])
            have = collapsed(networks)
            inside = all(any(q.subnet_of(h) for h in have if h.version == q.version) for q in query_nets)
            yield f"contains {query} " + " ".join(items), "yes" if inside else "no"


def parsed(answer):
    words = answer.split()
    if words and words[0].isdigit():
        return [words[0]] + [ipaddress.ip_network(w) for w in words[1:]]
    return [ipaddress.ip_network(w) for w in words]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("driver")
    parser.add_argument("--seed", type=int, default=20261217)
    parser.add_argument("--cases", type=int, default=3000)
    args = parser.parse_args()

    cases = list(generate(random.Random(args.seed), args.cases))
    commands = "".join(line + "\n" for line, _ in cases)
    run = subprocess.run([args.driver], input=commands, capture_output=True, text=True, check=True)
    answers = run.stdout.split("\n")[:-1]
    if len(answers) != len(cases):
        sys.exit(f"{len(cases)} commands, {len(answers)} answers")
    failures = 0
    for (line, expected), answer in zip(cases, answers):
        try:
            got = answer if isinstance(expected, str) else parsed(answer)
        except ValueError as error:
            got = f"unreadable answer {answer!r}: {error}"
        if got != expected:
            failures += 1
            if failures <= 10:
                shown = expected if isinstance(expected, str) else " ".join(map(str, expected))
                print(f"{line}\n  engine:    {answer}\n  ipaddress: {shown}", file=sys.stderr)
    kinds = sorted({line.split()[0] for line, _ in cases})
    print(f"{len(cases)} cases ({', '.join(kinds)}), seed {args.seed}: {failures} differ")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
