"""A real SMTP server for the mail tests, on 127.0.0.1 only, at a port the system chooses.

Prints "PORT <n>" once it listens. Every message it accepts is written to the output folder as
message-<n>.eml with message-<n>.txt beside it (the envelope: MAIL FROM, each RCPT TO and the
user that logged in). Ends when its standard input closes or after a minute at the latest.

Options: --out DIR (required), --user U --password P (offer AUTH, with CRAM-MD5 as well),
--exclude MECH (repeatable), --allow-plain (AUTH without encryption), --cert F --key F
(STARTTLS), --implicit-tls (TLS from the first byte instead)."""
import argparse
import asyncio
import base64
import hmac
import os
import ssl
import sys
import threading

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Handler:
    def __init__(self, args):
        self.args = args
        self.count = 0

    async def auth_CRAM__MD5(self, server, args):
        challenge = b"<%d.%d@vellumark.test>" % (os.getpid(), self.count)
        response = await server.challenge_auth(challenge)
        if not isinstance(response, bytes) or b" " not in response:
            return AuthResult(success=False, handled=False)
        user, digest = response.rsplit(b" ", 1)
        expected = hmac.new(self.args.password.encode(), challenge, "md5").hexdigest().encode()
        ok = user.decode() == self.args.user and hmac.compare_digest(digest, expected)
        return AuthResult(success=ok, handled=False, auth_data=LoginPassword(user, b""))

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.args.out, "message-%d" % self.count)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        auth = session.auth_data
        login = auth.login.decode() if isinstance(auth, LoginPassword) else ""
        with open(base + ".txt", "w") as f:
            f.write("MAIL FROM:%s\n" % envelope.mail_from)
            for rcpt in envelope.rcpt_tos:
                f.write("RCPT TO:%s\n" % rcpt)
            f.write("LOGIN:%s\n" % login)
        return "250 Message accepted for delivery"


def authenticator(args):
    def check(server, session, envelope, mechanism, auth_data):
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        ok = (auth_data.login.decode() == args.user
              and auth_data.password.decode() == args.password)
        return AuthResult(success=ok, handled=False, auth_data=auth_data)
    return check


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--exclude", action="append", default=[])
    parser.add_argument("--allow-plain", action="store_true")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--implicit-tls", action="store_true")
    args = parser.parse_args()

    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    handler = Handler(args)
    # With TLS from the first byte the connection is encrypted though aiosmtpd does not know it.
    options = {"hostname": "mail.vellumark.test",
               "auth_require_tls": not (args.allow_plain or args.implicit_tls)}
    if args.user:
        options["authenticator"] = authenticator(args)
        options["auth_exclude_mechanism"] = args.exclude
    else:
        options["auth_exclude_mechanism"] = ["PLAIN", "LOGIN", "CRAM-MD5"]
    if context and not args.implicit_tls:
        options["tls_context"] = context

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(
        lambda: SMTP(handler, **options), "127.0.0.1", 0,
        ssl=context if args.implicit_tls else None))
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)

    def wait_for_parent():
        sys.stdin.read()
        loop.call_soon_threadsafe(loop.stop)
    threading.Thread(target=wait_for_parent, daemon=True).start()
    loop.call_later(60, loop.stop)
    loop.run_forever()


main()
