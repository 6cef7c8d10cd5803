#!/usr/bin/env python3
"""Every value the text report prints against the JSON key it stands for.

For a table of addresses of both families, `yonamiru --print ADDRESS` and
`yonamiru --print --json` (one at a time and all of them at once with `-`)
are read back: each text line is looked up by its label, and its values must
be what the JSON's keys give, written as the report writes them. A label
with no key, a key shown without its line or a line without its key fails.

    text_json_test.py PROGRAM
"""
import ipaddress
import json
import os
import subprocess
import sys

ADDRESSES = [
    # IPv4: the window's initial mask, the edges of the lengths, masks that
    # are not contiguous and masks that look like wildcards.
    "192.168.0.1", "10.42.8.7/22", "0.0.0.0/0", "128.0.0.1/1", "8.8.8.8/28", "100.64.1.1/10",
    "10.42.8.7/30", "10.42.8.7/31", "10.0.0.9/32", "255.255.255.255/32", "127.0.0.1/8",
    "169.254.1.1/16", "240.0.0.1/4", "224.0.0.251", "224.0.0.251/32", "233.252.0.9/32",
    "10.1.2.3/255.255.0.255", "10.1.2.3 255.0.255.0", "203.0.113.77/170.85.170.85",
    "10.0.0.0/0.0.0.255", "fe80::1%eth0/64", "fe80::1%eth0",
    "10.0.0.0/0.0.0.255", "192.0.2.1 0.255.255.255", "198.51.100.1/255.255.255.253",
    # IPv6: /0, /127, /128, the embedding forms, multicast scopes.
    "2001:db8::1/64", "::/0", "::", "::1", "2001:db8:abcd:12::1/127", "2001:db8::1/128", "fe80::1/10",
    "ff02::fb", "ff0e::1/16", "::ffff:192.0.2.1", "64:ff9b::c000:201/96", "2002:c000:201::1/48",
    "2001:0:4136:e378:8000:63bf:3fff:fdd2", "fd00::1/8", "3fff::1/20",
]

NONE = "なし (連続していないマスクにはプレフィックスがありません)"


def bits32(value):
    text = format(value, "032b")
    return ".".join(text[i:i + 8] for i in range(0, 32, 8))


def bits128(value):
    groups = [format(value >> (16 * (7 - g)) & 0xFFFF, "016b") for g in range(8)]
    return [":".join(groups[:4]), ":".join(groups[4:])]


def number(dotted):
    return int(ipaddress.IPv4Address(dotted))


def space(j):
    reach = {True: "グローバルに到達できる", False: "グローバルに到達できない", None: ""}[j["globally_reachable"]]
    detail = "、".join(part for part in (j["rfc"] or "", reach) if part)
    return f" ({detail})" if detail else ""


def host_range(j):
    if j["prefix"] is None:
        return NONE
    if j["first_host"] == j["last_host"]:
        return f"{j['first_host']} (ホスト 1 つ)"
    point = " (ポイントツーポイント、RFC 3021)" if j["prefix"] == 31 else ""
    return f"{j['first_host']} - {j['last_host']}{point}"


# label: (the JSON keys it shows, the values it must print). A value ending
# in "…" is a tail: the printed value must end with the rest.
V4 = {
    "IPアドレス": (["address"], lambda j: [j["address"]]),
    "サブネットマスク(10進数)": (["mask", "prefix"], lambda j: [
        j["mask"] + (" (連続していないマスク)" if j["prefix"] is None else f" (/{j['prefix']})")]),
    "ネットワークアドレス": (["network"], lambda j: [j["network"]]),
    "ブロードキャストアドレス": (["last"], lambda j: [j["last"]]),
    "ホスト数": (["window_hosts"], lambda j: [j["window_hosts"]]),
    "使用可能なホスト数 (RFC 3021)": (["hosts"], lambda j: [j["hosts"] if j["hosts"] is not None else NONE]),
    "IPアドレス(2進数)": (["integer"], lambda j: [bits32(int(j["integer"]))]),
    "サブネットマスク(2進数)": (["mask"], lambda j: [bits32(number(j["mask"]))]),
    "NOT サブネットマスク(2進数)": (["wildcard"], lambda j: [bits32(number(j["wildcard"]))]),
    "IPアドレス AND サブネットマスク(2進数)": (["network"], lambda j: [bits32(number(j["network"]))]),
    "IPアドレス OR (NOT(サブネットマスク))(2進数)": (["last"], lambda j: [bits32(number(j["last"]))]),
    "ホスト範囲": (["first_host", "last_host"], lambda j: [host_range(j)]),
    "アドレス数": (["addresses"], lambda j: [j["addresses"]]),
    "ワイルドカードマスク(10進数)": (["wildcard"], lambda j: [j["wildcard"]]),
    "クラス": (["class"], lambda j: [j["class"]]),
    "アドレス空間": (["rfc", "globally_reachable"], lambda j: ["…" + space(j)]),
    "逆引きゾーン": (["reverse_zones"], lambda j: j["reverse_zones"] or [NONE]),
    "逆引き名": (["reverse_pointer"], lambda j: [j["reverse_pointer"]]),
    "IPアドレス(16進数)": (["hex"], lambda j: [j["hex"]]),
    "IPアドレス(整数)": (["integer"], lambda j: [j["integer"]]),
}

V6 = {
    "IPv6アドレス": (["address"], lambda j: [j["address"]]),
    "ゾーン": (["zone"], lambda j: [j["zone"]]),
    "IPv6アドレス(完全形)": (["full"], lambda j: [j["full"]]),
    "プレフィックス長": (["prefix"], lambda j: [f"/{j['prefix']}"]),
    "ネットワークアドレス": (["cidr"], lambda j: [j["cidr"]]),
    "最後のアドレス": (["last"], lambda j: [j["last"]]),
    "アドレス数": (["addresses"], lambda j: [f"{j['addresses']} (2^{128 - j['prefix']})"]),
    "アドレス空間": (["rfc", "globally_reachable"], lambda j: ["…" + space(j)]),
    "マルチキャストのスコープ": (["multicast_scope"], lambda j: [f"…({j['multicast_scope']})"]),
    "埋め込まれたIPv4アドレス": (["embedded_ipv4", "embedded_form"],
                          lambda j: [f"{j['embedded_ipv4']} ({j['embedded_form']})"]),
    "逆引きゾーン": (["reverse_zones"], lambda j: j["reverse_zones"]),
    "逆引き名": (["reverse_pointer"], lambda j: [j["reverse_pointer"]]),
    "IPv6アドレス(2進数)": (["address"], lambda j: bits128(int(ipaddress.IPv6Address(j["address"])))),
}

# Keys that the text shows where the JSON has them; the others (version,
# category, the English space name, ...) are for scripts alone.
SHOWN = {4: {k for keys, _ in V4.values() for k in keys}, 6: {k for keys, _ in V6.values() for k in keys}}


def lines_of(report):
    """The report as (label, [values]); a line starting with blanks goes on
    the value list of the label above it."""
    items = []
    for line in report.splitlines():
        if line.startswith(" "):
            items[-1][1].append(line.strip())
            continue
        label, _, value = line.partition("  ")
        items.append((label, [value.strip()] if value.strip() else []))
    return items


def check(address, report, j):
    problems = []
    table = V4 if j["version"] == 4 else V6
    seen = set()
    for label, values in lines_of(report):
        if label in seen:
            problems.append(f"{label}: twice")
        seen.add(label)
        if label not in table:
            problems.append(f"{label}: a line with no JSON key")
            continue
        keys, want = table[label]
        missing = [k for k in keys if k not in j]
        if missing:
            problems.append(f"{label}: the JSON lacks {missing}")
            continue
        expected = [e if isinstance(e, str) else repr(e) for e in want(j)]  # null is no text
        tails_agree = len(values) == len(expected) and all(
            v.endswith(e[1:]) if e.startswith("…") else v == e for v, e in zip(values, expected))
        if not tails_agree:
            problems.append(f"{label}: printed {values}, the JSON gives {expected}")
        if label == "アドレス空間" and ("マルチキャスト" in values[0]) != (j["category"] == "multicast"):
            problems.append(f"{label}: {values[0]} for category {j['category']}")
    shown = {k for label in seen if label in table for k in table[label][0]}
    for key in sorted(SHOWN[j["version"]] & set(j) - shown):
        problems.append(f"the JSON's {key} has no line in the report")
    return [f"{address}: {p}" for p in problems]


def run(program, *arguments, stdin=None):
    environment = dict(os.environ, LC_ALL="C.UTF-8")
    return subprocess.run([program, *arguments], input=stdin, capture_output=True, text=True, check=True,
                          env=environment).stdout


def main():
    program = sys.argv[1]
    problems = []
    streamed = run(program, "--print", "--json", "-", stdin="\n".join(ADDRESSES) + "\n").splitlines()
    if len(streamed) != len(ADDRESSES):
        print(f"{len(ADDRESSES)} lines in, {len(streamed)} objects out", file=sys.stderr)
        return 1
    for address, line in zip(ADDRESSES, streamed):
        arguments = address.split(" ")
        one = run(program, "--print", "--json", *arguments)
        if one != line + "\n":
            problems.append(f"{address}: --json alone and with - differ:\n  {one.strip()}\n  {line}")
        problems += check(address, run(program, "--print", "--color=never", *arguments), json.loads(line))
    for problem in problems:
        print(problem, file=sys.stderr)
    print(f"{len(ADDRESSES)} addresses, text and JSON: {len(problems)} disagreements")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
