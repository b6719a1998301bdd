#!/usr/bin/env python3
"""What decoding every picture in a confined worker process costs a run:
lumenfold-cli of two builds, one without the workers (BEFORE) and one with
them (AFTER), on the 48-photo folders of the thumbnails and photo album
benchmarks.

Usage: bench/decoder_sandbox_cost.py BEFORE_BUILD AFTER_BUILD [ROUNDS]

Makes the folders once (as bench/thumbnails_vs_vipsthumbnail.py and
bench/photo_album_vs_vipsthumbnail.py do), then runs, for ROUNDS rounds
(default 7), each build in turn (which goes first alternates), from an
empty renditions folder:
  - lumenfold-cli --thumbnails --size 3 on the thumbnails folder,
  - lumenfold-cli --photos --size 3 on the photo album folder,
and prints, for each, the median wall time of each build, the median of the
paired ratios AFTER/BEFORE, and each build's peak resident memory (the
largest of the process and its workers).
"""
import os
import shutil
import statistics
import sys

ARGS = sys.argv[1:]
if len(ARGS) < 2:
    sys.exit(__doc__)
# The folder makers read their own command line when imported.
sys.argv = sys.argv[:1]
import photo_album_vs_vipsthumbnail as album  # noqa: E402
import thumbnails_vs_vipsthumbnail as thumbs  # noqa: E402
from photo_bench import photos, timed  # noqa: E402

# Folders of its own, so that another benchmark's run leaves these alone.
thumbs.FOLDER = "/tmp/lumenfold-bench-sandbox-thumbnails"
album.FOLDER = "/tmp/lumenfold-bench-sandbox-album"
BEFORE, AFTER = (os.path.join(os.path.abspath(b), "cli", "lumenfold-cli") for b in ARGS[:2])
ROUNDS = int(ARGS[2]) if len(ARGS) > 2 else 7


def empty_renditions(folder):
    shutil.rmtree(os.path.join(folder, "DSC_thumbs"), ignore_errors=True)
    page = os.path.join(folder, "DSC.htm")
    if os.path.exists(page):
        os.remove(page)


def main():
    thumbs.make_folder()
    album.make_folder()
    jobs = [
        ("--thumbnails", thumbs.FOLDER, ["--thumbnails", "--size", "3", "-y", "-q"]),
        ("--photos", album.FOLDER, ["--photos", "--size", "3", "-y", "-q"]),
    ]
    for name, folder, args in jobs:
        times = {BEFORE: [], AFTER: []}
        memory = {BEFORE: [], AFTER: []}
        ratios = []
        for round_ in range(ROUNDS):
            order = [BEFORE, AFTER] if round_ % 2 == 0 else [AFTER, BEFORE]
            got = {}
            for cli in order:
                empty_renditions(folder)
                seconds, rss, _ = timed([cli] + args + [folder])
                got[cli] = seconds
                times[cli].append(seconds)
                memory[cli].append(rss)
            ratios.append(got[AFTER] / got[BEFORE])
        empty_renditions(folder)
        print("%s on %d photos, %d rounds:" % (name, len(photos(folder)), ROUNDS))
        print("  before  %.3f s (median)  peak %.0f MB" %
              (statistics.median(times[BEFORE]), max(memory[BEFORE])))
        print("  after   %.3f s (median)  peak %.0f MB" %
              (statistics.median(times[AFTER]), max(memory[AFTER])))
        print("  after/before, paired: median %.3f (from %.3f to %.3f)" %
              (statistics.median(ratios), min(ratios), max(ratios)))
    print("(%d cores, load %.1f)" % (os.cpu_count(), os.getloadavg()[0]))


if __name__ == "__main__":
    main()
