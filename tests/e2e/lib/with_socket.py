#!/usr/bin/env python3
"""Runs a program the way a screen locker does: connected to the compositor already, the
connection handed over in WAYLAND_SOCKET (WAYLAND_DISPLAY and DISPLAY removed).

  with_socket.py PROGRAM ARGS...           the compositor's own connection
  with_socket.py --locker PROGRAM ARGS...  through a stand-in for the locker's nested server
  with_socket.py --dead PROGRAM ARGS...    a connection whose far end is already closed
  with_socket.py --bad-fd PROGRAM ARGS...  a descriptor number that is not open

--locker: the program's connection goes through this process, which offers what a lock
screen's plugin host offers: no seat (its wl_seat globals are hidden), and a layer shell that
ignores the layer and the anchor asked for (every layer surface is put on the top layer,
anchored to all edges). SIGUSR1 is the unlock: the program's connection is closed, with no
signal to the program, and the pipe that takes its output is closed as the locker ends. Ends
with the program's exit code (128 + N for signal N).
"""
import os
import select
import signal
import socket
import struct
import sys

MAX_FDS = 28


def compositor_path():
    display = os.environ.pop("WAYLAND_DISPLAY")
    return display if display.startswith("/") else os.path.join(os.environ["XDG_RUNTIME_DIR"], display)


def hand_over(fd, argv):
    os.set_inheritable(fd, True)
    os.environ.pop("DISPLAY", None)
    os.environ["WAYLAND_SOCKET"] = str(fd)
    os.execv(argv[0], argv)


def wire_string(data, at):
    """The string at `at` of a message body and the offset past it."""
    (length,) = struct.unpack_from("<I", data, at)
    text = data[at + 4 : at + 4 + max(length - 1, 0)].decode("utf-8", "replace")
    return text, at + 4 + ((length + 3) & ~3)


class LockerStandIn:
    """Forwards whole messages both ways, reading enough of them to hide the seat and to
    overrule the layer shell's layer and anchor."""

    TOP_LAYER = 2
    ALL_EDGES = 15

    def __init__(self, client, server):
        self.client, self.server = client, server
        self.registries = set()
        self.layer_shells = set()
        self.layer_surfaces = set()
        self.from_client = bytearray()
        self.from_server = bytearray()
        self.client_fds = []
        self.server_fds = []

    def requests(self, data):
        """Rewrites the requests in place where the locker would ignore what is asked."""
        out = bytearray()
        while len(data) >= 8:
            obj, word = struct.unpack_from("<II", data, 0)
            size, opcode = word >> 16, word & 0xFFFF
            if size < 8 or len(data) < size:
                break
            msg = bytearray(data[:size])
            del data[:size]
            if obj == 1 and opcode == 1:  # wl_display.get_registry(new_id)
                self.registries.add(struct.unpack_from("<I", msg, 8)[0])
            elif obj in self.registries and opcode == 0:  # wl_registry.bind(name, iface, version, id)
                interface, at = wire_string(msg, 12)
                if interface == "zwlr_layer_shell_v1":
                    self.layer_shells.add(struct.unpack_from("<I", msg, at + 4)[0])
            elif obj in self.layer_shells and opcode == 0:
                # get_layer_surface(new_id, surface, output, layer, namespace)
                self.layer_surfaces.add(struct.unpack_from("<I", msg, 8)[0])
                struct.pack_into("<I", msg, 20, self.TOP_LAYER)
            elif obj in self.layer_surfaces and opcode == 1:  # set_anchor(anchor)
                struct.pack_into("<I", msg, 8, self.ALL_EDGES)
            out += msg
        return bytes(out)

    def events(self, data):
        """Drops the registry's announcements of a seat."""
        out = bytearray()
        while len(data) >= 8:
            obj, word = struct.unpack_from("<II", data, 0)
            size, opcode = word >> 16, word & 0xFFFF
            if size < 8 or len(data) < size:
                break
            msg = bytes(data[:size])
            del data[:size]
            if obj in self.registries and opcode == 0 and wire_string(msg, 12)[0] == "wl_seat":
                continue
            out += msg
        return bytes(out)

    def pump(self, source, sink, buffer, rewrite, pending):
        try:
            data, ancillary, _, _ = source.recvmsg(1 << 16, socket.CMSG_SPACE(MAX_FDS * 4))
        except ConnectionError:
            return False
        if not data:
            return False
        for level, kind, payload in ancillary:
            if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                count = len(payload) // 4
                pending += struct.unpack("<%di" % count, payload[: count * 4])
        buffer += data
        out = rewrite(buffer)
        if out:
            # Descriptors travel with (or before) the message that needs them.
            rights = [(socket.SOL_SOCKET, socket.SCM_RIGHTS, struct.pack("<%di" % len(pending), *pending))]
            try:
                sink.sendall(out) if not pending else sink.sendmsg([out], rights)
            except ConnectionError:
                return False
            for fd in pending:
                os.close(fd)
            pending.clear()
        return True


def run_locker(argv):
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.connect(compositor_path())
    ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
    # The program's output goes through a pipe of the locker's, which goes with the locker.
    output_r, output_w = os.pipe()
    pid = os.fork()
    if pid == 0:
        ours.close()
        server.close()
        os.close(output_r)
        os.dup2(output_w, 1)
        os.dup2(output_w, 2)
        os.close(output_w)
        hand_over(theirs.detach(), argv)
    theirs.close()
    os.close(output_w)
    unlock_r, unlock_w = os.pipe()
    signal.signal(signal.SIGUSR1, lambda *_: os.write(unlock_w, b"u"))
    proxy = LockerStandIn(ours, server)
    watched = [ours, server, unlock_r, output_r]
    while True:
        ready, _, _ = select.select(watched, [], [])
        if output_r in ready:
            text = os.read(output_r, 1 << 16)
            if text:
                os.write(2, text)
            else:
                watched.remove(output_r)
        if unlock_r in ready:
            break
        if ours in ready and not proxy.pump(ours, server, proxy.from_client, proxy.requests, proxy.client_fds):
            break
        if server in ready and not proxy.pump(server, ours, proxy.from_server, proxy.events, proxy.server_fds):
            break
    # The unlock (or either side gone): the program's connection closes, and its output pipe.
    ours.close()
    server.close()
    os.close(output_r)
    _, status = os.waitpid(pid, 0)
    sys.exit(os.waitstatus_to_exitcode(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status))


def main():
    args = sys.argv[1:]
    mode = args.pop(0) if args and args[0].startswith("--") else ""
    if mode == "--locker":
        run_locker(args)
    elif mode == "--dead":
        compositor_path()
        ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
        ours.close()
        hand_over(theirs.detach(), args)
    elif mode == "--bad-fd":
        compositor_path()
        os.environ.pop("DISPLAY", None)
        os.environ["WAYLAND_SOCKET"] = "987"
        os.execv(args[0], args)
    else:
        conn = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        conn.connect(compositor_path())
        hand_over(conn.detach(), args)


main()
