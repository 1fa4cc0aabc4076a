"""A real SMTP server on a loopback port for the forwarding monitor's tests and benchmarks.

Built on aiosmtpd: it takes every message, optionally behind STARTTLS or implicit TLS with a
certificate made for the test, and with a required login; addresses can be made to be refused
for good (550) or for now (451). Used as a module (Server) or as a program:

    smtp_sink.py --port PORT --maildir DIR [--starttls CERT KEY] [--login USER:PASSWORD]

which prints "listening PORT" and writes each message it takes to DIR/NNNN.eml, with the
envelope's recipients as a first line "X-Envelope-To: ...", until it gets SIGTERM.
"""
import argparse
import logging
import os
import signal
import socket
import ssl
import subprocess
import sys
import threading
import time

import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

# aiosmtpd's own warnings about its settings and deprecations say nothing about the monitor.
logging.getLogger("mail.log").setLevel(logging.ERROR)
warnings.filterwarnings("ignore", module="aiosmtpd")
warnings.filterwarnings("ignore", message="Requiring AUTH while not requiring TLS")


def free_port():
    """A loopback port that nothing listens on now."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def make_certificate(folder):
    """A self-signed certificate for 127.0.0.1 and localhost: (cert path, key path)."""
    cert, key = os.path.join(folder, "server.pem"), os.path.join(folder, "server.key")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
         "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
         "-keyout", key, "-out", cert],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


class Received:
    def __init__(self, mail_from, recipients, data):
        self.mail_from = mail_from
        self.recipients = recipients
        self.data = data


class Handler:
    def __init__(self, refuse=(), defer=(), on_message=None):
        self.refuse = set(refuse)
        self.defer = set(defer)
        self.messages = []
        self.logins = []
        self.on_message = on_message
        self.changed = threading.Condition()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.refuse:
            return "550 5.1.1 no such mailbox"
        if address in self.defer:
            return "451 4.3.0 try again later"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        message = Received(envelope.mail_from, list(envelope.rcpt_tos), envelope.content)
        with self.changed:
            self.messages.append(message)
            self.changed.notify_all()
        if self.on_message:
            self.on_message(message)
        return "250 2.0.0 accepted"

    def wait_for(self, count, timeout=15):
        """True once `count` messages have arrived, False when the wait runs out."""
        deadline = time.monotonic() + timeout
        with self.changed:
            while len(self.messages) < count:
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.changed.wait(left)
            return True


class Server:
    """aiosmtpd on 127.0.0.1:port. tls: None, "starttls" or "implicit"."""

    def __init__(self, port, handler, tls=None, cert=None, login=None):
        self.port = port
        self.handler = handler
        kwargs = {}
        context = None
        if tls:
            context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            context.load_cert_chain(cert, cert.replace(".pem", ".key"))
        if tls == "starttls":
            kwargs.update(tls_context=context, require_starttls=True)
            context = None
        if login:
            user, password = login

            def authenticate(server, session, envelope, mechanism, data):
                ok = (isinstance(data, LoginPassword) and data.login == user.encode()
                      and data.password == password.encode())
                handler.logins.append((mechanism, ok))
                return AuthResult(success=ok)

            # With implicit TLS aiosmtpd cannot tell that the connection is encrypted: it is.
            kwargs.update(authenticator=authenticate, auth_required=True,
                          auth_require_tls=tls != "implicit")
        self.controller = Controller(handler, hostname="127.0.0.1", port=port, ssl_context=context,
                                     **kwargs)

    def start(self):
        self.controller.start()
        return self

    def stop(self):
        self.controller.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--maildir", required=True)
    parser.add_argument("--starttls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--login")
    args = parser.parse_args()

    counter = [0]

    def save(message):
        counter[0] += 1
        path = os.path.join(args.maildir, "%04d.eml" % counter[0])
        with open(path + ".tmp", "wb") as f:
            f.write(b"X-Envelope-To: " + ", ".join(message.recipients).encode() + b"\r\n")
            f.write(message.data)
        os.rename(path + ".tmp", path)

    login = tuple(args.login.split(":", 1)) if args.login else None
    server = Server(args.port, Handler(on_message=save), tls="starttls" if args.starttls else None,
                    cert=args.starttls[0] if args.starttls else None, login=login).start()
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    print("listening %d" % args.port, flush=True)
    stop.wait()
    server.stop()


if __name__ == "__main__":
    sys.exit(main())
