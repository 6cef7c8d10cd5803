"""What the differential runs against Python's ipaddress share: the two
families' widths and address types, and running the program."""
import ipaddress
import subprocess

BITS = {4: 32, 6: 128}
ADDRESS = {4: ipaddress.IPv4Address, 6: ipaddress.IPv6Address}


def text(family, number):
    return str(ADDRESS[family](number))


def summarized(family, intervals):
    """Each interval [first, last] as Python's summarize_address_range writes it."""
    nets = []
    for a, b in intervals:
        nets += ipaddress.summarize_address_range(ADDRESS[family](a), ADDRESS[family](b))
    return nets


def runner(program):
    """run(arguments, stdin="") -> (exit code, standard output, standard error)."""
    def run(arguments, stdin=""):
        done = subprocess.run([program] + arguments, input=stdin.encode(), capture_output=True,
                              env={"LC_ALL": "C.UTF-8"})
        return done.returncode, done.stdout.decode(), done.stderr.decode()
    return run
