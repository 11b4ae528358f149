#!/usr/bin/env python3
"""A TLS front on 127.0.0.1 for the test programs' plain servers.

It makes its certificates with openssl, listens on one port for each, and tells the test program, on the port of
127.0.0.1 that it names as the one argument, the ports and then the trusted certificates (base64 of DER), a line each. A connection's request names the plain server on
127.0.0.1 to pass it to, as its path's first two parts: /to/PORT/... Whatever that server sends goes back through
TLS until either side closes. A last port is a proxy that grants a CONNECT to any host's port as one to the same
port of 127.0.0.1. The front ends when the test program closes that connection, as it does when it ends.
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

# Each certificate's name, the names it is for, and whether the test program trusts it.
CERTIFICATES = [
    ("127.0.0.1", "DNS:127.0.0.1,IP:127.0.0.1", True),
    ("other.invalid", "DNS:other.invalid", True),
    ("127.0.0.1", "DNS:127.0.0.1,IP:127.0.0.1", False),
]


def make_certificate(folder, index, name, alternatives):
    key = os.path.join(folder, f"{index}.key")
    pem = os.path.join(folder, f"{index}.pem")
    # Keys on an elliptic curve, which even an emulated machine makes at once.
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                    "-days", "2", "-subj", f"/CN={name}", "-addext", f"subjectAltName={alternatives}",
                    "-keyout", key, "-out", pem],
                   check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(pem, key)
    with open(pem) as text:
        der = ssl.PEM_cert_to_DER_cert(text.read())
    return context, der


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
    with context.wrap_socket(connection, server_side=True) as secure:
        head = read_head(secure)
        if not head:
            return
        port = int(head.split(b" ", 2)[1].split(b"/")[2])
        with socket.create_connection(("127.0.0.1", port), timeout=60) as backend:
            backend.sendall(head)
            pump(secure, backend, upstream=False)


def relay(connection):
    head = read_head(connection)
    if not head:
        return
    method, authority = head.split(b" ", 2)[:2]
    if method != b"CONNECT":
        return
    with socket.create_connection(("127.0.0.1", int(authority.rsplit(b":", 1)[1])), timeout=60) as target:
        connection.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
        pump(connection, target, upstream=True)


def answer(connection, context):
    """A connection by the front with `context`, or by the proxy without; a client that breaks off is no error."""
    try:
        connection.settimeout(60)
        if context:
            forward(connection, context)
        else:
            relay(connection)
    except (OSError, ValueError, IndexError):
        pass
    finally:
        connection.close()


def serve(listener, context):
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=answer, args=(connection, context), daemon=True).start()


def main():
    ports, trusted = [], []
    with tempfile.TemporaryDirectory() as folder:
        contexts = []
        for index, (name, alternatives, trust) in enumerate(CERTIFICATES):
            context, der = make_certificate(folder, index, name, alternatives)
            contexts.append(context)
            if trust:
                trusted.append(der)
    for context in contexts + [None]:
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.bind(("127.0.0.1", 0))
        listener.listen(16)
        ports.append(listener.getsockname()[1])
        threading.Thread(target=serve, args=(listener, context), daemon=True).start()
    lines = [" ".join(map(str, ports))] + [base64.b64encode(der).decode() for der in trusted]
    with socket.create_connection(("127.0.0.1", int(sys.argv[1]))) as program:
        program.sendall(("\n".join(lines) + "\n").encode())
        while program.recv(4096):
            pass
    os._exit(0)


if __name__ == "__main__":
    main()
