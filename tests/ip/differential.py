#!/usr/bin/env python3
"""Holds the prefix engine against Python's ipaddress: random addresses and
prefixes of both families in varied text forms, accepted and refused, fed to
the ip_echo driver, each answer compared with what ipaddress makes of the text.
For an address, its reverse pointer name is compared too, and its category
token is held against ipaddress's is_multicast, is_private and the others,
where the two registries say the same thing.

    differential.py IP_ECHO [--seed N] [--count N]
"""
import argparse
import ipaddress
import random
import subprocess
import sys


def v4_value(rng):
    return rng.choice([0, 0xFFFFFFFF, rng.getrandbits(8) << 24, rng.getrandbits(32), rng.getrandbits(32)])


def v4_text(rng, value):
    octets = [str(value >> s & 0xFF) for s in (24, 16, 8, 0)]
    return ".".join(octets)


def v4_broken(rng, value):
    octets = [str(value >> s & 0xFF) for s in (24, 16, 8, 0)]
    i = rng.randrange(4)
    kind = rng.randrange(7)
    if kind == 0:
        octets[i] = "0" + octets[i]
    elif kind == 1:
        octets[i] = str(rng.randrange(256, 1000))
    elif kind == 2:
        del octets[i]
    elif kind == 3:
        octets.insert(i, str(rng.randrange(256)))
    elif kind == 4:
        octets[i] = ""
    elif kind == 5:
        octets[i] += rng.choice(" x+-:")
    else:
        octets[i] = rng.choice(["-1", "0x1", "1e2", "٣"])
    return ".".join(octets)


def v6_groups(rng):
    shape = rng.randrange(6)
    if shape == 0:
        return [0, 0, 0, 0, 0, 0xFFFF, rng.getrandbits(16), rng.getrandbits(16)]  # IPv4-mapped
    if shape == 1:
        return [0] * 6 + [rng.getrandbits(16) * rng.randrange(2), rng.getrandbits(16)]  # ::/96
    # Zero groups often, so that runs of every length appear.
    return [0 if rng.random() < 0.45 else rng.getrandbits(rng.choice([4, 8, 16])) for _ in range(8)]


def v6_text(rng, groups):
    def hexes(gs):
        out = []
        for g in gs:
            h = format(g, "x")
            if rng.random() < 0.2:
                h = h.zfill(rng.randrange(len(h), 5))
            if rng.random() < 0.2:
                h = h.upper()
            out.append(h)
        return out

    dotted = rng.random() < 0.25
    head = groups[:6] if dotted else groups
    words = hexes(head)
    if dotted:
        v4 = groups[6] << 16 | groups[7]
        words.append(v4_text(rng, v4))
    # Compress any run of zero groups (not always the longest), or none.
    runs = []
    i = 0
    while i < len(head):
        if head[i] == 0:
            j = i
            while j < len(head) and head[j] == 0:
                j += 1
            runs.append((i, j))
            i = j
        else:
            i += 1
    if runs and rng.random() < 0.8:
        a, b = rng.choice(runs)
        a = rng.randrange(a, b)
        b = rng.randrange(a + 1, b + 1)
        left, right = ":".join(words[:a]), ":".join(words[b:])
        return left + "::" + right
    return ":".join(words)


def v6_broken(rng, text, groups):
    kind = rng.randrange(10)
    if kind == 9:  # "::" standing for no group at all
        words = [format(g, "x") for g in groups]
        i = rng.randrange(9)
        return ":".join(words[:i]) + "::" + ":".join(words[i:])
    if kind == 0:
        return text + ":" if not text.endswith("::") else text + ":1"
    if kind == 1:
        return ":" + text if not text.startswith("::") else ":::" + text[2:]
    if kind == 2:
        return text.replace(":", "::", 1) if "::" in text else text + "::1::"
    if kind == 3:
        return text.replace(":", ":12345:", 1)
    if kind == 4:
        i = rng.randrange(len(text) + 1)
        return text[:i] + rng.choice("g .-/[]x") + text[i:]
    if kind == 5:
        return "[" + text + "]"
    if kind == 6:
        return ":".join(["1"] * rng.choice([7, 9]))
    if kind == 7:
        return text + ".1"
    return text.rsplit(":", 1)[0] + ":01.2.3.4"


# Blocks with a purpose of their own, where a random address rarely falls:
# addresses are also drawn inside them, so that every category is met.
SPECIAL = [ipaddress.ip_network(n) for n in (
    "0.0.0.0/8", "10.0.0.0/8", "100.64.0.0/10", "127.0.0.0/8", "169.254.0.0/16", "172.16.0.0/12",
    "192.0.0.0/24", "192.0.2.0/24", "192.31.196.0/24", "192.88.99.0/24", "192.168.0.0/16", "198.18.0.0/15",
    "198.51.100.0/24", "203.0.113.0/24", "224.0.0.0/4", "224.0.0.0/24", "233.252.0.0/24", "240.0.0.0/4",
    "255.255.255.255/32", "0.0.0.0/32", "::/128", "::1/128", "::/8", "::ffff:0:0/96", "64:ff9b::/96",
    "64:ff9b:1::/48", "100::/64", "2001::/23", "2001::/32", "2001:1::/120", "2001:2::/48", "2001:db8::/32",
    "2002::/16", "fc00::/7", "fe80::/10", "fec0::/10", "ff00::/8", "2000::/3", "4000::/3", "192.0.0.8/32",
    "100:0:0:1::/64", "5f00::/16")]


def special_text(rng):
    network = rng.choice(SPECIAL)
    address = network[rng.randrange(network.num_addresses)]
    return str(address) if address.version == 4 else address.exploded if rng.random() < 0.3 else str(address)


def text_of(rng):
    if rng.random() < 0.2:
        return special_text(rng)
    family = rng.choice([4, 6])
    if family == 4:
        value = v4_value(rng)
        text = v4_text(rng, value) if rng.random() < 0.8 else v4_broken(rng, value)
    else:
        groups = v6_groups(rng)
        text = v6_text(rng, groups)
        if rng.random() < 0.2:
            text = v6_broken(rng, text, groups)
    if family == 6 and rng.random() < 0.1:
        # RFC 4007 zones; ipaddress refuses an empty one and one with "%".
        text += "%" + rng.choice(["eth0", "1", "en0", "", "a%b", "wlp2s0"])
    if family == 4 and rng.random() < 0.1:
        # Masks after the slash: netmasks, wildcards, and neither.
        mask = rng.choice([0xFFFFFF00, 0xFFFF0000, 0x000000FF, 0x0000FFFF, 0xFF00FF00, 0, 0xFFFFFFFF,
                           (0xFFFFFFFF << rng.randrange(33)) & 0xFFFFFFFF, rng.getrandbits(32)])
        return text + "/" + v4_text(rng, mask)
    if rng.random() < 0.3:
        bits = 32 if family == 4 else 128
        length = rng.choice([0, bits, bits - 1, rng.randrange(bits + 1), rng.randrange(bits + 1), bits + 1])
        text += "/" + rng.choice([str(length)] * 8 + ["0" + str(length), "", "+1", str(length) + " "])
    return text


def canonical(address):
    # Python before 3.13 writes IPv4-mapped addresses in hex; this program, as
    # RFC 5952 section 5 recommends, with the IPv4 address.
    mapped = getattr(address, "ipv4_mapped", None)
    if mapped is not None:
        return "::ffff:" + str(mapped)
    return str(address)


def expected(text):
    try:
        if "/" in text:
            if "%" in text:
                return "bad"  # a zone is no part of a prefix, as Go's net/netip has it
            # A prefix may have blanks around it, as the planner's field and
            # the command's arguments are typed.
            net = ipaddress.ip_network(text.strip(" \t"), strict=False)
            return f"net {canonical(net.network_address)}/{net.prefixlen} {net.num_addresses} {canonical(net.broadcast_address)}"
        address = ipaddress.ip_address(text)
    except ValueError:
        return "bad"
    if getattr(address, "scope_id", None) is not None:
        if any(c in address.scope_id for c in " \t") or any(ord(c) < 0x20 or ord(c) == 0x7F for c in address.scope_id):
            return "bad"  # this program refuses blanks and control characters in a zone
        return f"zone {canonical(ipaddress.ip_address(text.split('%')[0]))} {address.scope_id}"
    pointer = address.reverse_pointer
    if address.version == 4:
        host, zone = pointer.split(".", 1)
        zones = f"{zone} {host}/32.{zone}"
    else:
        zones = pointer
    return f"{address.version} {canonical(address)} {address.exploded} {zones} | {pointer}"


IN_2001_23 = ipaddress.ip_network("2001::/23")
# Python's own table of globally reachable blocks inside 2001::/23 came with
# 3.11.10 and 3.12.4; before, it takes the whole /23 as private.
PYTHON_KNOWS_EXCEPTIONS = hasattr(getattr(ipaddress, "_IPv6Constants", None), "_private_networks_exceptions")
# Registered after every Python's table: RFC 9637's documentation block and
# RFC 9665's anycast address.
NEWER_THAN_PYTHON = [ipaddress.ip_network(n) for n in ("3fff::/20", "2001:1::3/128")]
# Categories of blocks that the registry says are not globally reachable and
# Python's is_private lists (an IPv4-mapped address is private to Python
# where its IPv4 address is, so that category is left out).
PRIVATE = {"private", "unique-local", "documentation", "benchmark", "this-network", "loopback", "link-local",
           "unspecified", "discard-only"}


def category_disagreement(text, category):
    """Where the category and ipaddress's predicates cannot both be right,
    the predicate that says otherwise; None where they agree."""
    address = ipaddress.ip_address(text)
    pairs = [("multicast", address.is_multicast), ("loopback", address.is_loopback),
             ("link-local", address.is_link_local), ("unspecified", address.is_unspecified)]
    if address.version == 6:
        pairs += [("ipv4-mapped", address.ipv4_mapped is not None), ("6to4", address.sixtofour is not None),
                  ("teredo", address.teredo is not None)]
    for token, holds in pairs:
        if (category == token) != holds:
            return f"is {token}: {holds}"
    if any(address in n for n in NEWER_THAN_PYTHON):
        return None
    if category in PRIVATE and not address.is_private:
        return "is_private: False"
    if category == "global" and not address.is_global:
        if address in IN_2001_23 and not PYTHON_KNOWS_EXCEPTIONS:
            return None
        return "is_global: False"
    if category == "shared" and (address.is_global or address.is_private):
        return "is_global or is_private"
    if category == "reserved" and not (address.is_reserved or getattr(address, "is_site_local", False)):
        return "is_reserved: False"
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("echo")
    parser.add_argument("--seed", type=int, default=20261217)
    parser.add_argument("--count", type=int, default=20000)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    texts = [text_of(rng) for _ in range(args.count)]
    texts = [t for t in texts if "\n" not in t]
    run = subprocess.run([args.echo], input="\n".join(texts) + "\n", capture_output=True, text=True, check=True)
    answers = run.stdout.split("\n")[:-1]
    if len(answers) != len(texts):
        print(f"{len(texts)} texts but {len(answers)} answers", file=sys.stderr)
        return 1

    failures = 0
    accepted = 0
    categories = set()
    for text, answer in zip(texts, answers):
        want = expected(text)
        accepted += want != "bad"
        if " | " in answer and " | " in want:
            answer, category = answer.rsplit(" ", 1)
            categories.add(category)
            disagreement = category_disagreement(text, category)
            if disagreement:
                answer += f" ({category}, but ipaddress says {disagreement})"
        if answer != want:
            failures += 1
            if failures <= 20:
                print(f"{text!r}\n  ip_echo:   {answer}\n  ipaddress: {want}", file=sys.stderr)
    print(f"{len(texts)} texts ({accepted} accepted by ipaddress), {failures} disagreements, Python {sys.version.split()[0]}, seed {args.seed}")
    print(f"categories met: {' '.join(sorted(categories))}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
