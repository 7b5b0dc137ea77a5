#!/usr/bin/python3
"""The catalogue's checks (ctest label po):  catalogue.py CASE SOURCE_DIR

  catalogue  every language of po/LINGUAS passes msgfmt --check, has every
             message of po/vantrel-setup.pot translated and none fuzzy, each
             with the same {placeholders} as its English; no po/LL.po is
             left out of LINGUAS
  template   po/vantrel-setup.pot holds the messages the sources mark
             (scripts/update-po.sh --pot): else run make po
  generator  scripts/po2cpp.py refuses a malformed file, naming it and the
             line, and makes the table of a well-formed one
  faults     the catalogue check finds what is wrong in a copy of po/ made faulty

Each problem is one line: the language, the message, what is wrong.
Exit 0 passed, 1 failed, 77 skipped (gettext's tools missing)."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

SOURCE = Path(sys.argv[2]).resolve() if len(sys.argv) > 2 else Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE / 'scripts'))
import po2cpp  # noqa: E402  the same reading of the files as the build's

TEMPLATE = 'vantrel-setup.pot'


def placeholders(text):
    """The {name}s of a text, as Format replaces them, in order of name."""
    return sorted(re.findall(r'\{([^{}]+)\}', text))


def label(message):
    text = repr(message['id'])
    return f"[{message['ctxt']}] {text}" if message['ctxt'] is not None else text


def check_catalogue(po_dir):
    """Every problem of the languages in po_dir, one line each."""
    po_dir = Path(po_dir)
    problems = []
    codes = po2cpp.languages(po_dir)
    for path in sorted(po_dir.glob('*.po')):
        if path.stem not in codes:
            problems.append(f'{path.stem}: {path.name} is not listed in LINGUAS, so the program leaves it out')
    template = {(m['ctxt'], m['id']): m for m in po2cpp.parse(po_dir / TEMPLATE) if m['id']}
    for code in codes:
        path = po_dir / f'{code}.po'
        if not path.exists():
            problems.append(f'{code}: no {path.name}: copy {TEMPLATE} to it and translate it')
            continue
        checked = subprocess.run(['msgfmt', '--check', '-o', os.devnull, str(path)],
                                 capture_output=True, text=True, check=False)
        if checked.returncode != 0:
            problems.extend(f'{code}: msgfmt: {line}' for line in checked.stderr.strip().split('\n'))
        try:
            messages = {(m['ctxt'], m['id']): m for m in po2cpp.parse(path) if m['id']}
        except po2cpp.PoError as error:
            problems.append(f'{code}: {error}')
            continue
        for key, english in template.items():
            message = messages.get(key)
            if message is None:
                problems.append(f'{code}: {label(english)}: missing: run make po')
            elif message['fuzzy']:
                problems.append(f'{code}: {label(message)}: fuzzy: check the translation and remove the fuzzy flag')
            elif not message['str']:
                problems.append(f'{code}: {label(message)}: untranslated')
            elif placeholders(message['str']) != placeholders(message['id']):
                problems.append(f"{code}: {label(message)}: placeholders {placeholders(message['str'])} "
                                f"where the English has {placeholders(message['id'])}")
        for key, message in messages.items():
            if key not in template:
                problems.append(f'{code}: {label(message)}: no longer in {TEMPLATE}: run make po')
    return problems


def case_catalogue():
    problems = check_catalogue(SOURCE / 'po')
    for problem in problems:
        print(problem)
    print(f"{len(po2cpp.languages(SOURCE / 'po'))} languages checked, {len(problems)} problems")
    return 1 if problems else 0


def case_template():
    with tempfile.TemporaryDirectory() as work:
        fresh = Path(work) / TEMPLATE
        subprocess.run(['sh', str(SOURCE / 'scripts/update-po.sh'), '--pot', str(fresh)], check=True)
        wanted = {(m['ctxt'], m['id']) for m in po2cpp.parse(fresh) if m['id']}
    kept = {(m['ctxt'], m['id']) for m in po2cpp.parse(SOURCE / 'po' / TEMPLATE) if m['id']}
    for ctxt, english in sorted(wanted - kept, key=str):
        print(f'{TEMPLATE}: {english!r} (context {ctxt}): marked in the sources, missing: run make po')
    for ctxt, english in sorted(kept - wanted, key=str):
        print(f'{TEMPLATE}: {english!r} (context {ctxt}): no longer in the sources: run make po')
    print(f'{len(wanted)} messages marked in the sources')
    return 1 if wanted != kept else 0


HEADER = 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\n'


def generate(files):
    """po2cpp.py over a po folder of these files: its status, output and errors."""
    with tempfile.TemporaryDirectory() as work:
        for name, content in files.items():
            (Path(work) / name).write_bytes(content if isinstance(content, bytes) else content.encode())
        output = Path(work) / 'catalogue.cpp'
        run = subprocess.run([sys.executable, str(SOURCE / 'scripts/po2cpp.py'), work, str(output)],
                             capture_output=True, text=True, check=False)
        return run.returncode, output.read_text() if output.exists() else '', run.stderr


def case_generator():
    failures = []
    # A malformed xx.po (after a 4-line header) and what the error must say.
    malformed = [
        ('msgstr without msgid', 'msgstr "x"\n', 'xx.po:5: msgstr without its msgid'),
        ('unended string', 'msgid "a\nmsgstr "b"\n', 'xx.po:5: expected a string in double quotes'),
        ('unknown escape', 'msgid "a\\q"\nmsgstr "b"\n', 'xx.po:5: unknown escape'),
        ('bare quote', 'msgid "a"b"\nmsgstr "b"\n', 'xx.po:5: a double quote inside a string'),
        ('plural', 'msgid "a"\nmsgid_plural "as"\nmsgstr[0] "b"\n', 'xx.po:6: plural forms are not supported'),
        ('twice', 'msgid "a"\nmsgstr "b"\n\nmsgid "a"\nmsgstr "c"\n', "xx.po:8: message given twice: 'a'"),
        ('context twice', 'msgctxt "c"\nmsgctxt "d"\nmsgid "a"\nmsgstr "b"\n', 'xx.po:6: msgctxt out of place'),
        ('no msgstr', 'msgid "a"\n', 'xx.po:5: a message needs both msgid and msgstr'),
        ('stray line', 'msgid "a"\nmsgstr "b"\nmsgstr2 "c"\n', 'xx.po:7: unknown line'),
    ]
    for name, body, expected in malformed:
        status, _, errors = generate({'LINGUAS': 'xx\n', 'xx.po': HEADER + body})
        if status != 1 or expected not in errors:
            failures.append(f'{name}: status {status}, errors {errors.strip()!r}, wanted {expected!r}')
    for name, files, expected in [
        ('not UTF-8', {'LINGUAS': 'xx\n', 'xx.po': HEADER.encode() + b'msgid "a"\nmsgstr "\xe4"\n'}, 'not UTF-8'),
        ('no file', {'LINGUAS': 'xx yy\n', 'xx.po': HEADER}, 'yy.po'),
        ('string alone', {'LINGUAS': 'xx\n', 'xx.po': '"a"\n' + HEADER}, 'xx.po:1: a string continues no keyword'),
    ]:
        status, _, errors = generate(files)
        if status != 1 or expected not in errors:
            failures.append(f'{name}: status {status}, errors {errors.strip()!r}, wanted {expected!r}')

    # Well formed: contexts, strings over lines, escapes and UTF-8 made into
    # sorted rows; the fuzzy, untranslated and obsolete ones left out.
    body = ('#. TRANSLATORS: a comment\n#: app/design.h:1\nmsgid "Exit"\nmsgstr "Beenden"\n\n'
            'msgctxt "menu"\nmsgid "Exit"\nmsgstr "Ende"\n\n'
            'msgid ""\n"Cannot write "\n"{file}"\nmsgstr "{file} \\"kann\\" nicht\\n"\n"geschrieben werden"\n\n'
            '#, fuzzy\nmsgid "Fine"\nmsgstr "Fein"\n\n'
            'msgid "Pale"\nmsgstr ""\n\n'
            '#~ msgid "Gone"\n#~ msgstr "Weg"\n\n'
            'msgid " Disable"\nmsgstr "Aus"\n\n'
            'msgid "Natural"\nmsgstr "Nat\u00fcrlich"\n')
    status, output, errors = generate({'LINGUAS': '# comment\nde\n', 'de.po': HEADER + body})
    rows = [line.strip() for line in output.split('\n') if line.startswith('    ') or 'offsets0{' in line]
    wanted = ['{"", " Disable"},',
              '{"", "Cannot write {file}"},',
              '{"", "Exit"},',
              '{"", "Natural"},',
              '{"menu", "Exit"},',
              '"Aus\\000"',
              '"{file} \\"kann\\" nicht\\012geschrieben werden\\000"',
              '"Beenden\\000"',
              '"Nat\\303\\274rlich\\000"',
              '"Ende\\000";',
              'constexpr std::array<std::uint32_t, 5> offsets0{0, 4, 43, 51, 62};',
              '{"de", texts0, offsets0},']
    if status != 0 or rows != wanted:
        failures.append(f'well formed: status {status}, errors {errors.strip()!r}, rows {rows}, wanted {wanted}')
    for failure in failures:
        print(failure)
    print(f'{len(malformed) + 4} files tried, {len(failures)} wrong')
    return 1 if failures else 0


def case_faults():
    """The check, run over a copy of po/ with known faults, finds exactly those.
    The message added is one the sources do not have."""
    with tempfile.TemporaryDirectory() as work:
        po_dir = Path(work) / 'po'
        shutil.copytree(SOURCE / 'po', po_dir)
        codes = po2cpp.languages(po_dir)
        extra = '\nmsgid "Cannot read {file}: {reason}"\nmsgstr ""\n'
        (po_dir / TEMPLATE).write_text((po_dir / TEMPLATE).read_text() + extra)
        for code in codes:
            text = (po_dir / f'{code}.po').read_text()
            if code == 'de':
                text = text.replace('msgstr "Beenden"', 'msgstr ""')
                text = text.replace('msgid "Fine"', '#, fuzzy\nmsgid "Fine"')
                text += '\nmsgid "Cannot read {file}: {reason}"\nmsgstr "{datei} kann nicht gelesen werden: {reason}"\n'
                text += '\nmsgid "Gone"\nmsgstr "Weg"\n'
            elif code == 'fr':
                text += '\nmsgid "Cannot read {file}: {reason}"\nmsgstr "Impossible de lire {file} : {reason}"\n'
                text = text.replace('msgid "Exit"\nmsgstr "Quitter"\n', '')
            else:
                text += extra.replace('msgstr ""', 'msgstr "{file} {reason}"')
            (po_dir / f'{code}.po').write_text(text)
        (po_dir / 'eo.po').write_text(HEADER)
        (po_dir / 'es.po').write_text((po_dir / 'es.po').read_text() + 'msgid "Exit"\n')
        found = check_catalogue(po_dir)
    wanted = [
        'eo: eo.po is not listed in LINGUAS, so the program leaves it out',
        "de: 'Exit': untranslated",
        "de: 'Fine': fuzzy: check the translation and remove the fuzzy flag",
        "de: 'Cannot read {file}: {reason}': placeholders ['datei', 'reason'] where the English has ['file', 'reason']",
        "de: 'Gone': no longer in vantrel-setup.pot: run make po",
        "fr: 'Exit': missing: run make po",
    ]
    failures = [f'not found: {line}' for line in wanted if line not in found]
    es = [line for line in found if line.startswith('es: ')]
    if not any('msgfmt' in line for line in es) or not any('message needs both' in line for line in es):
        failures.append(f'es: a malformed file not named: {es}')
    failures.extend(f'found, not a fault: {line}' for line in found if line not in wanted and line not in es)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


def main():
    cases = {'catalogue': case_catalogue, 'template': case_template, 'generator': case_generator,
             'faults': case_faults}
    if len(sys.argv) < 2 or sys.argv[1] not in cases:
        print(__doc__, file=sys.stderr)
        return 2
    needs = {'catalogue': ['msgfmt'], 'template': ['xgettext'], 'faults': ['msgfmt'], 'generator': []}
    missing = [tool for tool in needs[sys.argv[1]] if shutil.which(tool) is None]
    if missing:
        print(f"skipped: {', '.join(missing)} missing (Debian's gettext, scripts/deps.sh test)")
        return 77
    return cases[sys.argv[1]]()


if __name__ == '__main__':
    sys.exit(main())
