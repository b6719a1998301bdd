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

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-rel")
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
PHOTOS = int(sys.argv[3]) if len(sys.argv) > 3 else 48
FOLDER = "/tmp/lumenfold-bench-photos"
VIPS_OUT = "/tmp/lumenfold-bench-vipsthumbnail"
SOURCES = 6  # Distinct photos; the rest are copies of them.


def vips(*args):
    subprocess.check_call(["vips"] + [str(a) for a in args])


def make_source(index, path):
    """A 4000x3000 picture with a photo's detail: lightly smoothed noise in
    each channel over a colour gradient, so the JPEG weighs what a phone's
    does (3-5 MB)."""
    work = path + ".work"
    os.makedirs(work, exist_ok=True)
    v = lambda name: os.path.join(work, name + ".v")
    vips("xyz", v("xy"), 4000, 3000)
    vips("linear", v("xy"), v("ramp"), "0.03 0.05", "%d 40" % (20 * index))
    vips("bandjoin", "%s %s" % (v("ramp"), v("ramp")), v("ramps"))
    vips("extract_band", v("ramps"), v("base"), 0, "--n", 3)
    bands = []
    for band in range(3):
        vips("gaussnoise", v("noise"), 4000, 3000, "--sigma", 22, "--mean", 0,
             "--seed", 3 * index + band)
        vips("gaussblur", v("noise"), v("soft%d" % band), 0.8)
        bands.append(v("soft%d" % band))
    vips("bandjoin", " ".join(bands), v("detail"))
    vips("add", v("base"), v("detail"), v("rgb"))
    vips("cast", v("rgb"), v("rgb8"), "uchar")
    vips("copy", v("rgb8"), v("srgb"), "--interpretation", "srgb")
    vips("jpegsave", v("srgb"), path, "--Q", 90, "--strip")
    shutil.rmtree(work)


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
        make_source(i, path)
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


def timed(argv):
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.execvp(argv[0], argv)
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: %s" % " ".join(argv[:4]))
    return elapsed, usage.ru_maxrss / 1024.0, usage.ru_utime + usage.ru_stime


def photos():
    return sorted(os.path.join(FOLDER, n) for n in os.listdir(FOLDER) if n.startswith("IMG_"))


def other_tools():
    """igal2 and llgal, once each, in folders of links to the photos."""
    env = dict(os.environ, PATH="/usr/bin:/bin")  # Debian's ImageMagick, as they expect.
    for tool, argv in (("igal2", ["igal2", "-s", "--xy", "320"]), ("llgal", ["llgal", "-s"])):
        if shutil.which(tool) is None:
            continue
        work = "/tmp/lumenfold-bench-" + tool
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        for photo in photos():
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
    theirs = ["vipsthumbnail", "-s", "320x240", "-o", VIPS_OUT + "/%s.jpg"] + photos()
    runs = {"first": [], "again": [], "vipsthumbnail": []}
    cpu = {"first": [], "vipsthumbnail": []}
    peak = 0.0
    for _ in range(ROUNDS):
        shutil.rmtree(os.path.join(FOLDER, "DSC_thumbs"), ignore_errors=True)
        t, rss, c = timed(ours)
        runs["first"].append(t)
        cpu["first"].append(c)
        peak = max(peak, rss)
        t, rss, _ = timed(ours)
        runs["again"].append(t)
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
          (len(photos()), os.cpu_count(), os.getloadavg()[0]))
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
