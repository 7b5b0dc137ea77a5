# The shell library of the tests: every test script, and every helper of
# make that starts programs under an X server or Wine, sources this file.
# One file a piece: run.sh (failing, waiting, processes), x.sh (X server
# and windows), files.sh (the card's bytes), keyboard.sh (the keyboard
# table), wine.sh (Wine prefixes), language.sh (the catalogue, locales).
source "${BASH_SOURCE[0]%/*}/run.sh"
source "${BASH_SOURCE[0]%/*}/x.sh"
source "${BASH_SOURCE[0]%/*}/files.sh"
source "${BASH_SOURCE[0]%/*}/keyboard.sh"
source "${BASH_SOURCE[0]%/*}/wine.sh"
source "${BASH_SOURCE[0]%/*}/language.sh"
