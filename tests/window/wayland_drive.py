#!/usr/bin/python3
"""Drives the window through the accessibility bus, which works on any
platform, Wayland included, where no X tool can send it keys.
  wayland_drive.py SCENARIO
    calculate  計算 fills the results; 計算 with the first octet emptied opens
               the error box, whose OK closes it; 終了 ends the program
    address    the window opened as `yonamiru 10.42.8.0/22` shows its results
               already; 終了 ends the program
    present    only waits for the window, and leaves it open
"""
import sys
import time

import pyatspi


def wait_for(what, condition, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            found = condition()
        except Exception:  # the tree changes while it is read
            found = None
        if found:
            return found
        time.sleep(0.1)
    sys.exit(f"FAIL: {what} did not happen within {timeout} s")


def descendant(root, name, role=None):
    return pyatspi.findDescendant(
        root, lambda a: a is not None and a.name == name and (role is None or a.getRole() == role))


def window():
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for top in app:
            if top is not None and top.name == "ヨナミル" and descendant(top, "計算(R)"):
                return app, top
    return None


def text(accessible):
    return accessible.queryText().getText(0, -1)


def press(accessible):
    accessible.queryAction().doAction(0)


def expect_text(field, name, expected):
    wait_for(f"{name} showing {expected!r}", lambda: text(field) == expected)
    print(f"{name} shows {text(field)!r}")


def main():
    scenario = sys.argv[1]
    app, top = wait_for("the window on the accessibility bus", window)
    print(f"found {app.name!r}: window {top.name!r}")
    if scenario == "present":
        return
    hosts = descendant(top, "ホスト数")
    broadcast3 = descendant(top, "ブロードキャストアドレス 第3オクテット")
    calculate = descendant(top, "計算(R)")
    leave = descendant(top, "終了(E)")

    if scenario == "address":
        expect_text(hosts, "ホスト数", "1022")
        expect_text(broadcast3, "ブロードキャストアドレス 第3オクテット", "11")
    elif scenario == "calculate":
        if text(hosts) != "":
            sys.exit(f"FAIL: ホスト数 shows {text(hosts)!r} before 計算")
        press(calculate)
        expect_text(hosts, "ホスト数", "254")
        first = descendant(top, "IPアドレス 第1オクテット")
        first.queryEditableText().setTextContents("")
        wait_for("IPアドレス 第1オクテット emptied", lambda: text(first) == "")
        press(calculate)

        # The window keeps its box for reuse: hidden, it stays on the bus.
        def error_box():
            for candidate in app:
                if candidate is not None and candidate != top and candidate.name == "ヨナミル" and \
                        candidate.getState().contains(pyatspi.STATE_SHOWING):
                    if descendant(candidate, "'' は整数ではありません."):
                        return candidate
            return None

        box = wait_for("the error box naming the empty field", error_box)
        print("error box: '' は整数ではありません.")
        press(wait_for("the box's OK button", lambda: descendant(box, "OK", pyatspi.ROLE_PUSH_BUTTON)))
        wait_for("the error box closing", lambda: not error_box())
        print("error box closed")
    else:
        sys.exit(f"unknown scenario {scenario}")
    press(leave)


main()
