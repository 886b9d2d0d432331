"""What the loader and a bundle cost a host at start-up: a measurement, not a test.

For each host it starts the application over and over under one Xvfb, in three arms taken in
turn: without the loader, with the loader and no bundle installed, and with the loader and a
bundle (the test bundle unless --bundle names another). It reports the median time from the
start of the process to the mapping of its first window (marked by the startup-probe module,
loaded in every arm), the median time the modules listed between two copies of the probe
took to load and initialise (the loader's own cost, scan and bundle included, and less
disturbed by a busy machine than the whole start), and the median resident memory once the
host has settled.

Run it through the build: cmake --build <build> --target e2e-startup-cost
"""

import argparse
import os
import shutil
import statistics
import sys
import time

from harness import E2ETestCase, Session, build_path, missing_x_tools

HOSTS = {
    "sample-host": (lambda: [build_path("MIRABO_SAMPLE_HOST")], False),
    "mousepad": (lambda: ["mousepad"], True),
}
ARMS = ("without loader", "loader, no bundle", "loader and bundle")
SETTLE_SECONDS = 1.0


def resident_kib(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError(f"no VmRSS for {pid}")


def make_home(root, name, bundle):
    home = os.path.join(root, name)
    for folder in (".config", ".local/share", ".cache", "runtime"):
        os.makedirs(os.path.join(home, folder), mode=0o700)
    if bundle:
        E2ETestCase.install_bundle(home, bundle)
    return {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_RUNTIME_DIR": os.path.join(home, "runtime")}


def measure(session, argv, modules, env):
    """(ms to the first window, ms between the two probes' initialisation, KiB resident)."""
    started = time.monotonic_ns()
    app = session.start(argv, modules=modules, extra_env=env)
    try:
        mapped = int(app.expect("stderr", r"^PROBE mapped (\d+)$", timeout=60).group(1))
        inits = [int(line.split()[-1]) for line in app.stderr.matching(r"^PROBE init \d+$")]
        if len(inits) != 2:
            raise RuntimeError(f"expected two probe initialisations, got {inits}")
        time.sleep(SETTLE_SECONDS)
        return (mapped - started) / 1e6, (inits[1] - inits[0]) / 1e6, resident_kib(app.pid)
    finally:
        app.stop()
        session.apps.remove(app)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=9, help="runs per arm (default 9)")
    parser.add_argument("--bundle", help="bundle folder to load (default: the test bundle)")
    parser.add_argument("--hosts", default=",".join(HOSTS), help="comma-separated hosts")
    options = parser.parse_args()
    if missing_x_tools():
        sys.exit("not installed: " + ", ".join(missing_x_tools()))
    probe = build_path("MIRABO_STARTUP_PROBE")
    second_probe = os.path.join(os.path.dirname(probe), "startup-probe-second.so")
    shutil.copyfile(probe, second_probe)
    loader = build_path("MIRABO_LOADER")
    bundle = options.bundle or build_path("MIRABO_TEST_BUNDLE")

    print(f"{options.runs} runs per arm; bundle {bundle}")
    print(f"{'host':<12} {'arm':<20} {'start ms':>9} {'extra':>7} {'init ms':>8} {'extra':>7} "
          f"{'RSS MiB':>8} {'extra':>6}")
    for host in options.hosts.split(","):
        command, bus = HOSTS[host]
        with Session(f"startup-{host}", dbus=bus) as session:
            arms = {
                ARMS[0]: ([probe, second_probe], make_home(session.home, "plain", None)),
                ARMS[1]: ([probe, loader, second_probe], make_home(session.home, "empty", None)),
                ARMS[2]: ([probe, loader, second_probe],
                          make_home(session.home, "bundle", bundle)),
            }
            results = {arm: [] for arm in ARMS}
            measure(session, command(), *arms[ARMS[0]])  # warms the file caches
            for _ in range(options.runs):
                for arm in ARMS:
                    results[arm].append(measure(session, command(), *arms[arm]))
            medians = {arm: [statistics.median(column) for column in zip(*results[arm])]
                       for arm in ARMS}
            base = medians[ARMS[0]]
            for arm in ARMS:
                start, init, kib = medians[arm]
                print(f"{host:<12} {arm:<20} {start:9.1f} {start - base[0]:+7.1f} {init:8.2f} "
                      f"{init - base[1]:+7.2f} {kib / 1024:8.1f} {(kib - base[2]) / 1024:+6.2f}")


if __name__ == "__main__":
    main()
