"""What a screen reader hears from vantrel-setup, read over AT-SPI.

Finds the application by name on the accessibility bus and walks its tree
in order, as a screen reader's review does, turning every object into the
line that is spoken for it: name, role, and for a radio button the group
it is in (the label it is labelled by, which Orca reads first) and its
state. Layout containers (fillers, and panels without a name) are skipped,
as Orca skips them. Every wait is bounded: at most TIMEOUT seconds.

    screenreader.py APPLICATION-NAME [LL.po]

With a language's catalogue, the window is expected in that language: each
name and group of the English lines below as the catalogue translates it.
"""

import re
import sys
import time

import pyatspi

TIMEOUT = 20.0

# The window with the defaults checked, in the order of its tree.
EXPECTED = [
    "Configuration Utility for Vantrel, label",
    "Gear wheels, image",
    "Date&Time Sync., label",
    "Video Frame Size, label",
    "Time Stamp, label",
    "Video Quality, label",
    "Optical Sourec Freq., label",
    "Color, label",
    "Create configuration file, push button",
    "Exit, push button",
    "Default setting, push button",
    "Date&Time Sync., text",
    "Video Frame Size: 1296p@30, radio button, checked",
    "Video Frame Size: 720p@60, radio button, not checked",
    "Video Frame Size: 1080p@30, radio button, not checked",
    "Video Frame Size: 720p@30, radio button, not checked",
    "Time Stamp: Enable, radio button, checked",
    "Time Stamp:  Disable, radio button, not checked",
    "Video Quality: Super Fine, radio button, checked",
    "Video Quality: Fine, radio button, not checked",
    "Color: Natural, radio button, checked",
    "Color: Vivid, radio button, not checked",
    "Color: Pale, radio button, not checked",
    "Optical Sourec Freq.: 50Hz, radio button, checked",
    "Optical Sourec Freq.: 60Hz, radio button, not checked",
]


def unescaped(text):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


def catalogue(path):
    """The translations of a .po file without a context: msgid to msgstr."""
    texts, entry, field = {}, {}, None
    with open(path, encoding="utf-8") as f:
        for line in [*f, ""]:
            line = line.strip()
            m = re.match(r'^(msgctxt|msgid|msgstr) "(.*)"$', line)
            if m:
                if m.group(1) != "msgstr" and "msgstr" in entry:
                    entry = {}
                field = m.group(1)
                entry[field] = m.group(2)
            elif line.startswith('"') and field:
                entry[field] += line[1:-1]
            elif not line and "msgstr" in entry:
                if "msgctxt" not in entry and entry["msgid"] and entry["msgstr"]:
                    texts[unescaped(entry["msgid"])] = unescaped(entry["msgstr"])
                entry, field = {}, None
    return texts


def translated(lines, texts):
    """The expected lines with each name and group as texts translate them."""
    result = []
    for line in lines:
        group, name, rest = re.match(r"^(?:(.*?): )?(.*?)(, (?:label|image|push button|text|radio button).*)$",
                                     line).groups()
        name = texts.get(name, name)
        result.append(f"{texts.get(group, group)}: {name}{rest}" if group else f"{name}{rest}")
    return result


def find_application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for application in desktop:
        if application is not None and application.name == name:
            return application
    return None


def group_of(node):
    """The name of the first object node is labelled by, "" without one."""
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return relation.getTarget(0).name
    return ""


def layout_only(node):
    role = node.getRole()
    return role == pyatspi.ROLE_FILLER or (role == pyatspi.ROLE_PANEL and not node.name)


def spoken(node):
    role = node.getRole()
    line = f"{node.name}, {node.getRoleName()}"
    if role == pyatspi.ROLE_RADIO_BUTTON:
        checked = node.getState().contains(pyatspi.STATE_CHECKED)
        line = f"{group_of(node)}: {line}, {'checked' if checked else 'not checked'}"
    return line


def heard(node):
    lines = []
    for child in node:
        if child is None:
            continue
        if not layout_only(child):
            lines.append(spoken(child))
        lines.extend(heard(child))
    return lines


def main(name, po=None):
    expected = EXPECTED
    if po:
        expected = translated(EXPECTED, catalogue(po))
        if expected == EXPECTED:
            print(f"{po} translates none of the window's names", file=sys.stderr)
            return 1
    deadline = time.monotonic() + TIMEOUT
    application = None
    lines = []
    # The tree is built as the window is shown: wait until it is complete.
    while time.monotonic() < deadline:
        try:
            application = application or find_application(name)
            if application is not None:
                lines = heard(application)
                if lines == expected:
                    print("\n".join(lines))
                    return 0
        except Exception as error:  # an object gone while it was read: read again
            lines = [f"(reading failed: {error})"]
        time.sleep(0.2)

    if application is None:
        print(f"no application named {name!r} on the accessibility bus", file=sys.stderr)
        return 1
    print("heard:", *lines, sep="\n  ", file=sys.stderr)
    missing = [line for line in expected if line not in lines]
    extra = [line for line in lines if line not in expected]
    print("missing:", *missing, sep="\n  ", file=sys.stderr)
    print("not expected:", *extra, sep="\n  ", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
