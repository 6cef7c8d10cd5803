#!/usr/bin/env python3
"""Holds the prefix engine against Python's ipaddress: random addresses and
prefixes of both families in varied text forms, accepted and refused, fed to
the ip_echo driver, each answer compared with what ipaddress makes of the text.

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


def text_of(rng):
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
    return f"{address.version} {canonical(address)} {address.exploded} {zones}"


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
    for text, answer in zip(texts, answers):
        want = expected(text)
        accepted += want != "bad"
        if answer != want:
            failures += 1
            if failures <= 20:
                print(f"{text!r}\n  ip_echo:   {answer}\n  ipaddress: {want}", file=sys.stderr)
    print(f"{len(texts)} texts ({accepted} accepted by ipaddress), {failures} disagreements, Python {sys.version.split()[0]}, seed {args.seed}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
