#!/usr/bin/env python3
"""Runs a program the way a screen locker does: connected to the compositor already, the
connection handed over in WAYLAND_SOCKET (WAYLAND_DISPLAY removed).

  with_socket.py PROGRAM ARGS...
"""
import os
import socket
import sys

display = os.environ.pop("WAYLAND_DISPLAY")
path = display if display.startswith("/") else os.path.join(os.environ["XDG_RUNTIME_DIR"], display)
conn = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
conn.connect(path)
fd = conn.detach()
os.set_inheritable(fd, True)
os.environ["WAYLAND_SOCKET"] = str(fd)
os.execv(sys.argv[1], sys.argv[1:])
