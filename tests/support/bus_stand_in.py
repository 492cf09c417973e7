#!/usr/bin/env python3
"""Stand-ins for a session bus, on a socket of their own; prints "ready" once it listens.

  bus_stand_in.py slow SECONDS UPSTREAM_ADDRESS PATH
      a real bus (UPSTREAM_ADDRESS, unix:path= or unix:abstract=) that answers everything,
      the handshake included, SECONDS late: a loaded log-in
  bus_stand_in.py ok-then-silent PATH
      a bus that accepts the handshake with OK and then never answers a call
  bus_stand_in.py hang-up PATH
      a bus that reads the first bytes of each caller and closes the connection
  bus_stand_in.py big-endian PATH
      a bus of a big-endian machine: every call answered in that byte order (Hello with a name,
      NameHasOwner and Get with true, anything else with the string unix:path=/big/endian/x…)
"""
import struct
import asyncio
import sys


def upstream_path(address):
    entry = address.split(";")[0]
    assert entry.startswith("unix:"), address
    for pair in entry[5:].split(","):
        key, _, value = pair.partition("=")
        if key == "path":
            return value
        if key == "abstract":
            return "\0" + value
    raise SystemExit("no unix socket in " + address)


async def pump(reader, writer, delay):
    loop = asyncio.get_running_loop()
    try:
        while True:
            data = await reader.read(65536)
            if not data:
                break
            if delay:
                loop.call_later(delay, writer.write, data)
            else:
                writer.write(data)
    except (ConnectionError, OSError):
        pass
    if delay:
        await asyncio.sleep(delay)
    writer.close()


async def slow(seconds, upstream, path):
    async def caller(reader, writer):
        try:
            bus_reader, bus_writer = await asyncio.open_unix_connection(upstream)
        except OSError:
            writer.close()
            return
        await asyncio.gather(pump(reader, bus_writer, 0), pump(bus_reader, writer, seconds))

    server = await asyncio.start_unix_server(caller, path)
    print("ready", flush=True)
    await server.serve_forever()


async def ok_then_silent(path):
    held = []

    async def caller(reader, writer):
        held.append(writer)
        line = await reader.readuntil(b"\r\n")
        if line:
            writer.write(b"OK 0123456789abcdef0123456789abcdef\r\n")
        while await reader.read(65536):
            pass  # everything after the handshake goes unanswered

    server = await asyncio.start_unix_server(caller, path)
    print("ready", flush=True)
    await server.serve_forever()


async def hang_up(path):
    async def caller(reader, writer):
        await reader.read(1)
        writer.close()

    server = await asyncio.start_unix_server(caller, path)
    print("ready", flush=True)
    await server.serve_forever()


def big_endian_reply(serial, member):
    """A method return of a big-endian machine to the call of that serial."""
    def pad(data, to):
        return data + b"\0" * (-len(data) % to)

    if member == b"Hello":
        signature, body = b"s", struct.pack(">I", 4) + b":1.1\0"
    elif member == b"NameHasOwner":
        signature, body = b"b", struct.pack(">I", 1)
    elif member == b"Get":
        signature, body = b"v", b"\x01b\0\0" + struct.pack(">I", 1)
    else:
        address = b"unix:path=/big/endian/" + b"x" * 300  # longer than one byte counts
        signature, body = b"s", struct.pack(">I", len(address)) + address + b"\0"
    fields = struct.pack(">B", 5) + b"\x01u\0" + struct.pack(">I", serial)
    fields = pad(fields, 8) + struct.pack(">B", 8) + b"\x01g\0" + bytes([len(signature)]) + signature + b"\0"
    header = b"B\x02\x00\x01" + struct.pack(">III", len(body), 1000 + serial, len(fields))
    return pad(header + fields, 8) + body


async def big_endian(path):
    async def caller(reader, writer):
        data = await reader.readuntil(b"BEGIN\r\n")
        writer.write(b"OK 0123456789abcdef0123456789abcdef\r\n")
        buffer = b""
        while True:
            while len(buffer) >= 16:
                body, serial, fields = struct.unpack("<III", buffer[4:16])
                total = 16 + fields + (-fields % 8) + body
                if len(buffer) < total:
                    break
                message, buffer = buffer[:total], buffer[total:]
                member = b""
                at = 16
                while at < 16 + fields:
                    at += -at % 8
                    code, length = message[at], message[at + 2]
                    at += 3 + 1 + (-(at + 4) % 4)
                    size = struct.unpack("<I", message[at:at + 4])[0] if code != 8 else message[at]
                    value = message[at + 4:at + 4 + size] if code != 8 else message[at + 1:at + 1 + size]
                    at += (4 if code != 8 else 1) + size + 1
                    if code == 3:
                        member = value
                writer.write(big_endian_reply(serial, member))
            more = await reader.read(65536)
            if not more:
                break
            buffer += more

    server = await asyncio.start_unix_server(caller, path)
    print("ready", flush=True)
    await server.serve_forever()


def main():
    mode = sys.argv[1]
    if mode == "slow":
        asyncio.run(slow(float(sys.argv[2]), upstream_path(sys.argv[3]), sys.argv[4]))
    elif mode == "ok-then-silent":
        asyncio.run(ok_then_silent(sys.argv[2]))
    elif mode == "big-endian":
        asyncio.run(big_endian(sys.argv[2]))
    elif mode == "hang-up":
        asyncio.run(hang_up(sys.argv[2]))
    else:
        raise SystemExit("unknown stand-in " + mode)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass
