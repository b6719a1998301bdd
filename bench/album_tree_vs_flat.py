#!/usr/bin/env python3
"""Times lumenfold-cli --photos --recursive on a tree of folders against
--photos on the same photos in one flat folder, the tree's rerun with
nothing changed, and the peak memory of the run and its workers.

Usage: bench/album_tree_vs_flat.py [BUILD_DIR] [PHOTOS] [FOLDERS] [WIDTH]

Makes, under /tmp, PHOTOS (default 2000) photo-like JPEGs spread over
FOLDERS (default 100) folders of a tree three levels deep (years, trips,
days), and the same photos in one flat folder: hard links to six distinct
photos of WIDTH x 3/4 WIDTH pixels (default 4000, a 12-MP photo), under
names of their own. Then runs, from empty renditions folders:
  - lumenfold-cli --photos --recursive -y on the tree,
  - the same again with nothing changed,
  - lumenfold-cli --photos -y on the flat folder,
and prints the wall times, the ratios the goals are about (the tree at most
1.1 times the flat folder; the rerun under 1 % of the first run) and the
highest sum of the resident memory of the run and its decoding workers,
sampled every 10 ms (goal under 512 MB).
"""
import os
import shutil
import subprocess
import sys
import time

from photo_bench import make_photo, vips

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-rel")
PHOTOS = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
FOLDERS = int(sys.argv[3]) if len(sys.argv) > 3 else 100
WIDTH = int(sys.argv[4]) if len(sys.argv) > 4 else 4000
CLI = os.path.join(BUILD, "cli", "lumenfold-cli")
WORK = "/tmp/lumenfold-bench-tree"
SOURCES = os.path.join(WORK, "sources-%d" % WIDTH)
TREE = os.path.join(WORK, "tree")
FLAT = os.path.join(WORK, "flat")
DISTINCT = 6


def make_sources():
    """Six distinct photos, made once for each width."""
    marker = os.path.join(SOURCES, ".complete")
    if os.path.exists(marker):
        return sorted(os.path.join(SOURCES, n) for n in os.listdir(SOURCES) if n.endswith(".jpg"))
    shutil.rmtree(SOURCES, ignore_errors=True)
    os.makedirs(SOURCES)
    made = []
    for i in range(DISTINCT):
        path = os.path.join(SOURCES, "s%d.jpg" % i)
        if WIDTH == 4000:
            make_photo(i, path, "jpegsave", "--Q", 90, "--strip")
        else:
            big = path + ".big.jpg"
            make_photo(i, big, "jpegsave", "--Q", 90, "--strip")
            vips("thumbnail", big, path + "[Q=90,strip]", WIDTH)
            os.remove(big)
        made.append(path)
    open(marker, "w").close()
    return made


def tree_folders():
    """FOLDERS folders three levels deep: 2015/trip 1/day 1, ..."""
    folders = []
    year = trip = 0
    while len(folders) < FOLDERS:
        year += 1
        for trip in range(1, 4):
            for day in range(1, 4):
                if len(folders) < FOLDERS:
                    folders.append(os.path.join(str(2014 + year), "trip %d" % trip, "day %d" % day))
    return folders


def make_tree_and_flat(sources):
    for folder in (TREE, FLAT):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    folders = tree_folders()
    for n in range(PHOTOS):
        name = "IMG_%05d.jpg" % (n + 1)
        source = sources[n % len(sources)]
        where = os.path.join(TREE, folders[n % len(folders)])
        os.makedirs(where, exist_ok=True)
        os.link(source, os.path.join(where, name))
        os.link(source, os.path.join(FLAT, name))


def tree_rss_mb(pid):
    """The resident memory of `pid` and every process below it, in MB."""
    total = 0
    todo = [pid]
    while todo:
        p = todo.pop()
        try:
            with open("/proc/%d/status" % p) as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
            for task in os.listdir("/proc/%d/task" % p):
                with open("/proc/%d/task/%s/children" % (p, task)) as f:
                    todo += [int(c) for c in f.read().split()]
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total / 1024.0


def run(argv):
    """Wall time and the highest sampled memory of the run and its workers."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    peak = 0.0
    while child.poll() is None:
        peak = max(peak, tree_rss_mb(child.pid))
        time.sleep(0.01)
    elapsed = time.perf_counter() - start
    if child.returncode != 0:
        sys.exit("failed: %s: %s" % (" ".join(argv), child.stderr.read().decode()))
    said = child.stderr.read().decode().strip().splitlines()
    return elapsed, peak, said[-1] if said else ""


def main():
    sources = make_sources()
    make_tree_and_flat(sources)
    tree, tree_peak, tree_said = run([CLI, "--photos", "--recursive", "-y", TREE])
    again, again_peak, again_said = run([CLI, "--photos", "--recursive", "-y", TREE])
    flat, flat_peak, _ = run([CLI, "--photos", "-y", FLAT])
    print("%d photos of %dx%d, %d folders, %d cores" %
          (PHOTOS, WIDTH, WIDTH * 3 // 4, FOLDERS, os.cpu_count() or 1))
    print("tree:    %8.2f s  peak %6.1f MB  %s" % (tree, tree_peak, tree_said))
    print("rerun:   %8.3f s  peak %6.1f MB  %s" % (again, again_peak, again_said))
    print("flat:    %8.2f s  peak %6.1f MB" % (flat, flat_peak))
    print("tree / flat:  %.3f (goal <= 1.1)" % (tree / flat))
    print("rerun / tree: %.4f (goal < 0.01)" % (again / tree))
    print("peak memory:  %.1f MB (goal < 512)" % max(tree_peak, again_peak, flat_peak))


if __name__ == "__main__":
    main()
