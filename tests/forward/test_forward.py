"""The forwarding monitor as an office runs it: the installed zmonitor --forward, a real SMTP
server on a loopback port (aiosmtpd), and messages sent into the store the way the client sends
them (send_message), with its notice to the monitor or without.

Run by CTest with TELVANE_BUILD naming the build folder:
    /usr/bin/python3 -m unittest -v test_forward
"""
import email
import email.header
import os
import quopri
import re
import shutil
import signal
import stat
import subprocess
import tempfile
import time
import unittest

from smtp_sink import Handler, Server, free_port, make_certificate

BUILD = os.environ.get("TELVANE_BUILD") or os.path.join(os.path.dirname(__file__), "../../build")
ZMONITOR = os.path.join(BUILD, "tools", "zmonitor")
ZDEMO_OFFICE = os.path.join(BUILD, "tools", "zdemo-office")
SEND_MESSAGE = os.path.join(BUILD, "tests", "send_message")
WAIT = 15  # seconds: the longest any wait here may take

# The demo office: Ann Lee 1, Bob Adams 2, Carol Diaz 3, Dan Evans 4, Eve Foster 5.
ANN, BOB, CAROL, DAN = 1, 2, 3, 4


def wait_until(condition, timeout=WAIT, interval=0.02):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(interval)
    return condition()


def parse(received):
    """(headers as an email.message.Message, body as text decoded from quoted-printable)."""
    head, _, body = received.data.partition(b"\r\n\r\n")
    message = email.message_from_bytes(head + b"\r\n\r\n")
    return message, quopri.decodestring(body).decode("utf-8")


def subject(message):
    return str(email.header.make_header(email.header.decode_header(message["Subject"])))


class Office(unittest.TestCase):
    """A program directory with the demo office and the monitor installed in it, a private
    machine folder, and whatever servers and monitors a test starts (all ended afterwards)."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="telvane-forward-")
        self.addCleanup(shutil.rmtree, self.work, True)
        self.phone = os.path.join(self.work, "phone")
        os.mkdir(self.phone)
        shutil.copy2(ZMONITOR, self.phone)
        subprocess.run([ZDEMO_OFFICE, self.phone], check=True, stdout=subprocess.DEVNULL)
        self.env = dict(os.environ, TELVANE_MACHINE=os.path.join(self.work, "machine"))
        os.mkdir(self.env["TELVANE_MACHINE"], 0o700)
        self.monitors = {}
        self.addCleanup(self.stop_all)

    # --- the office ------------------------------------------------------------------------

    def write_table(self, url, users, starttls=None, login=None, cafile=None):
        lines = ["; written by the test", "[Server]", "URL=" + url, "From=phone@office.example"]
        if starttls is not None:
            lines.append("StartTLS=" + starttls)
        if login:
            lines.append("Credentials=" + login)
        if cafile:
            lines.append("CAFile=" + cafile)
        lines += ["", "[Users]"] + ["%s=%s" % (name, addresses) for name, addresses in users.items()]
        with open(os.path.join(self.phone, "ZFORWARD.INI"), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")

    def write_login(self, mode=0o600, user="phone", password="s3cret pass"):
        path = os.path.join(self.work, "login")
        with open(path, "w") as f:
            f.write("user=%s\npassword=%s\n" % (user, password))
        os.chmod(path, mode)
        return path

    def send(self, user, sender="Jane Roe", of="Roe & Sons", phone="555-0100", kind="Please Call",
             text="Call back.", notice=True):
        args = [SEND_MESSAGE] + ([] if notice else ["--no-notice"])
        args += [self.phone, str(user), sender, of, phone, kind, text, "Carl"]
        done = subprocess.run(args, env=self.env, check=True, capture_output=True, text=True)
        return os.path.join(self.phone, "USER%04X" % user, done.stdout.strip())

    def store_snapshot(self):
        """Every file of the store (not the monitor's own files), name to bytes and mode."""
        snapshot = {}
        for root, _, files in os.walk(self.phone):
            for name in files:
                path = os.path.join(root, name)
                relative = os.path.relpath(path, self.phone)
                if relative.startswith("ZFORWARD.") or relative == "zmonitor":
                    continue
                with open(path, "rb") as f:
                    snapshot[relative] = (f.read(), stat.S_IMODE(os.lstat(path).st_mode))
        return snapshot

    def record_fields(self, path):
        dump = subprocess.run([ZDEMO_OFFICE, "--dump", path], check=True, capture_output=True,
                              text=True).stdout
        return dict(line.split(": ", 1) if ": " in line else (line.rstrip(":"), "")
                    for line in dump.splitlines())

    # --- servers and monitors --------------------------------------------------------------

    def start_server(self, port, handler=None, **kwargs):
        handler = handler or Handler()
        server = Server(port, handler, **kwargs).start()
        self.addCleanup(server.stop)
        return handler

    def start_monitor(self, name, *args, expect_start=True):
        out = open(os.path.join(self.work, name + ".out"), "w")
        err = open(os.path.join(self.work, name + ".err"), "w")
        process = subprocess.Popen([os.path.join(self.phone, "zmonitor"), "--forward", *args],
                                   cwd="/", env=self.env, stdout=out, stderr=err)
        out.close()
        err.close()
        self.monitors[name] = process
        if expect_start:
            self.wait_output(name, "out", r"^zmonitor: watching as window")
        return process

    def output(self, name, which="err"):
        with open(os.path.join(self.work, "%s.%s" % (name, which)), errors="replace") as f:
            return f.read()

    def wait_output(self, name, which, pattern):
        found = wait_until(lambda: re.search(pattern, self.output(name, which), re.M) or
                           self.monitors[name].poll() is not None)
        if not found or not re.search(pattern, self.output(name, which), re.M):
            self.fail("no line /%s/ from %s; it wrote:\n%s%s" % (
                pattern, name, self.output(name, "out"), self.output(name, "err")))

    def wait_log(self, name, pattern):
        self.wait_output(name, "err", pattern)

    def stop_monitor(self, name):
        """Ends a monitor as systemd would (SIGTERM) and waits for it: a send under way ends
        first."""
        process = self.monitors.pop(name)
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(WAIT), 0, self.output(name))

    def stop_all(self):
        for process in self.monitors.values():
            process.send_signal(signal.SIGTERM)
        for process in self.monitors.values():
            try:
                process.wait(WAIT)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def assert_received(self, handler, count):
        self.assertTrue(handler.wait_for(count), "the server has %d of %d messages; the monitors "
                        "wrote:\n%s" % (len(handler.messages), count, "".join(
                            self.output(n) for n in self.monitors)))


class Delivery(Office):
    def test_message_is_mailed_over_starttls_with_login_and_the_store_is_unchanged(self):
        cert, _ = make_certificate(self.work)
        port = free_port()
        handler = self.start_server(port, tls="starttls", cert=cert, login=("phone", "s3cret pass"))
        self.write_table("smtp://127.0.0.1:%d" % port, login=self.write_login(), cafile=cert,
                         users={"Bob Adams": "bob@office.example",
                                "carol diaz": "carol@office.example; carol@mobile.example",
                                "Ann Lee": ""})
        self.start_monitor("zmonitor")

        # Ann has no address: her message stays where it is and goes nowhere.
        self.send(ANN, "Ann's caller", "", "", "Urgent", "Not for mail.")
        bob = self.send(BOB, "Jane Roe", "Café Roe & Sons", "555-0100", "Urgent",
                        r"Call back before five.\nAsk for Carl.")
        carol = self.send(CAROL, "", "", "", "Returned Your Call", ".\nA line of one dot.")
        before = self.store_snapshot()
        self.assert_received(handler, 3)

        by_recipient = {m.recipients[0]: m for m in handler.messages}
        self.assertEqual(sorted(by_recipient), ["bob@office.example", "carol@mobile.example",
                                                "carol@office.example"])
        self.assertTrue(all(len(m.recipients) == 1 for m in handler.messages))
        self.assertTrue(all(m.mail_from == "phone@office.example" for m in handler.messages))
        # One login; the connection stays open for the next messages.
        self.assertTrue(handler.logins and all(ok for _, ok in handler.logins), handler.logins)

        headers, body = parse(by_recipient["bob@office.example"])
        self.assertEqual(subject(headers), "Telephone message from Jane Roe, Café Roe & Sons")
        self.assertEqual(headers["To"], "<bob@office.example>")
        self.assertEqual(headers["Content-Type"], "text/plain; charset=UTF-8")
        fields = self.record_fields(bob)
        self.assertEqual(body, "To:    Bob Adams\r\n\r\n"
                               "Date   %s    Time   %s\r\n\r\n"
                               "From:  Jane Roe\r\n"
                               "Of:    Café Roe & Sons\r\n"
                               "Phone: 555-0100\r\n\r\n"
                               "\t   Urgent\r\n\r\n"
                               "Call back before five.\r\n"
                               "Ask for Carl.\r\n" % (fields["Date"], fields["Time"]))

        # No caller named: the subject gives the type; a line of one dot arrives as such.
        headers, body = parse(by_recipient["carol@mobile.example"])
        self.assertEqual(subject(headers), "Telephone message: Returned Your Call")
        self.assertTrue(body.endswith("\t   Returned Your Call\r\n\r\n.\r\nA line of one dot.\r\n"),
                        body)
        self.assertEqual(parse(by_recipient["carol@office.example"])[1], body)

        self.stop_monitor("zmonitor")
        self.assertEqual(self.store_snapshot(), before)
        self.assertTrue(os.path.exists(bob) and os.path.exists(carol))
        log = self.output("zmonitor")
        self.assertNotIn("USER0001", log)
        self.assertNotIn("s3cret", log)

    def test_new_files_are_found_without_a_notice(self):
        port = free_port()
        handler = self.start_server(port)
        self.write_table("smtp://127.0.0.1:%d" % port, starttls="no",
                         users={"Bob Adams": "bob@office.example"})

        # inotify sees the new file in a folder on a local disk.
        self.start_monitor("inotify")
        self.send(BOB, text="Seen by inotify.", notice=False)
        self.assert_received(handler, 1)
        self.stop_monitor("inotify")

        # Without inotify the folders are listed at the interval.
        self.start_monitor("listing", "--no-inotify", "--interval", "1")
        self.send(BOB, text="Seen by a listing.", notice=False)
        self.assert_received(handler, 2)
        self.assertIn("Seen by a listing.", parse(handler.messages[1])[1])


class Restarts(Office):
    def setUp(self):
        super().setUp()
        self.port = free_port()
        self.handler = self.start_server(self.port)
        self.write_table("smtp://127.0.0.1:%d" % self.port, starttls="no",
                         users={"Bob Adams": "bob@office.example", "Dan Evans": "dan@office.example"})

    def texts(self):
        return sorted(parse(m)[1].rsplit("\r\n\r\n", 1)[1] for m in self.handler.messages)

    def test_a_restart_sends_nothing_twice(self):
        self.start_monitor("first")
        self.send(BOB, text="One.")
        self.send(DAN, text="Two.")
        self.assert_received(self.handler, 2)
        self.stop_monitor("first")

        # The messages are still in their folders; the new monitor only sends the new one.
        self.start_monitor("second")
        self.send(BOB, text="Three.")
        self.assert_received(self.handler, 3)
        self.stop_monitor("second")
        self.assertEqual(self.texts(), ["One.\r\n", "Three.\r\n", "Two.\r\n"])

    def test_two_monitors_of_one_office_send_each_message_once(self):
        self.start_monitor("first")
        self.start_monitor("second")
        for i in range(6):
            self.send(BOB if i % 2 else DAN, text="Message %d." % i)
        self.assert_received(self.handler, 6)
        # Both have seen every notice; once both have ended nothing more can arrive.
        self.stop_monitor("first")
        self.stop_monitor("second")
        self.assertEqual(self.texts(), ["Message %d.\r\n" % i for i in range(6)])


class Failures(Office):
    def test_a_server_down_at_first_gets_the_message_once_it_is_up(self):
        port = free_port()
        self.write_table("smtp://127.0.0.1:%d" % port, starttls="no",
                         users={"Bob Adams": "bob@office.example"})
        self.start_monitor("zmonitor")
        self.send(BOB, text="Waited for the server.")
        self.wait_log("zmonitor", r"cannot forward USER0002/\S+ to bob@office.example: .*next try in")

        handler = self.start_server(port)
        self.assert_received(handler, 1)
        self.stop_monitor("zmonitor")
        self.assertEqual(len(handler.messages), 1)
        self.assertIn("the mail server takes messages again", self.output("zmonitor"))

    def test_a_message_read_and_erased_before_it_was_forwarded_is_not_sent(self):
        port = free_port()
        self.write_table("smtp://127.0.0.1:%d" % port, starttls="no",
                         users={"Bob Adams": "bob@office.example"})
        self.start_monitor("zmonitor")
        erased = self.send(BOB, text="Read at the desk.")
        self.wait_log("zmonitor", r"cannot forward USER0002/")
        os.unlink(erased)   # what a client does with a message it has shown

        handler = self.start_server(port)
        self.wait_log("zmonitor", "%s was read and erased before it was forwarded" %
                      re.escape(os.path.relpath(erased, self.phone)))
        # The next message may well get the erased one's name: it is a new message all the same.
        self.send(BOB, text="Still waiting.")
        self.assert_received(handler, 1)
        self.stop_monitor("zmonitor")
        self.assertEqual(len(handler.messages), 1)
        self.assertIn("Still waiting.", parse(handler.messages[0])[1])

    def test_a_refused_address_is_logged_once_and_the_rest_still_goes(self):
        port = free_port()
        handler = self.start_server(port, Handler(refuse={"bob@office.example"}))
        self.write_table("smtp://127.0.0.1:%d" % port, starttls="no",
                         users={"Bob Adams": "bob@office.example", "Dan Evans": "dan@office.example"})
        self.start_monitor("zmonitor")
        self.send(BOB, text="Refused.")
        self.send(DAN, text="Taken.")
        self.assert_received(handler, 1)
        self.send(DAN, text="Taken after it.")
        self.assert_received(handler, 2)
        self.stop_monitor("zmonitor")
        log = self.output("zmonitor")
        self.assertEqual(len(re.findall(r"refused USER0002/\S+ for bob@office.example for good: "
                                        r".*550 5\.1\.1 no such mailbox", log)), 1, log)
        self.assertEqual({m.recipients[0] for m in handler.messages}, {"dan@office.example"})


class Login(Office):
    def start_refused(self, *, user=None):
        """Starts the monitor, expecting it to refuse at once; returns what it said."""
        command = [os.path.join(self.phone, "zmonitor"), "--forward"]
        if user is not None:
            command = ["setpriv", "--reuid=%d" % user, "--regid=%d" % user, "--clear-groups"] + command
        done = subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=WAIT)
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        self.assertEqual(done.stdout, "")
        self.assertFalse(os.path.exists(os.path.join(self.phone, "ZFORWARD.DAT")))
        return done.stderr

    def test_a_login_file_that_others_may_read_is_refused(self):
        for mode in (0o644, 0o640, 0o604):
            login = self.write_login(mode)
            self.write_table("smtps://127.0.0.1:1", login=login, users={"Bob Adams": "bob@x.example"})
            said = self.start_refused()
            self.assertIn("the login file %s may be read or changed by others (mode %04o)" %
                          (login, mode), said)
            self.assertIn("chmod 600 " + login, said)

    def test_a_login_file_the_monitor_cannot_read_is_refused(self):
        login = self.write_login(0o600)
        self.write_table("smtps://127.0.0.1:1", login=login, users={"Bob Adams": "bob@x.example"})
        if os.geteuid() == 0:
            # root reads any file: the monitor runs as nobody, and the login file stays root's.
            for folder in (self.work, self.phone):
                os.chmod(folder, 0o755)
            said = self.start_refused(user=65534)
        else:
            os.chmod(login, 0)
            said = self.start_refused()
        self.assertIn("cannot read the login file %s: Permission denied" % login, said)

    def test_a_login_is_never_sent_unencrypted(self):
        self.write_table("smtp://127.0.0.1:1", starttls="no", login=self.write_login(),
                         users={"Bob Adams": "bob@x.example"})
        self.assertIn("would be sent without encryption", self.start_refused())

    def test_smtps_with_a_login_delivers(self):
        cert, _ = make_certificate(self.work)
        port = free_port()
        handler = self.start_server(port, tls="implicit", cert=cert, login=("phone", "s3cret pass"))
        self.write_table("smtps://127.0.0.1:%d" % port, login=self.write_login(), cafile=cert,
                         users={"Bob Adams": "bob@office.example"})
        self.start_monitor("zmonitor")
        self.send(BOB, text="Over TLS.")
        self.assert_received(handler, 1)
        self.assertEqual(handler.logins[-1][1], True)

    def test_a_server_whose_certificate_is_not_trusted_gets_nothing(self):
        cert, _ = make_certificate(self.work)
        port = free_port()
        handler = self.start_server(port, tls="implicit", cert=cert)
        self.write_table("smtps://127.0.0.1:%d" % port, users={"Bob Adams": "bob@office.example"})
        self.start_monitor("zmonitor")
        self.send(BOB, text="Not to a stranger.")
        self.wait_log("zmonitor", r"cannot forward USER0002/\S+ to bob@office.example: .*certificate")
        self.assertEqual(handler.messages, [])


if __name__ == "__main__":
    unittest.main()
