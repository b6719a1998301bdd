#!/usr/bin/env python3
"""Times lumenfold-cli --thumbnails against vipsthumbnail on 12-MP photos.

Usage: bench/thumbnails_vs_vipsthumbnail.py [BUILD_DIR] [ROUNDS] [PHOTOS]

Makes a folder of PHOTOS (default 48) photo-like JPEGs of 4000x3000 under
/tmp once (a quarter of them stored sideways, tagged with EXIF orientation 6
or 8, as phones store portrait photos), then runs, alternately for ROUNDS
rounds (default 5):
  - lumenfold-cli --thumbnails --size 3 from an empty thumbnail folder,
  - the same again with nothing changed,
  - vipsthumbnail -s 320x240 over the same photos into a folder of its own,
and prints the median wall time of each, the ratios the goals are about and
the peak resident memory of lumenfold-cli. igal2 and llgal, when installed,
are timed once each on the same photos (they are slow).
"""
import os
import shutil
import statistics
import struct
import subprocess
import sys
import time

from photo_bench import first_and_again, make_photo, photos, timed, vips

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-rel")
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
PHOTOS = int(sys.argv[3]) if len(sys.argv) > 3 else 48
FOLDER = "/tmp/lumenfold-bench-photos"
VIPS_OUT = "/tmp/lumenfold-bench-vipsthumbnail"
SOURCES = 6  # Distinct photos; the rest are copies of them.






def sideways(source, path, orientation):
    """The photo stored turned, with the EXIF tag that turns it back."""
    tmp = path + ".v"
    vips("rot", source, tmp, "d270" if orientation == 6 else "d90")
    vips("jpegsave", tmp, path, "--Q", 90, "--strip")
    os.remove(tmp)
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data[:2] + exif_orientation(orientation) + data[2:])


def exif_orientation(orientation):
    """An APP1 segment holding only the orientation tag (0x0112)."""
    tiff = (b"MM\x00\x2a" + struct.pack(">I", 8) + struct.pack(">H", 1) +
            struct.pack(">HHIHH", 0x0112, 3, 1, orientation, 0) + struct.pack(">I", 0))
    body = b"Exif\x00\x00" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body


def make_folder():
    marker = os.path.join(FOLDER, ".complete-%d-v3" % PHOTOS)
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






def other_tools():
    """igal2 and llgal, once each, in folders of links to the photos."""
    env = dict(os.environ, PATH="/usr/bin:/bin")  # Debian's ImageMagick, as they expect.
    for tool, argv in (("igal2", ["igal2", "-s", "--xy", "320"]), ("llgal", ["llgal", "-s"])):
        if shutil.which(tool) is None:
            continue
        work = "/tmp/lumenfold-bench-" + tool
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        for photo in photos(FOLDER):
            os.link(photo, os.path.join(work, os.path.basename(photo)))
        start = time.perf_counter()
        subprocess.check_call(argv, cwd=work, env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        print("%-30s once   %6.3f s" % (tool, time.perf_counter() - start))
        shutil.rmtree(work)


def main():
    make_folder()
    cli = os.path.join(BUILD, "cli", "lumenfold-cli")
    ours = [cli, "--thumbnails", "--size", "3", "-y", "-q", FOLDER]
    theirs = ["vipsthumbnail", "-s", "320x240", "-o", VIPS_OUT + "/%s.jpg"] + photos(FOLDER)
    runs = {"first": [], "again": [], "vipsthumbnail": []}
    cpu = {"first": [], "vipsthumbnail": []}
    peak = 0.0
    for _ in range(ROUNDS):
        first, again, c, rss = first_and_again(ours, FOLDER)
        runs["first"].append(first)
        runs["again"].append(again)
        cpu["first"].append(c)
        peak = max(peak, rss)
        shutil.rmtree(VIPS_OUT, ignore_errors=True)
        os.makedirs(VIPS_OUT)
        t, _, c = timed(theirs)
        runs["vipsthumbnail"].append(t)
        cpu["vipsthumbnail"].append(c)
    med = {k: statistics.median(v) for k, v in runs.items()}
    for key, label in (("first", "lumenfold-cli --thumbnails"), ("again", "  the same, nothing changed"),
                       ("vipsthumbnail", "vipsthumbnail -s 320x240")):
        print("%-30s median %6.3f s  (%s)" % (label, med[key], ", ".join("%.3f" % t for t in runs[key])))
    print("%d photos of 12 MP, %d cores, load average %.1f at the end" %
          (len(photos(FOLDER)), os.cpu_count(), os.getloadavg()[0]))
    # The same decoding work either way; the wall-time ratio is how many of
    # the cores the run got.
    print("processor time            ours %.2f s, vipsthumbnail %.2f s (medians)" %
          (statistics.median(cpu["first"]), statistics.median(cpu["vipsthumbnail"])))
    print("ours / vipsthumbnail      %.2f (goal: 0.6 or less)" % (med["first"] / med["vipsthumbnail"]))
    print("second run / first run    %.3f (goal: under 0.1)" % (med["again"] / med["first"]))
    print("peak memory               %.1f MB (goal: under 256 MB)" % peak)
    other_tools()


if __name__ == "__main__":
    main()
