#!/usr/bin/env python3
"""A microphone for PulseAudio's module-pipe-source (16 kHz mono s16le), fed
in real time: silence, and a recording each time the process gets SIGUSR1.

    fifo_microphone.py FIFO WAV

The server makes the FIFO when it starts (and a restarted one makes it anew),
so the feeder opens whichever FIFO is at the path now. While no server reads
it the sound is dropped, as a room's sound is when nobody records it."""

import os
import signal
import sys
import time
import wave

RATE = 16000
CHUNK = RATE // 50  # 20 ms
BYTES = CHUNK * 2

fifo, recording = sys.argv[1], sys.argv[2]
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


fd = None
silence = bytes(BYTES)
due = time.monotonic()
while True:
    chunk = bytes(queued[:BYTES]).ljust(BYTES, b"\0") if queued else silence
    del queued[:BYTES]
    fd = fifo_now(fd)
    if fd is not None:
        try:
            os.write(fd, chunk)
        except BlockingIOError:
            pass
    due += CHUNK / RATE
    time.sleep(max(0.0, due - time.monotonic()))
