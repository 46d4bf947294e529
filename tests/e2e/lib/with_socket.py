#!/usr/bin/env python3
"""Runs a program the way a screen locker does: connected to the compositor already, the
connection handed over in WAYLAND_SOCKET (WAYLAND_DISPLAY and DISPLAY removed).

  with_socket.py PROGRAM ARGS...           the compositor's own connection
  with_socket.py --locker PROGRAM ARGS...  through a stand-in for the locker's nested server
  with_socket.py --locker --fractional N PROGRAM ARGS...
                                           the same, offering a fractional scale of N/120
  with_socket.py --dead PROGRAM ARGS...    a connection whose far end is already closed
  with_socket.py --bad-fd PROGRAM ARGS...  a descriptor number that is not open

--locker: the program's connection goes through this process, which offers what a lock
screen's plugin host offers: no seat (its wl_seat globals are hidden), and a layer shell that
ignores the layer and the anchor asked for (every layer surface is put on the top layer,
anchored to all edges). SIGUSR1 is the unlock: the program's connection is closed, with no
signal to the program, and the pipe that takes its output is closed as the locker ends. Ends
with the program's exit code (128 + N for signal N).

--fractional N: the stand-in also offers wp_fractional_scale_manager_v1, which the compositor
behind it may lack, and tells every surface a preferred scale of N/120. Its objects are made
wl_regions on the compositor's side (ids must stay contiguous there; a region has no events,
and its destroy has the same opcode as theirs).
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
    FRACTIONAL_GLOBAL = 0xFFFF0001
    FRACTIONAL_INTERFACE = "wp_fractional_scale_manager_v1"

    def __init__(self, client, server, fractional=None):
        self.client, self.server = client, server
        self.fractional = fractional
        self.compositor = None
        self.fractional_managers = set()
        self.to_client = bytearray()  # events of the stand-in's own, sent after the requests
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
                (name,) = struct.unpack_from("<I", msg, 8)
                interface, at = wire_string(msg, 12)
                new_id = struct.unpack_from("<I", msg, at + 4)[0]
                if interface == "zwlr_layer_shell_v1":
                    self.layer_shells.add(new_id)
                elif interface == "wl_compositor":
                    self.compositor = new_id
                elif name == self.FRACTIONAL_GLOBAL:
                    self.fractional_managers.add(new_id)
                    msg = self.region(new_id)
            elif obj in self.fractional_managers and opcode == 1:
                # get_fractional_scale(new_id, surface): the preferred scale at once
                new_id = struct.unpack_from("<I", msg, 8)[0]
                msg = self.region(new_id)
                self.to_client += struct.pack("<III", new_id, 12 << 16, self.fractional)
            elif obj in self.layer_shells and opcode == 0:
                # get_layer_surface(new_id, surface, output, layer, namespace)
                self.layer_surfaces.add(struct.unpack_from("<I", msg, 8)[0])
                struct.pack_into("<I", msg, 20, self.TOP_LAYER)
            elif obj in self.layer_surfaces and opcode == 1:  # set_anchor(anchor)
                struct.pack_into("<I", msg, 8, self.ALL_EDGES)
            out += msg
        return bytes(out)

    def region(self, new_id):
        """wl_compositor.create_region(new_id): what the compositor makes of our own objects."""
        return bytearray(struct.pack("<III", self.compositor, 12 << 16 | 1, new_id))

    def global_event(self, registry, name, interface, version):
        text = interface.encode() + b"\0"
        padded = text + b"\0" * (-len(text) % 4)
        size = 8 + 4 + 4 + len(padded) + 4
        return struct.pack("<IIII", registry, size << 16, name, len(text)) + padded + struct.pack("<I", version)

    def events(self, data):
        """Drops the registry's announcements of a seat; offers the fractional scale after the
        compositor (whose id the stand-in's objects need)."""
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
            if self.fractional and obj in self.registries and opcode == 0 and wire_string(msg, 12)[0] == "wl_compositor":
                out += self.global_event(obj, self.FRACTIONAL_GLOBAL, self.FRACTIONAL_INTERFACE, 1)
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


def run_locker(argv, fractional=None):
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
    proxy = LockerStandIn(ours, server, fractional)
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
        if proxy.to_client:
            ours.sendall(proxy.to_client)
            proxy.to_client.clear()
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
        fractional = None
        if args and args[0] == "--fractional":
            fractional = int(args[1])
            args = args[2:]
        run_locker(args, fractional)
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
