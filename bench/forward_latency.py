#!/usr/bin/python3
"""How long a telephone message takes from its send to the mail server, through the forwarding
monitor: the installed zmonitor --forward, a real SMTP server on a loopback port (aiosmtpd), and
messages written into the store as the client writes them. Two paths are timed:

  inotify  the message file alone, no notice: inotify reports it (the folder is on a local disk)
  notice   the message file and the client's WM_TIMER to the monitor

The time runs from the message file's writing (its modification time) to the moment the server
has taken the whole message, both read from the system's clock.

    bench/forward_latency.py [BUILD_DIR] [COUNT]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "forward"))
from smtp_sink import Handler, Server, free_port  # noqa: E402


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    work = tempfile.mkdtemp(prefix="forward-latency-")
    monitor = None
    server = None
    try:
        phone = os.path.join(work, "phone")
        os.mkdir(phone)
        shutil.copy2(os.path.join(build, "tools", "zmonitor"), phone)
        subprocess.run([os.path.join(build, "tools", "zdemo-office"), phone], check=True,
                       stdout=subprocess.DEVNULL)
        env = dict(os.environ, TELVANE_MACHINE=os.path.join(work, "machine"))
        os.mkdir(env["TELVANE_MACHINE"], 0o700)
        port = free_port()
        with open(os.path.join(phone, "ZFORWARD.INI"), "w") as f:
            f.write("[Server]\nURL=smtp://127.0.0.1:%d\nStartTLS=no\nFrom=phone@example.com\n"
                    "[Users]\nBob Adams=bob@example.com\n" % port)
        arrivals = []
        handler = Handler(on_message=lambda message: arrivals.append(time.time_ns()))
        server = Server(port, handler).start()
        log = open(os.path.join(work, "zmonitor.err"), "w")
        monitor = subprocess.Popen([os.path.join(phone, "zmonitor"), "--forward"], env=env,
                                   stdout=subprocess.PIPE, stderr=log, text=True)
        monitor.stdout.readline()   # "watching as window ...": it is listening

        send = os.path.join(build, "tests", "send_message")
        results = {}
        for path, flags in (("inotify", ["--no-notice"]), ("notice", [])):
            times = []
            for i in range(count):
                wanted = len(handler.messages) + 1
                name = subprocess.run(
                    [send, *flags, phone, "2", "Dana Price", "Price & Sons", "555-0142",
                     "Please Call", "Message %s %d" % (path, i)],
                    env=env, check=True, capture_output=True, text=True).stdout.strip()
                written = os.stat(os.path.join(phone, "USER0002", name)).st_mtime_ns
                if not handler.wait_for(wanted, timeout=10):
                    sys.exit("the server did not get message %d of the %s path" % (i, path))
                times.append((arrivals[wanted - 1] - written) / 1e6)
            results[path] = times
        for path, times in results.items():
            print("%-8s %d messages: median %.1f ms, mean %.1f ms, max %.1f ms" % (
                path, len(times), statistics.median(times), statistics.mean(times), max(times)))
    finally:
        if monitor:
            monitor.terminate()
            monitor.wait(10)
        if server:
            server.stop()
        shutil.rmtree(work, True)


if __name__ == "__main__":
    main()
