#!/bin/sh
# The catalogue from the sources (make po):
#   update-po.sh            makes po/vantrel-setup.pot afresh and merges it
#                           into each po/LL.po of po/LINGUAS: a new text comes
#                           in untranslated, a changed one fuzzy, each for a
#                           translator (make test fails until none is left);
#   update-po.sh --pot FILE makes the template alone, into FILE (the
#                           catalogue test compares it with po/'s).
# The texts are those marked in the C++ sources of settings/ and app/
# (Tr, TrC with its context first, N_) and in the page's glue,
# app/web/page.js (Module.vantrelTr); a "// TRANSLATORS:" comment just
# before a mark goes to the translators with the text. The desktop entry's
# Name, GenericName, Comment and Keywords and the AppStream metainfo's texts
# (by gettext's own rules for metainfo) follow them; the build merges their
# translations back into the installed files (packaging/CMakeLists.txt).
set -eu
cd "$(dirname "$0")/.."

pot() {
    version=$(sed -n 's/^project.vantrel-setup VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
    # In a fixed order, so that the template is the same on every machine.
    files=$(find settings app -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
    # shellcheck disable=SC2086
    xgettext --output="$1" --from-code=UTF-8 --no-wrap --add-comments=TRANSLATORS: \
        --keyword --keyword=Tr --keyword=TrC:1c,2 --keyword=N_ --keyword=vantrelTr \
        --package-name=vantrel-setup --package-version="$version" \
        --copyright-holder='The vantrel-setup maintainers' \
        --msgid-bugs-address='maintainers@vantrel-setup.invalid' \
        $files app/web/page.js
    xgettext --output="$1" --join-existing --no-wrap --language=Desktop packaging/vantrel-setup.desktop
    xgettext --output="$1" --join-existing --no-wrap packaging/io.github.vantrel.vantrel_setup.metainfo.xml
    # No creation time: the template changes only when a text does.
    sed -i '/^"POT-Creation-Date: /d' "$1"
}

if [ "${1-}" = --pot ]; then
    pot "$2"
    exit 0
fi
pot po/vantrel-setup.pot
for language in $(sed 's/#.*//' po/LINGUAS); do
    msgmerge --quiet --update --backup=none --no-wrap --previous "po/$language.po" po/vantrel-setup.pot
done
