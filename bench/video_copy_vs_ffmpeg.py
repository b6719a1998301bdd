#!/usr/bin/env python3
"""Times a video's poster and web copy through lumenfold's decoding workers
against ffmpeg's own transcoding of the same clip.

Usage: bench/video_copy_vs_ffmpeg.py [BUILD_DIR] [ROUNDS]

Makes, once, under /tmp, a 30-second 1080p HEVC clip with AAC sound in
QuickTime, turned by its display matrix, as phones record (encoding it
takes a minute or two). Then runs, alternately for ROUNDS rounds
(default 3):
  - video_copy_bench (built beside lumenfold-decoder): the clip inspected,
    its poster in two styles and its web copy, each through a worker,
  - ffmpeg -i clip.mov -c:v libx264 -preset veryfast -c:a aac out.mp4,
and prints the median wall time of each, their ratio (the goal: at most
1.1) and the peak memory the worker held.
"""
import os
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-rel")
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
CLIP = "/tmp/lumenfold-bench-video/clip.mov"


def make_clip():
    if os.path.exists(CLIP):
        return
    os.makedirs(os.path.dirname(CLIP), exist_ok=True)
    subprocess.run(
        ["ffmpeg", "-nostdin", "-loglevel", "error", "-y",
         "-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=30:d=30",
         "-f", "lavfi", "-i", "sine=frequency=440:duration=30",
         "-c:v", "libx265", "-preset", "ultrafast", "-x265-params", "log-level=none",
         "-tag:v", "hvc1", "-c:a", "aac", "-shortest", CLIP + ".flat.mov"], check=True)
    # The display matrix, set on a copy of the streams (ffmpeg drops it
    # while it encodes).
    subprocess.run(
        ["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", CLIP + ".flat.mov",
         "-c", "copy", "-metadata:s:v:0", "rotate=90", CLIP + ".part.mov"], check=True)
    os.remove(CLIP + ".flat.mov")
    os.rename(CLIP + ".part.mov", CLIP)


def workers_peak(pid_of_run, peaks):
    """The largest address space and resident set of the run's workers."""
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/stat") as stat:
                if int(stat.read().rsplit(")", 1)[1].split()[1]) != pid_of_run:
                    continue
            with open(f"/proc/{pid}/status") as status:
                text = status.read()
        except (OSError, IndexError, ValueError):
            continue
        peak = re.search(r"VmPeak:\s+(\d+)", text)
        resident = re.search(r"VmHWM:\s+(\d+)", text)
        if peak and resident:  # Not while it ends, its memory gone.
            peaks[0] = max(peaks[0], int(peak.group(1)))
            peaks[1] = max(peaks[1], int(resident.group(1)))


def ours():
    out = os.path.join(os.path.dirname(CLIP), "copy.mp4")
    start = time.monotonic()
    run = subprocess.Popen([os.path.join(BUILD, "cli", "video_copy_bench"), CLIP, out],
                           stdout=subprocess.PIPE, text=True)
    peaks = [0, 0]
    while run.poll() is None:
        workers_peak(run.pid, peaks)
        time.sleep(0.05)
    wall = time.monotonic() - start
    parts = dict(line.split() for line in run.stdout.read().splitlines())
    if run.returncode != 0:
        sys.exit("video_copy_bench failed")
    return wall, parts, peaks


def theirs():
    out = os.path.join(os.path.dirname(CLIP), "ffmpeg.mp4")
    start = time.monotonic()
    subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", CLIP,
                    "-c:v", "libx264", "-preset", "veryfast", "-c:a", "aac", out], check=True)
    return time.monotonic() - start


def main():
    make_clip()
    our_times, their_times, posters, copies = [], [], [], []
    peaks = [0, 0]
    for _ in range(ROUNDS):
        wall, parts, round_peaks = ours()
        our_times.append(wall)
        posters.append(float(parts["poster"]))
        copies.append(float(parts["copy"]))
        peaks = [max(a, b) for a, b in zip(peaks, round_peaks)]
        their_times.append(theirs())
    ours_median = statistics.median(our_times)
    theirs_median = statistics.median(their_times)
    print(f"lumenfold poster + web copy: {ours_median:.2f} s "
          f"(poster {statistics.median(posters):.2f} s, copy {statistics.median(copies):.2f} s)")
    print(f"ffmpeg -c:v libx264 -preset veryfast -c:a aac: {theirs_median:.2f} s")
    print(f"ratio: {ours_median / theirs_median:.2f} (goal: at most 1.1)")
    print(f"worker's peak: {peaks[0] // 1024} MB of address space, {peaks[1] // 1024} MB resident")


if __name__ == "__main__":
    main()
