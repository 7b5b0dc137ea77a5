#!/usr/bin/python3
"""Deflates the web page's WebAssembly in place, after emscripten has
linked the page (app/CMakeLists.txt):

    packwasm.py PAGE

emscripten inlines the program as a base64 data: URI; it compresses to
about a third, and base64 takes the same share of either, so the page
carries it deflated (zlib's format, which the browser's
DecompressionStream("deflate") reads) in the string the page's glue
marks (Module.vantrelWasm in app/web/page.js), and emscripten's own URI
is left empty: the glue inflates and instantiates the program itself.
The same page gives the same bytes: the level is fixed, and nothing else
varies. Anything unexpected in the page fails the build, and the page is
removed, so that the next build links it again rather than keeping it."""

import base64
import re
import sys
import zlib
from pathlib import Path

WASM_URI = re.compile(r'data:application/octet-stream;base64,([A-Za-z0-9+/]+=*)')
MARKER = 'VANTREL_DEFLATED_WASM'


class PackError(Exception):
    pass


def pack(page):
    uris = WASM_URI.findall(page)
    if len(uris) != 1:
        raise PackError(f'expected the program as one data: URI, found {len(uris)}')
    wasm = base64.b64decode(uris[0], validate=True)
    if not wasm.startswith(b'\0asm'):
        raise PackError('the data: URI holds no WebAssembly')
    if page.count(MARKER) != 1:
        raise PackError(f'expected {MARKER} once, from app/web/page.js, found it {page.count(MARKER)} times')
    deflated = base64.b64encode(zlib.compress(wasm, 9)).decode('ascii')
    page = page.replace(uris[0], '', 1)
    return page.replace(MARKER, deflated, 1), len(wasm)


def main(argv):
    if len(argv) != 2:
        print('usage: packwasm.py PAGE', file=sys.stderr)
        return 2
    path = Path(argv[1])
    try:
        page, size = pack(path.read_bytes().decode('utf-8'))
    except (PackError, ValueError, OSError) as error:
        print(f'packwasm.py: {path}: {error}', file=sys.stderr)
        path.unlink(missing_ok=True)
        return 1
    scratch = path.with_name(path.name + '.packing')
    scratch.write_bytes(page.encode('utf-8'))
    scratch.replace(path)
    print(f'packwasm.py: {path.name}: WebAssembly of {size} bytes deflated')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
