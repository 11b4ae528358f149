#!/usr/bin/env python3
"""A TLS front on 127.0.0.1 for the test programs' plain servers.

It makes its certificates with openssl, listens on one port for each, and tells the test program, on the port of
127.0.0.1 that it names as the one argument, the ports and then the certificates to trust (base64 of DER), a line
each, and an empty line. A connection's request names the plain server on 127.0.0.1 to pass it to, as its path's first two parts:
/to/PORT/... Whatever that server sends goes back through TLS until either side closes, then TLS's closing notice.
After the fronts come two proxies: one grants a CONNECT to any host's port as one to the same port of 127.0.0.1, the
other answers the tunnel itself, as a front with a certificate of an authority in no store. The front ends when the
test program closes that connection, as it does when it ends.
"""

import base64
import os
import select
import socket
import ssl
import subprocess
import sys
import tempfile
import threading

# Extensions of a certificate, by its role; openssl adds the key identifiers, by which a chain is built.
AUTHORITY = "basicConstraints = critical,CA:TRUE\nkeyUsage = critical,keyCertSign,cRLSign\n"
NO_AUTHORITY = "basicConstraints = critical,CA:FALSE\n"

# The authorities: each one's name, the one that signs it (None for itself), its extensions and whether the test program
# trusts it. The forger takes the trusted root's name with a key of its own.
AUTHORITIES = {
    "root": ("Fixtara Test Root", None, AUTHORITY, True),
    "stray": ("Fixtara Stray Root", None, AUTHORITY, False),
    "forger": ("Fixtara Test Root", None, AUTHORITY, False),
    "intermediate": ("Fixtara Test Intermediate", "root", AUTHORITY, False),
    "not an authority": ("Fixtara Test Not An Authority", "root", NO_AUTHORITY, False),
}

# The certificate of each front, in the order of TlsFront::Certificate: its name, the names it is for (None for no
# alternative names), the authority that signs it (None for itself), whether the test program trusts it and the authorities that the front sends with it.
ADDRESS = "DNS:127.0.0.1,IP:127.0.0.1"
CERTIFICATES = [
    ("127.0.0.1", ADDRESS, None, True, []),
    ("other.invalid", "DNS:other.invalid", None, True, []),
    ("127.0.0.1", ADDRESS, None, False, []),
    ("127.0.0.1", ADDRESS, "stray", False, []),
    ("127.0.0.1", ADDRESS, "forger", False, []),
    ("127.0.0.1", ADDRESS, "not an authority", False, ["not an authority"]),
    ("127.0.0.1", ADDRESS, "intermediate", False, []),
    ("127.0.0.1", ADDRESS, "intermediate", False, ["intermediate"]),
    ("*.0.0.1", "DNS:*.0.0.1", "root", False, []),
    ("127.0.0.1", "IP:127.0.0.1", "root", False, []),
    ("localhost", "DNS:localhost", "root", False, []),
    ("localhost", None, "root", False, []),
]
# The certificate that the proxy shows when it answers a tunnel itself.
LYING_PROXY = 3


def make_certificate(folder, label, name, extensions, signer=None):
    """The paths of a new key and certificate; `signer` is the pair of an authority's."""
    key, pem, config = (os.path.join(folder, f"{label}.{kind}") for kind in ("key", "pem", "cnf"))
    with open(config, "w") as text:
        text.write("[req]\ndistinguished_name = dn\n[dn]\n[ext]\n" + extensions)
    # Keys on an elliptic curve, which even an emulated machine makes at once.
    command = ["openssl", "req", "-x509", "-config", config, "-extensions", "ext", "-newkey", "ec", "-pkeyopt",
               "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", f"/CN={name}", "-keyout", key,
               "-out", pem]
    if signer:
        command += ["-CA", signer[1], "-CAkey", signer[0]]
    subprocess.run(command, check=True, capture_output=True)
    return key, pem


def der_of(pem):
    with open(pem) as text:
        return ssl.PEM_cert_to_DER_cert(text.read())


def make_fronts(folder):
    """The context of each front, and the certificates that the test program trusts."""
    authorities, trusted = {}, []
    for label, (name, signer, extensions, trust) in AUTHORITIES.items():
        authorities[label] = make_certificate(folder, label, name, extensions, authorities.get(signer))
        if trust:
            trusted.append(der_of(authorities[label][1]))
    contexts = []
    for index, (name, alternatives, signer, trust, sent) in enumerate(CERTIFICATES):
        extensions = NO_AUTHORITY + (f"subjectAltName = {alternatives}\n" if alternatives else "")
        key, pem = make_certificate(folder, str(index), name, extensions, authorities.get(signer))
        chain = os.path.join(folder, f"{index}.chain")
        with open(chain, "w") as text:
            for each in [pem] + [authorities[label][1] for label in sent]:
                with open(each) as part:
                    text.write(part.read())
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(chain, key)
        contexts.append(context)
        if trust:
            trusted.append(der_of(pem))
    return contexts, trusted


def read_head(connection):
    """A request's head, or nothing if the client closes before it ends."""
    head = b""
    while b"\r\n\r\n" not in head and len(head) < 65536:
        piece = connection.recv(4096)
        if not piece:
            return b""
        head += piece
    return head


def pump(client, server, upstream):
    """Passes what the server sends to the client, and the other way too if `upstream`, until either side closes or
    both are silent for a minute."""
    while True:
        ready, _, _ = select.select([client, server], [], [], 60)
        if not ready:
            return
        for source, sink in ((client, server), (server, client)):
            if source in ready:
                piece = source.recv(65536)
                if not piece:
                    return
                if upstream or source is server:
                    sink.sendall(piece)


def forward(connection, context):
    """A request over TLS, passed to the plain server that its path names. A path that begins /cut/ in place of /to/
    ends without TLS's closing notice, as a connection cut by someone else would."""
    with context.wrap_socket(connection, server_side=True) as secure:
        head = read_head(secure)
        if not head:
            return
        _, way, port = head.split(b" ", 2)[1].split(b"/")[:3]
        with socket.create_connection(("127.0.0.1", int(port)), timeout=60) as backend:
            backend.sendall(head)
            pump(secure, backend, upstream=False)
        if way != b"cut":
            # The notice, and the close at once, without waiting for the client's notice.
            secure.setblocking(False)
            try:
                secure.unwrap()
            except (ssl.SSLWantReadError, ssl.SSLWantWriteError):
                pass


def relay(connection, lying):
    """A CONNECT to a port of 127.0.0.1, or, if `lying` (a front's context), one that the proxy answers itself."""
    head = read_head(connection)
    if not head:
        return
    method, authority = head.split(b" ", 2)[:2]
    if method != b"CONNECT":
        return
    if lying:
        connection.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
        forward(connection, lying)
        return
    with socket.create_connection(("127.0.0.1", int(authority.rsplit(b":", 1)[1])), timeout=60) as target:
        connection.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
        pump(connection, target, upstream=True)


def answer(connection, handle):
    """A connection by the front or the proxy; a client that breaks off is no error."""
    try:
        connection.settimeout(60)
        handle(connection)
    except (OSError, ValueError, IndexError):
        pass
    finally:
        connection.close()


def serve(listener, handle):
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=answer, args=(connection, handle), daemon=True).start()


def main():
    ports = []
    with tempfile.TemporaryDirectory() as folder:
        contexts, trusted = make_fronts(folder)
    handlers = [lambda c, context=context: forward(c, context) for context in contexts]
    handlers += [lambda c: relay(c, None), lambda c: relay(c, contexts[LYING_PROXY])]
    for handle in handlers:
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.bind(("127.0.0.1", 0))
        listener.listen(16)
        ports.append(listener.getsockname()[1])
        threading.Thread(target=serve, args=(listener, handle), daemon=True).start()
    lines = [" ".join(map(str, ports))] + [base64.b64encode(der).decode() for der in trusted]
    with socket.create_connection(("127.0.0.1", int(sys.argv[1]))) as program:
        program.sendall(("\n".join(lines) + "\n\n").encode())
        while program.recv(4096):
            pass
    os._exit(0)


if __name__ == "__main__":
    main()
