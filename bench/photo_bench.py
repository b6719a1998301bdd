"""What the photo benchmarks share: photo-like pictures made with the vips
command, and timing a program run with its peak memory."""
import os
import shutil
import subprocess
import sys
import time


def vips(*args):
    subprocess.check_call(["vips"] + [str(a) for a in args])


def make_photo(index, path, saver, *save_args):
    """A 4000x3000 picture with a photo's detail: lightly smoothed noise in
    each channel over a colour gradient, so that an encoder has as much to
    keep as in a phone's photo (a JPEG of it weighs 3-5 MB). Written to
    `path` by the vips operation `saver` ("jpegsave", "pngsave") with
    `save_args`."""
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
    vips(saver, v("srgb"), path, *save_args)
    shutil.rmtree(work)


def timed(argv):
    """Runs argv with standard output discarded: its wall time, its peak
    resident memory in MB and its processor time. Ends the benchmark if it
    fails."""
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


def photos(folder):
    """The photos of a benchmark's folder (IMG_...), sorted."""
    return sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.startswith("IMG_"))


def first_and_again(argv, folder):
    """Runs a thumbnail-making argv from an empty thumbnail folder and no
    page, then again with nothing changed: the two wall times, the first's
    processor time and the higher peak memory of the two."""
    shutil.rmtree(os.path.join(folder, "DSC_thumbs"), ignore_errors=True)
    if os.path.exists(os.path.join(folder, "DSC.htm")):
        os.remove(os.path.join(folder, "DSC.htm"))
    first, first_rss, cpu = timed(argv)
    again, again_rss, _ = timed(argv)
    return first, again, cpu, max(first_rss, again_rss)
