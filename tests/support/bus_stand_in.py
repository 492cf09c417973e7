#!/usr/bin/env python3
"""Stand-ins for a session bus, on a socket of their own; prints "ready" once it listens.

  bus_stand_in.py slow SECONDS UPSTREAM_ADDRESS PATH
      a real bus (UPSTREAM_ADDRESS, unix:path= or unix:abstract=) that answers everything,
      the handshake included, SECONDS late: a loaded log-in
  bus_stand_in.py ok-then-silent PATH
      a bus that accepts the handshake with OK and then never answers a call
  bus_stand_in.py hang-up PATH
      a bus that reads the first bytes of each caller and closes the connection
"""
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


def main():
    mode = sys.argv[1]
    if mode == "slow":
        asyncio.run(slow(float(sys.argv[2]), upstream_path(sys.argv[3]), sys.argv[4]))
    elif mode == "ok-then-silent":
        asyncio.run(ok_then_silent(sys.argv[2]))
    elif mode == "hang-up":
        asyncio.run(hang_up(sys.argv[2]))
    else:
        raise SystemExit("unknown stand-in " + mode)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass
