#!/usr/bin/env python3
"""Times lumenfold-cli --photos against vipsthumbnail on 12-MP photos, and
weighs what a phone fetches of the album it makes.

Usage: bench/photo_album_vs_vipsthumbnail.py [BUILD_DIR] [ROUNDS] [PHOTOS]

Makes a folder of PHOTOS (default 48) photo-like JPEGs of 4000x3000 under
/tmp once (a quarter of them stored sideways, tagged with EXIF orientation 6
or 8, as phones store portrait photos), then runs, alternately for ROUNDS
rounds (default 5):
  - lumenfold-cli --photos --size 3 from an empty renditions folder (two
    thumbnails, copies of long side 1280 and 2560 and a view page for each
    photo, from one decoding of it, one photo a core),
  - the same again with nothing changed,
  - vipsthumbnail -s 2560 over all the photos in one call, as it is
    normally run (libvips' own threads on every core),
  - vipsthumbnail -s 2560 --vips-concurrency=1 in one process a core, each
    over its share of the photos, as lumenfold-cli shares out the work,
and prints the median wall time of each, the ratios the goals are about and
the peak resident memory of lumenfold-cli. Then it makes the album of a
300-photo folder (links to the same photos) once and adds up the bytes a
phone fetches for its first screen (the page and the 2x thumbnails that are
not lazy) and for one view page (the page and its 1280 copy). With Node and
the browser tests' packages installed (npm ci in tests/browser), it also
opens both pages in headless Chromium as a phone of 390x844 at scale 3 and
sums what was really fetched, then asks Lighthouse for the performance
score of each (album_phone_fetch.mjs beside this script).
"""
import math
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys

from photo_bench import make_photo, photos, timed
from thumbnails_vs_vipsthumbnail import sideways

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-rel")
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
PHOTOS = int(sys.argv[3]) if len(sys.argv) > 3 else 48
WORK = "/tmp/lumenfold-bench-album"
FOLDER = os.path.join(WORK, "photos")
BIG = os.path.join(WORK, "album300")  # 300 links to the same photos.
BIG_PHOTOS = 300
VIPS_OUT = os.path.join(WORK, "vipsthumbnail")
SOURCES = 6  # Distinct photos; the rest are copies of them.
CORES = os.cpu_count() or 1


def make_folder():
    """The photos, made once; the same kind as the thumbnails benchmark's."""
    marker = os.path.join(FOLDER, ".complete-%d-v1" % PHOTOS)
    if os.path.exists(marker):
        return
    shutil.rmtree(FOLDER, ignore_errors=True)
    os.makedirs(FOLDER)
    sources = []
    for i in range(SOURCES):
        path = os.path.join(FOLDER, ".source%d.jpg" % i)
        make_photo(i, path, "jpegsave", "--Q", 90, "--strip")
        sources.append(path)
    for n in range(PHOTOS):
        name = os.path.join(FOLDER, "IMG_%04d.jpg" % (n + 1))
        source = sources[n % SOURCES]
        if n % 8 == 3:
            sideways(source, name, 6)
        elif n % 8 == 7:
            sideways(source, name, 8)
        else:
            shutil.copyfile(source, name)
    open(marker, "w").close()


def make_big_folder():
    """BIG_PHOTOS hard links to the photos under names of their own."""
    shutil.rmtree(BIG, ignore_errors=True)
    os.makedirs(BIG)
    shots = photos(FOLDER)
    for n in range(BIG_PHOTOS):
        os.link(shots[n % len(shots)], os.path.join(BIG, "IMG_%04d.jpg" % (n + 1)))


def empty_renditions(folder):
    shutil.rmtree(os.path.join(folder, "DSC_thumbs"), ignore_errors=True)
    if os.path.exists(os.path.join(folder, "DSC.htm")):
        os.remove(os.path.join(folder, "DSC.htm"))


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def vips_parallel(shots):
    """One vipsthumbnail a core, each over an equal share of the photos, in
    one timed call (xargs), libvips' own threads off."""
    share = math.ceil(len(shots) / CORES)
    return ["sh", "-c", 'printf "%s\\0" "$@" | xargs -0 -P{0} -n{1} vipsthumbnail '
            "-s 2560 --vips-concurrency=1 -o {2}/%s.jpg".format(CORES, share, VIPS_OUT),
            "sh"] + shots


def attribute(tag, name):
    found = re.search(r'\s%s="([^"]*)"' % name, tag)
    return found.group(1) if found else None


def size(folder, href):
    return os.path.getsize(os.path.join(folder, href))


def first_screen_bytes(folder):
    """The album page and the 2x thumbnails of its pictures that are not
    lazy, which a phone at scale 3 fetches before anything is scrolled."""
    page = os.path.join(folder, "DSC.htm")
    with open(page, encoding="utf-8") as f:
        html = f.read()
    images = re.findall(r"<img\b[^>]*>", html)
    eager = [tag for tag in images if attribute(tag, "loading") != "lazy"]
    thumbs = 0
    for tag in eager:
        srcset = attribute(tag, "srcset")
        best = srcset.split(",")[-1].split()[0] if srcset else attribute(tag, "src")
        thumbs += size(folder, best)
    return os.path.getsize(page), len(eager), len(images), thumbs


def view_bytes(folder, name):
    """A view page and the picture in it a phone fetches: the copy of long
    side 1280 where the page offers it, or the first one it names."""
    page = os.path.join(folder, "DSC_thumbs", name + ".html")
    with open(page, encoding="utf-8") as f:
        html = f.read()
    tag = re.search(r"<img\b[^>]*>", html).group(0)
    candidates = [attribute(tag, "src")]
    if attribute(tag, "srcset"):
        candidates += [part.split()[0] for part in attribute(tag, "srcset").split(",")]
    choice = next((c for c in candidates if "1280" in c), candidates[0])
    base = os.path.dirname(page)
    return os.path.getsize(page), choice, os.path.getsize(os.path.join(base, choice))


def browser():
    """The phone's fetches in headless Chromium and Lighthouse's scores, when
    Node and the browser tests' packages are there."""
    script = os.path.join(HERE, "album_phone_fetch.mjs")
    modules = os.path.join(ROOT, "tests", "browser", "node_modules")
    if shutil.which("node") is None or not os.path.isdir(os.path.join(modules, "playwright-core")):
        print("browser                   skipped (no node, or no npm ci in tests/browser)")
        return
    server = subprocess.Popen([sys.executable, "-m", "http.server", "--bind", "127.0.0.1", "0"],
                              cwd=BIG, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        line = server.stdout.readline()  # "Serving HTTP on 127.0.0.1 port N ..."
        port = re.search(r"port (\d+)", line).group(1)
        base = "http://127.0.0.1:%s/" % port
        subprocess.run(["node", script, base + "DSC.htm", base + "DSC_thumbs/IMG_0001.jpg.html"],
                       check=False)
    finally:
        server.send_signal(signal.SIGINT)
        server.wait()


def main():
    make_folder()
    cli = os.path.join(BUILD, "cli", "lumenfold-cli")
    ours = [cli, "--photos", "--size", "3", "-y", "-q", FOLDER]
    shots = photos(FOLDER)
    serial = ["vipsthumbnail", "-s", "2560", "-o", VIPS_OUT + "/%s.jpg"] + shots
    parallel = vips_parallel(shots)
    runs = {"first": [], "again": [], "serial": [], "parallel": []}
    cpu = {"first": [], "serial": [], "parallel": []}
    peak = 0.0

    def run_ours():
        nonlocal peak
        empty_renditions(FOLDER)
        first, rss1, c = timed(ours)
        again, rss2, _ = timed(ours)
        runs["first"].append(first)
        runs["again"].append(again)
        cpu["first"].append(c)
        peak = max(peak, rss1, rss2)

    def run_vips(key, argv):
        fresh(VIPS_OUT)
        t, _, c = timed(argv)
        runs[key].append(t)
        cpu[key].append(c)

    for r in range(ROUNDS):
        # Who goes first swaps each round, so a drift in the machine's load
        # falls on both.
        steps = [run_ours, lambda: run_vips("serial", serial), lambda: run_vips("parallel", parallel)]
        if r % 2:
            steps.reverse()
        for step in steps:
            step()
    med = {k: statistics.median(v) for k, v in runs.items()}
    for key, label in (("first", "lumenfold-cli --photos"), ("again", "  the same, nothing changed"),
                       ("serial", "vipsthumbnail -s 2560"),
                       ("parallel", "  %d at once, concurrency 1" % CORES)):
        print("%-30s median %6.3f s  (%s)" % (label, med[key], ", ".join("%.3f" % t for t in runs[key])))
    print("%d photos of 12 MP, %d cores, load average %.1f at the end" %
          (len(shots), CORES, os.getloadavg()[0]))
    print("processor time            ours %.2f s, vipsthumbnail %.2f s, %d at once %.2f s (medians)" %
          (statistics.median(cpu["first"]), statistics.median(cpu["serial"]), CORES,
           statistics.median(cpu["parallel"])))
    print("ours / vipsthumbnail      %.2f (goal: 1.3 or less)" % (med["first"] / med["serial"]))
    print("ours / %d vipsthumbnails   %.2f" % (CORES, med["first"] / med["parallel"]))
    # Less swayed by other work on the machine than the wall times.
    print("ours / vipsthumbnail, processor time %.2f" %
          (statistics.median(cpu["first"]) / statistics.median(cpu["serial"])))
    print("second run / first run    %.4f (goal: under 0.01)" % (med["again"] / med["first"]))
    print("peak memory               %.1f MB (goal: under 512 MB)" % peak)

    make_big_folder()
    t, rss, _ = timed([cli, "--photos", "--size", "3", "-y", "-q", BIG])
    print("album of %d photos        %.1f s, %.1f MB" % (BIG_PHOTOS, t, rss))
    page, eager, total, thumbs = first_screen_bytes(BIG)
    print("first screen, on disk     %.1f kB: page %.1f kB + %d of %d thumbnails (2x) %.1f kB "
          "(goal: under 300 kB)" % ((page + thumbs) / 1000, page / 1000, eager, total, thumbs / 1000))
    view, picture, picture_size = view_bytes(BIG, "IMG_0001.jpg")
    print("view page, on disk        %.1f kB: page %.1f kB + %s %.1f kB (goal: under 400 kB)" %
          ((view + picture_size) / 1000, view / 1000, picture, picture_size / 1000))
    browser()


if __name__ == "__main__":
    main()
