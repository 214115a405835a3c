#!/usr/bin/env python3
"""A microphone for PulseAudio's module-pipe-source (16 kHz mono s16le), fed
in real time: silence, and a recording each time the process gets SIGUSR1.

    fifo_microphone.py FIFO WAV [--room]

With --room the silence is a quiet room's faint noise, as a real microphone
hears between words, and the recording is mixed into it; without, it is
digital silence.

The server makes the FIFO when it starts (and a restarted one makes it anew),
so the feeder opens whichever FIFO is at the path now. While no server reads
it the sound is dropped, as a room's sound is when nobody records it."""

import os
import random
import signal
import struct
import sys
import time
import wave

RATE = 16000
CHUNK = RATE // 50  # 20 ms
BYTES = CHUNK * 2

fifo, recording = sys.argv[1], sys.argv[2]
room = "--room" in sys.argv[3:]
with wave.open(recording) as w:
    if (w.getframerate(), w.getnchannels(), w.getsampwidth()) != (RATE, 1, 2):
        sys.exit("the recording is not 16 kHz mono 16-bit")
    speech = w.readframes(w.getnframes())

queued = bytearray()


def say(*_):
    queued.extend(speech)


signal.signal(signal.SIGUSR1, say)


def fifo_now(fd):
    """The FIFO at the path, opened; the one open already when it is that one."""
    try:
        now = os.stat(fifo)
    except FileNotFoundError:
        now = None
    if fd is not None and (now is None or os.fstat(fd).st_ino != now.st_ino):
        os.close(fd)
        fd = None
    if fd is None and now is not None:
        # Read and write, so it never waits for a reader and never gets SIGPIPE.
        fd = os.open(fifo, os.O_RDWR | os.O_NONBLOCK)
    return fd


# A second of a quiet room's faint noise, played round.
noise = random.Random(1)
floor = [noise.randint(-40, 40) if room else 0 for _ in range(RATE)]
at = 0

fd = None
due = time.monotonic()
while True:
    said = struct.unpack(f"<{len(queued[:BYTES]) // 2}h", bytes(queued[:BYTES]))
    del queued[:BYTES]
    heard = [floor[(at + i) % RATE] + (said[i] if i < len(said) else 0) for i in range(CHUNK)]
    at = (at + CHUNK) % RATE
    chunk = struct.pack(f"<{CHUNK}h", *(max(-32768, min(32767, x)) for x in heard))
    fd = fifo_now(fd)
    if fd is not None:
        try:
            os.write(fd, chunk)
        except BlockingIOError:
            pass
    due += CHUNK / RATE
    time.sleep(max(0.0, due - time.monotonic()))
