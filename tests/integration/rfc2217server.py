#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# A second RFC 2217 server beside ser2net for the network tests: pyserial's
# PortManager (Debian's python3-serial) between one TCP port on 127.0.0.1
# and a serial device (the emulator's pseudo-terminal), one client at a
# time. Prints "listening" once the port is open.
#
#   rfc2217server.py DEVICE PORT
import socket
import sys
import threading

import serial
import serial.rfc2217

# A pseudo-terminal has no modem lines: setting DTR or RTS (which the
# client asks for) or reading CTS, DSR, RI and CD (which the server reports
# when the client accepts the option) would fail there, and means nothing
# to the emulator.
serial.Serial._update_dtr_state = lambda self: None
serial.Serial._update_rts_state = lambda self: None
for line_name in ("cts", "dsr", "ri", "cd"):
    setattr(serial.Serial, line_name, property(lambda self: False))


class Connection:
    """The client's socket as PortManager writes to it."""

    def __init__(self, client):
        self.client = client

    def write(self, data):
        self.client.sendall(data)


def serve(line, client):
    client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    manager = serial.rfc2217.PortManager(line, Connection(client))
    alive = True

    def line_to_client():
        while alive:
            data = line.read(line.in_waiting or 1)
            if data:
                try:
                    client.sendall(b"".join(manager.escape(data)))
                except OSError:
                    return

    reader = threading.Thread(target=line_to_client, daemon=True)
    reader.start()
    try:
        while True:
            data = client.recv(1024)
            if not data:
                break
            line.write(b"".join(manager.filter(data)))
    except OSError as error:
        print("rfc2217server.py:", error, file=sys.stderr, flush=True)
    alive = False
    reader.join()
    client.close()


def main():
    device, port = sys.argv[1], int(sys.argv[2])
    line = serial.serial_for_url(device, do_not_open=True)
    line.timeout = 0.05
    line.open()
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen(1)
    print("listening", flush=True)
    while True:
        client, _ = server.accept()
        serve(line, client)


if __name__ == "__main__":
    main()
