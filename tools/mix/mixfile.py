"""The mixed sound a run wrote with morrowgate-runner --mix: 32-bit float stereo, 16 ms of sound a frame.

    python3 mixfile.py MIX.wav peak                 the largest sample, as a fraction of full scale
    python3 mixfile.py MIX.wav rms FIRST LAST       dB RMS of frames FIRST to LAST (both channels)
    python3 mixfile.py MIX.wav heard                dB RMS while something is heard: the median and the
                                                    loudest of the half seconds above -60 dB
"""
import array
import math
import struct
import sys

FRAME_SECONDS = 0.016


def read(path):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit("%s is not a WAVE file" % path)
    pos, rate, samples = 12, 0, None
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            tag, channels, rate = struct.unpack("<HHI", body[:8])
            if tag != 3 or channels != 2:
                sys.exit("%s is not float stereo" % path)
        elif chunk == b"data":
            samples = array.array("f")
            samples.frombytes(body[:len(body) // 4 * 4])
        pos += 8 + size + (size & 1)
    if samples is None or not rate:
        sys.exit("%s has no sound" % path)
    return samples, rate


def rms_db(samples, rate, first, last):
    start = 2 * int(round(first * FRAME_SECONDS * rate))
    end = min(len(samples), 2 * int(round((last + 1) * FRAME_SECONDS * rate)))
    if end <= start:
        sys.exit("frames %d to %d are past the end of the sound" % (first, last))
    total = 0.0
    for s in samples[start:end]:
        total += s * s
    value = math.sqrt(total / (end - start))
    return 20 * math.log10(value) if value > 0 else -120.0


def heard(samples, rate):
    window = 2 * rate // 2
    levels = []
    for start in range(0, len(samples) - window + 1, window):
        total = 0.0
        for s in samples[start:start + window]:
            total += s * s
        value = math.sqrt(total / window)
        if value > 0.001:
            levels.append(20 * math.log10(value))
    if not levels:
        return None
    levels.sort()
    return levels[len(levels) // 2], levels[-1]


def main():
    samples, rate = read(sys.argv[1])
    if sys.argv[2] == "peak":
        print("%.4f" % max(abs(s) for s in samples))
    elif sys.argv[2] == "rms":
        print("%.2f" % rms_db(samples, rate, int(sys.argv[3]), int(sys.argv[4])))
    elif sys.argv[2] == "heard":
        found = heard(samples, rate)
        print("%.1f %.1f" % found if found else "silent")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
