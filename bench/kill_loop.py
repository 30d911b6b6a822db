#!/usr/bin/env python3
"""Kill loop: the programs stopped at random moments, and what they left.

Each kind of run is started many times from the same old files and stopped after a random delay
(uniform over the shortest of three whole runs, or of three saves for the editor) with SIGKILL, or with
SIGINT (what Ctrl-C sends) or SIGTERM. Then the next run starts (one that takes the configuration
lock and stores nothing, or a bbslift run that appends nothing), and the files are looked at:

  damaged     a file that is neither the old nor the new one, byte for byte (torn)
  half done   an import that left its files neither all old nor all new (some new, some old or
              damaged); for bbslift, a damaged Squish
              file that holds the old text and only some of the new lines
  left        temporary files (and journals, kept links) still there after the next run started

A run that ended before its signal came counts as a run all the same; the table says how many
were stopped while they ran.

    bench/kill_loop.py [--build build-rel] [--runs 200] [--kinds import,config,nodelinks,bbslift]

Use the Release build of the benchmarks (cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release
-DRUVO_BENCH=ON && cmake --build build-rel -j 8): it needs build-rel/ruvocfg, build-rel/bbslift and
build-rel/bench/editor_save_run. The editor's saves are driven by editor_save_run, which runs the
editor's own code on the headless terminal (the start of an editor run, its key script, its save).
The table is printed in Markdown at the end.
"""

import argparse
import hashlib
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SET = ["RUVO.DAT", "ECHOFEED.DAT", "FILEFEED.DAT", "NODELINK.DAT", "PROTAREA.DAT"]


def digest(path):
    h = hashlib.sha1()
    with open(path, "rb") as f:
        while chunk := f.read(1 << 22):
            h.update(chunk)
    return h.hexdigest()


class Version:
    """One state of a file: absent, or its size and digest."""

    def __init__(self, path):
        self.exists = os.path.lexists(path)
        self.size = os.path.getsize(path) if self.exists and os.path.isfile(path) else -1
        self.sum = digest(path) if self.size >= 0 else None

    def matches(self, path):
        if not os.path.lexists(path):
            return not self.exists
        if not self.exists or not os.path.isfile(path) or os.path.getsize(path) != self.size:
            return False
        return digest(path) == self.sum


def run_quietly(args, env):
    return subprocess.run(args, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode


def stop_after(proc, delay, sig):
    deadline = time.monotonic() + delay
    while proc.poll() is None and time.monotonic() < deadline:
        time.sleep(min(0.001, max(0.0, deadline - time.monotonic())))
    sent = False
    if proc.poll() is None:
        try:
            os.kill(proc.pid, sig)
            sent = True
        except ProcessLookupError:
            pass
    proc.wait()
    return sent


def timed(fn):
    t0 = time.monotonic()
    fn()
    return time.monotonic() - t0


class ImportKind:
    """ruvocfg /C of 11,000 list lines onto a configuration that already holds records."""

    name = "`ruvocfg /C` of 11,000 list lines"

    def __init__(self, bins, work):
        self.bins, self.work = bins, work
        self.cfg = os.path.join(work, "cfg")
        os.mkdir(self.cfg)
        self.env = dict(os.environ, RUVO=self.cfg)
        self.input = os.path.join(work, "SQUISH.CFG")
        old_input = os.path.join(work, "OLD.CFG")
        with open(old_input, "w") as f:
            for i in range(500):
                f.write(f";Nodelink 1:100/{i} 10 A pw{i} Old_{i} L\r\n")
            for i in range(100):
                f.write(f";EchoFeed 1:200/{i} Y BACKBONE.NA A 10 A Hub_{i} pw -p\r\n")
                f.write(f";ProtectArea echo OLD.{i} 10 A\r\n")
        with open(self.input, "w") as f:
            f.write(";Backup\r\n;SysOp Name Kill Loop\r\n")
            for i in range(8000):
                f.write(f";Nodelink 2:{5000 + i // 1000}/{i % 1000} 20 AB pw{i} Sysop_{i} LRT\r\n")
            for i in range(1000):
                f.write(f";EchoFeed 2:300/{i} Y ECHOES.NA A 10 A Feed_{i} pw -p\r\n")
                f.write(f";FileFeed 2:400/{i} Y FILEBONE.NA R 10 A Files_{i} pw\r\n")
                f.write(f";ProtectArea file AREA.{i} 30 X\r\n")
        assert run_quietly([bins.ruvocfg, "/C", old_input], self.env) == 0
        self.keep("old")
        self.full = timed(lambda: run_quietly([bins.ruvocfg, "/C", self.input], self.env))
        self.keep("new")
        for _ in range(2):
            self.restore()
            self.full = min(self.full, timed(lambda: run_quietly([bins.ruvocfg, "/C", self.input], self.env)))
        self.old = {n: Version(os.path.join(work, "old", n)) for n in SET}
        self.new = {n: Version(os.path.join(work, "new", n)) for n in SET}

    def keep(self, into):
        os.mkdir(os.path.join(self.work, into))
        for n in SET:
            p = os.path.join(self.cfg, n)
            if os.path.exists(p):
                shutil.copy2(p, os.path.join(self.work, into, n))

    def restore(self):
        for entry in os.listdir(self.cfg):
            os.unlink(os.path.join(self.cfg, entry))
        for n in SET:
            p = os.path.join(self.work, "old", n)
            if os.path.exists(p):
                shutil.copy2(p, os.path.join(self.cfg, n))

    def once(self, sig):
        self.restore()
        proc = subprocess.Popen([self.bins.ruvocfg, "/C", self.input], env=self.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        stopped = stop_after(proc, random.uniform(0, self.full), sig)
        run_quietly([self.bins.ruvocfg, "/C", os.path.join(self.work, "no such file.cfg")], self.env)
        damaged, states = 0, set()
        for n in SET:
            p = os.path.join(self.cfg, n)
            if self.old[n].matches(p):
                states.add("old")
            elif self.new[n].matches(p):
                states.add("new")
            else:
                states.add("damaged")
                damaged += 1
        # A finished import keeps each old file as its backup: those are no leftovers.
        backups = {n.rsplit(".", 1)[0] + ".BAK" for n in SET}
        left = sum(1 for e in os.listdir(self.cfg) if e not in SET and e not in backups)
        return stopped, damaged, int(states not in ({"old"}, {"new"})), left


class EditorKind:
    """One save of the editor (editor_save_run), killed while it saves."""

    def __init__(self, bins, work, what):
        self.bins, self.work, self.what = bins, work, what
        self.cfg = os.path.join(work, "cfg")
        os.mkdir(self.cfg)
        self.env = dict(os.environ, RUVO=self.cfg)
        source = os.path.join(work, "IN.CFG")
        with open(source, "w") as f:
            if what == "nodelinks":
                for i in range(50000):
                    f.write(f";Nodelink 2:{5000 + i // 1000}/{i % 1000} 20 AB pw{i} Sysop_number_{i} LRT\r\n")
        assert run_quietly([bins.ruvocfg, "/C", source], self.env) == 0
        self.file = "RUVO.DAT" if what == "config" else "NODELINK.DAT"
        self.name = ("editor save of RUVO.DAT" if what == "config" else
                     "editor save of a 50,000-nodelink NODELINK.DAT")
        self.target = os.path.join(self.cfg, self.file)
        # The old file is kept under a second name and linked back before each run: the editor
        # replaces it by rename and never writes it in place (a run that did would show as
        # damaged, and the old file is then copied back from the master).
        self.master = os.path.join(work, "old.master")
        self.ref = os.path.join(work, "old.ref")
        shutil.copy2(self.target, self.master)
        shutil.copy2(self.target, self.ref)
        self.old = Version(self.master)
        self.restore()
        self.save = float("inf")
        for _ in range(3):
            self.restore()
            self.save = min(self.save, self.saving_time())
        self.new = Version(self.target)
        self.restore()

    def restore(self):
        for entry in os.listdir(self.cfg):
            os.unlink(os.path.join(self.cfg, entry))
        os.link(self.ref, self.target)

    def start(self):
        proc = subprocess.Popen([self.bins.editor_save_run, self.what], env=self.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        line = proc.stdout.readline()
        return proc, line == b"saving\n"

    def saving_time(self):
        proc, saving = self.start()
        assert saving, "editor_save_run did not reach its save"
        t0 = time.monotonic()
        proc.wait()
        assert proc.returncode == 0
        return time.monotonic() - t0

    def once(self, sig):
        self.restore()
        proc, _ = self.start()
        stopped = stop_after(proc, random.uniform(0, self.save), sig)
        proc.stdout.close()
        run_quietly([self.bins.ruvocfg, "/C", os.path.join(self.work, "no such file.cfg")], self.env)
        damaged = 0
        if not self.old.matches(self.target) and not self.new.matches(self.target):
            damaged = 1
        if not self.old.matches(self.ref):
            os.unlink(self.ref)
            shutil.copy2(self.master, self.ref)
        # A finished save keeps the old file as its backup: that is no leftover.
        backup = self.file.rsplit(".", 1)[0] + ".BAK"
        left = sum(1 for e in os.listdir(self.cfg) if e not in (self.file, backup))
        return stopped, damaged, 0, left


class BbsliftKind:
    """bbslift of an AREAS.BBS of 200,000 areas onto a Squish file of 10,000 areas."""

    name = "`bbslift` of 200,000 areas"

    def __init__(self, bins, work):
        self.bins, self.work = bins, work
        self.areas = os.path.join(work, "AREAS.BBS")
        self.empty = os.path.join(work, "EMPTY.BBS")
        self.squish = os.path.join(work, "SQUISH.CFG")
        self.master = os.path.join(work, "old.master")
        rnd = random.Random(4711)
        with open(self.areas, "w", newline="") as f:
            f.write("Lakeside Harbour BBS ! Ewan Marlowe\r\n")
            for i in range(1, 200001):
                nodes = " ".join(f"{rnd.randint(1, 4)}:{rnd.randint(100, 5100)}/{rnd.randint(0, 999)}"
                                 for _ in range(rnd.randint(2, 6)))
                f.write(f"D:\\MAIL\\ECHO\\A{i:06d}  AREA_{i:06d} {nodes}\r\n")
        with open(self.empty, "w", newline="") as f:
            f.write("Lakeside Harbour BBS ! Ewan Marlowe\r\n")
        with open(self.master, "w", newline="") as f:
            f.write("Address 2:2448/310\r\nNetArea NETMAIL D:\\MAIL\\NET\r\n")
            for i in range(1, 10001):
                f.write(f"EchoArea  OLD_{i:05d}      D:\\MAIL\\OLD\\O{i:05d} 2:2448/0 311\r\n")
        self.old = Version(self.master)
        self.restore()
        self.full = timed(lambda: run_quietly(self.command(self.areas), os.environ))
        self.new = Version(self.squish)
        for _ in range(2):
            self.restore()
            self.full = min(self.full, timed(lambda: run_quietly(self.command(self.areas), os.environ)))
        with open(self.master, "rb") as f:
            self.old_bytes = f.read()
        with open(self.squish, "rb") as f:
            self.new_bytes = f.read()

    def command(self, areas):
        return [self.bins.bbslift, areas, self.squish, "10", "A"]

    def restore(self):
        for entry in os.listdir(self.work):
            if entry not in ("AREAS.BBS", "EMPTY.BBS", "old.master"):
                os.unlink(os.path.join(self.work, entry))
        shutil.copy2(self.master, self.squish)

    def once(self, sig):
        self.restore()
        proc = subprocess.Popen(self.command(self.areas), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        stopped = stop_after(proc, random.uniform(0, self.full), sig)
        run_quietly(self.command(self.empty), os.environ)
        damaged = half = 0
        if not self.old.matches(self.squish) and not self.new.matches(self.squish):
            damaged = 1
            with open(self.squish, "rb") as f:
                now = f.read()
            cut = len(now)
            if (now.startswith(self.old_bytes) and self.new_bytes.startswith(now) and cut > len(self.old_bytes)
                    and now.endswith(b"\n")):
                half = 1
        left = sum(1 for e in os.listdir(self.work)
                   if e not in ("AREAS.BBS", "EMPTY.BBS", "old.master", "SQUISH.CFG"))
        return stopped, damaged, half, left


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build-rel")
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--kinds", default="import,config,nodelinks,bbslift")
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    random.seed(args.seed)

    class Bins:
        ruvocfg = os.path.abspath(os.path.join(args.build, "ruvocfg"))
        bbslift = os.path.abspath(os.path.join(args.build, "bbslift"))
        editor_save_run = os.path.abspath(os.path.join(args.build, "bench", "editor_save_run"))

    for b in (Bins.ruvocfg, Bins.bbslift, Bins.editor_save_run):
        if not os.access(b, os.X_OK):
            sys.exit(f"kill_loop: {b} not found; build the benchmarks first (see the top of this file)")

    signals = {"import": [signal.SIGKILL, signal.SIGINT, signal.SIGTERM],
               "config": [signal.SIGKILL], "nodelinks": [signal.SIGKILL],
               "bbslift": [signal.SIGKILL, signal.SIGINT, signal.SIGTERM]}
    label = {signal.SIGKILL: "killed (SIGKILL)", signal.SIGINT: "Ctrl-C (SIGINT)", signal.SIGTERM: "SIGTERM"}
    rows = []
    for kind_name in args.kinds.split(","):
        with tempfile.TemporaryDirectory(prefix="ruvo-killloop-") as work:
            if kind_name == "import":
                kind = ImportKind(Bins, work)
            elif kind_name in ("config", "nodelinks"):
                kind = EditorKind(Bins, work, kind_name)
            elif kind_name == "bbslift":
                kind = BbsliftKind(Bins, work)
            else:
                sys.exit(f"kill_loop: no kind {kind_name}")
            for sig in signals[kind_name]:
                totals = [0, 0, 0, 0]
                t0 = time.monotonic()
                for _ in range(args.runs):
                    for i, v in enumerate(kind.once(sig)):
                        totals[i] += v
                rows.append((f"{kind.name}, {label[sig]}", args.runs, *totals))
                print(f"{rows[-1][0]}: {args.runs} runs in {time.monotonic() - t0:.0f} s, stopped while running "
                      f"{totals[0]}, damaged {totals[1]}, half done {totals[2]}, left {totals[3]}", file=sys.stderr)

    print("| What was tried | Runs | Stopped while running | Damaged (torn) | Half done | Temporary files left after the next run |")
    print("|---|---|---|---|---|---|")
    for name, runs, stopped, damaged, half, left in rows:
        print(f"| {name} | {runs} | {stopped} | {damaged} | {half} | {left} |")


if __name__ == "__main__":
    main()
