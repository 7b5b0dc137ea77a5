#!/usr/bin/python3
"""Turns the catalogue's translations (po/LINGUAS, po/LL.po) into one C++
table compiled into the program (settings/catalogue.h): the English of
every translated message once, sorted by context and English, and per
language its texts with where each starts.

    po2cpp.py PO_DIR OUTPUT

A fuzzy or untranslated message is left out (the program shows the English
then, as gettext does); the catalogue's test fails on those. A malformed
file fails the build, naming the file and the line. The output depends on
the files alone: the same bytes on every machine."""

import sys
from pathlib import Path


class PoError(Exception):
    pass


def unquote(text, where):
    """A PO string literal's value: C escapes inside double quotes."""
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        raise PoError(f"{where}: expected a string in double quotes")
    out = []
    escapes = {'n': '\n', 't': '\t', 'r': '\r', '"': '"', '\\': '\\', 'a': '\a', 'b': '\b', 'f': '\f', 'v': '\v'}
    i = 1
    while i < len(text) - 1:
        c = text[i]
        if c == '"':
            raise PoError(f"{where}: a double quote inside a string must be written \\\"")
        if c == '\\':
            i += 1
            if i >= len(text) - 1 or text[i] not in escapes:
                raise PoError(f"{where}: unknown escape in a string")
            out.append(escapes[text[i]])
        else:
            out.append(c)
        i += 1
    return ''.join(out)


def parse(path):
    """The messages of a .po or .pot file, in file order: dicts with ctxt
    (None without one), id, str, fuzzy, line. Obsolete (#~) messages are
    skipped; plural forms are refused, since the program has none."""
    try:
        lines = Path(path).read_text(encoding='utf-8').split('\n')
    except UnicodeDecodeError as error:
        raise PoError(f"{path}: not UTF-8 ({error})") from None
    messages = []
    entry = None  # the message being read
    field = None  # the keyword whose strings are being read
    flags = set()

    def finish():
        nonlocal entry, field, flags
        if entry is not None:
            if 'id' not in entry or 'str' not in entry:
                raise PoError(f"{path}:{entry['line']}: a message needs both msgid and msgstr")
            entry['fuzzy'] = 'fuzzy' in flags
            messages.append(entry)
        entry, field, flags = None, None, set()

    for number, raw in enumerate(lines, 1):
        where = f"{path}:{number}"
        line = raw.strip()
        if not line or line.startswith('#~'):
            continue
        if line.startswith('#'):
            if entry is not None and 'str' in entry:
                finish()
            if line.startswith('#,'):
                flags.update(flag.strip() for flag in line[2:].split(','))
            continue
        keyword, _, rest = line.partition(' ')
        if keyword in ('msgctxt', 'msgid'):
            if entry is not None and 'str' in entry:
                finish()
            if entry is None:
                entry = {'line': number, 'ctxt': None}
            elif keyword == 'msgctxt' or 'id' in entry:
                raise PoError(f"{where}: {keyword} out of place")
            field = 'ctxt' if keyword == 'msgctxt' else 'id'
            entry[field] = unquote(rest.strip(), where)
        elif keyword == 'msgstr':
            if entry is None or 'id' not in entry or 'str' in entry:
                raise PoError(f"{where}: msgstr without its msgid")
            field = 'str'
            entry[field] = unquote(rest.strip(), where)
        elif keyword == 'msgid_plural' or keyword.startswith('msgstr['):
            raise PoError(f"{where}: plural forms are not supported; write the sentence without a count")
        elif line.startswith('"'):
            if field is None:
                raise PoError(f"{where}: a string continues no keyword")
            entry[field] += unquote(line, where)
        else:
            raise PoError(f"{where}: unknown line: {line}")
    finish()
    seen = set()
    for message in messages:
        key = (message['ctxt'], message['id'])
        if key in seen:
            raise PoError(f"{path}:{message['line']}: message given twice: {message['id']!r}")
        seen.add(key)
    return messages


def languages(po_dir):
    """The languages of LINGUAS, in its order: blanks or lines between, # comments."""
    codes = []
    for line in (Path(po_dir) / 'LINGUAS').read_text(encoding='utf-8').split('\n'):
        codes.extend(line.split('#', 1)[0].split())
    return codes


def literal(text):
    """A C++ string literal of text's UTF-8 bytes: printable ASCII as it is,
    every other byte in octal, so that the source is plain ASCII."""
    out = []
    for byte in text.encode('utf-8'):
        char = chr(byte)
        if char in '"\\?':
            out.append('\\' + char)
        elif 0x20 <= byte < 0x7f:
            out.append(char)
        else:
            out.append(f'\\{byte:03o}')
    return '"' + ''.join(out) + '"'


def generate(po_dir):
    codes = languages(po_dir)
    translations = []  # per language: {(context, English): text}
    for code in codes:
        messages = parse(Path(po_dir) / f'{code}.po')
        translations.append({((m['ctxt'] or '').encode(), m['id'].encode()): m['str']
                             for m in messages if m['id'] and m['str'] and not m['fuzzy']})
    # Sorted as C++ compares std::string_view: byte by byte.
    keys = sorted(set().union(*translations))
    out = ['// Made from po/LINGUAS and po/*.po by scripts/po2cpp.py while building: do not edit.',
           '#include "catalogue.h"', '', '#include <array>', '', 'namespace {', '',
           f'constexpr std::array<CatalogueKey, {len(keys)}> keys{{{{']
    out.extend(f'    {{{literal(ctxt.decode())}, {literal(english.decode())}}},' for ctxt, english in keys)
    out.extend(['}};', ''])
    for index, (code, texts) in enumerate(zip(codes, translations)):
        offsets = []
        size = 0
        out.append(f'// {code}')
        out.append(f'constexpr char texts{index}[] =')
        for key in keys:
            if key in texts:
                offsets.append(str(size))
                size += len(texts[key].encode()) + 1
                out.append(f'    {literal(texts[key])[:-1]}\\000"')
            else:
                offsets.append('NoText')
        out[-1] += ';' if offsets.count('NoText') < len(keys) else '    "";'
        out.append(f'constexpr std::array<std::uint32_t, {len(keys)}> offsets{index}{{{", ".join(offsets)}}};')
        out.append('')
    out.append(f'constexpr std::array<CatalogueLanguage, {len(codes)}> languages{{{{')
    out.extend(f'    {{{literal(code)}, texts{index}, offsets{index}}},' for index, code in enumerate(codes))
    out.extend(['}};', '', '} // namespace', '',
                'const std::span<const CatalogueKey> CatalogueKeys = keys;',
                'const std::span<const CatalogueLanguage> CatalogueLanguages = languages;', ''])
    return '\n'.join(out)


def main(argv):
    if len(argv) != 3:
        print('usage: po2cpp.py PO_DIR OUTPUT', file=sys.stderr)
        return 2
    try:
        text = generate(argv[1])
    except (PoError, OSError) as error:
        print(f'po2cpp.py: {error}', file=sys.stderr)
        return 1
    output = Path(argv[2])
    # Written only when it changes, so that nothing is compiled again for nothing.
    if not output.exists() or output.read_text(encoding='ascii') != text:
        output.write_text(text, encoding='ascii')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
