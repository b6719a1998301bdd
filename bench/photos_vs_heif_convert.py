#!/usr/bin/env python3
"""Times lumenfold-cli --photos against heif-convert then vipsthumbnail on
12-MP HEIC photos.

Usage: bench/photos_vs_heif_convert.py [BUILD_DIR] [ROUNDS] [PHOTOS]

Encodes a few photo-like pictures of 4000x3000 as HEIC with an embedded
thumbnail of 320x240, as phones store them, once, under /tmp (encoding is
slow: about 14 s a photo), and copies them under PHOTOS names (default 40,
IMG_0001.HEIC ...) into a folder of their own. Then runs, alternately for
ROUNDS rounds (default 5):
  - lumenfold-cli --photos --size 3 from an empty thumbnail folder,
  - the same again with nothing changed,
  - what users run today: heif-convert for each photo to JPEG, one after
    another as a shell loop does, then one vipsthumbnail -s 320x240 over
    the JPEGs, from an empty folder,
and prints the median wall time of each, the ratios the goals are about, the
peak resident memory of lumenfold-cli and where the other pipeline's time
goes.
"""
import os
import shutil
import statistics
import subprocess
import sys
import time

from photo_bench import first_and_again, make_photo, photos, timed

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-rel")
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
PHOTOS = int(sys.argv[3]) if len(sys.argv) > 3 else 40
ENCODED = "/tmp/lumenfold-bench-heic"  # The encoded photos, kept between runs.
FOLDER = "/tmp/lumenfold-bench-heic-album"
THEIR_OUT = "/tmp/lumenfold-bench-heif-convert"
SOURCES = 3  # Distinct photos; the rest are copies of them.






def encoded_sources():
    """The HEIC photos, encoded once and kept: a thumbnail of 320 on the long
    side of a 4000x3000 photo is the 320x240 phones embed."""
    os.makedirs(ENCODED, exist_ok=True)
    paths = []
    for i in range(SOURCES):
        heic = os.path.join(ENCODED, "source%d.heic" % i)
        if not os.path.exists(heic):
            png = os.path.join(ENCODED, "source%d.png" % i)
            make_photo(i, png, "pngsave", "--compression", 1, "--strip")
            print("encoding %s (slow)" % heic, flush=True)
            subprocess.check_call(["heif-enc", "-q", "60", "-t", "320", "-o", heic + ".part", png],
                                  stdout=subprocess.DEVNULL)
            os.rename(heic + ".part", heic)
            os.remove(png)
        paths.append(heic)
    return paths


def make_folder():
    sources = encoded_sources()
    marker = os.path.join(FOLDER, ".complete-%d-v1" % PHOTOS)
    if os.path.exists(marker):
        return
    shutil.rmtree(FOLDER, ignore_errors=True)
    os.makedirs(FOLDER)
    for n in range(PHOTOS):
        shutil.copyfile(sources[n % SOURCES], os.path.join(FOLDER, "IMG_%04d.HEIC" % (n + 1)))
    open(marker, "w").close()






def theirs():
    """heif-convert for each photo, one after another, then vipsthumbnail
    over all the JPEGs; the time of the whole, of each step, and the
    processor time of the whole."""
    shutil.rmtree(THEIR_OUT, ignore_errors=True)
    os.makedirs(THEIR_OUT)
    start = time.perf_counter()
    jpegs = []
    cpu = 0.0
    for photo in photos(FOLDER):
        jpeg = os.path.join(THEIR_OUT, os.path.splitext(os.path.basename(photo))[0] + ".jpg")
        cpu += timed(["heif-convert", photo, jpeg])[2]
        jpegs.append(jpeg)
    converted = time.perf_counter()
    cpu += timed(["vipsthumbnail", "-s", "320x240", "-o", "tn_%s.jpg"] + jpegs)[2]
    end = time.perf_counter()
    return end - start, converted - start, end - converted, cpu


def made_by_us():
    thumbs = os.path.join(FOLDER, "DSC_thumbs")
    names = os.listdir(thumbs)
    return (sum(1 for n in names if n.endswith(".view.jpg")),
            sum(1 for n in names if n.endswith(".jpg") and not n.endswith(".view.jpg")))


def main():
    make_folder()
    cli = os.path.join(BUILD, "cli", "lumenfold-cli")
    ours = [cli, "--photos", "--size", "3", "-y", "-q", FOLDER]
    runs = {"first": [], "again": [], "theirs": [], "heif-convert": [], "vipsthumbnail": []}
    cpu = {"first": [], "theirs": []}
    peak = 0.0
    for _ in range(ROUNDS):
        first, again, c, rss = first_and_again(ours, FOLDER)
        runs["first"].append(first)
        runs["again"].append(again)
        cpu["first"].append(c)
        peak = max(peak, rss)
        whole, convert, thumbnail, c = theirs()
        cpu["theirs"].append(c)
        runs["theirs"].append(whole)
        runs["heif-convert"].append(convert)
        runs["vipsthumbnail"].append(thumbnail)
    n = len(photos(FOLDER))
    views, thumbs = made_by_us()
    med = {k: statistics.median(v) for k, v in runs.items()}
    for key, label in (("first", "lumenfold-cli --photos"), ("again", "  the same, nothing changed"),
                       ("theirs", "heif-convert + vipsthumbnail"),
                       ("heif-convert", "  heif-convert, each photo"),
                       ("vipsthumbnail", "  vipsthumbnail -s 320x240")):
        print("%-30s median %6.3f s  (%s)" % (label, med[key], ", ".join("%.3f" % t for t in runs[key])))
    print("%d HEIC photos of 12 MP; we made %d thumbnails and %d JPEG copies; "
          "%d cores, load average %.1f at the end" %
          (n, thumbs, views, os.cpu_count(), os.getloadavg()[0]))
    print("per photo                 ours %.3f s, heif-convert %.3f s, vipsthumbnail %.3f s" %
          (med["first"] / n, med["heif-convert"] / n, med["vipsthumbnail"] / n))
    print("processor time            ours %.2f s, theirs %.2f s (medians)" %
          (statistics.median(cpu["first"]), statistics.median(cpu["theirs"])))
    ratio, again = med["first"] / med["theirs"], med["again"] / med["first"]
    goals = (("ours / theirs", "%.2f" % ratio, "0.5 or less", ratio <= 0.5),
             ("second run / first run", "%.3f" % again, "under 0.05", again < 0.05),
             ("peak memory", "%.1f MB" % peak, "under 512 MB", peak < 512))
    for label, value, goal, met in goals:
        print("%-25s %s (goal: %s) %s" % (label, value, goal, "goal met" if met else "goal missed"))


if __name__ == "__main__":
    main()
