# The two commands of the README: `make run` and `make test`.
# Both install missing Debian packages first (as root) and build as needed:
# make run only what building and running the program need, make test the
# test tools too (scripts/deps.sh and its groups).
#
# Every target installs all it needs before it configures or builds
# anything: GROUPS_target, beside it, names every group that it and its
# prerequisites need, and deps, the first prerequisite of each, installs the
# groups of every goal on the command line at once (make program test: both
# goals' groups). No step counts on an earlier one having installed
# something.

BUILD ?= build
WINDOWS_BUILD ?= build-windows
# The web page that the packages ship and the web tests load (make web).
WEB_PAGE = $(abspath $(WEB_BUILD))/app/vantrel-setup.html
DIR ?= $(CURDIR)
# The version, set in one place: CMakeLists.txt's project().
VERSION := $(shell sed -n 's/^project.vantrel-setup VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure program build run test clean screenshot bench web fresh-check
.PHONY: lint lint-links lint-format lint-tidy lint-cppcheck

all: program

# deps is made once per run, so its groups come from the goals themselves
# (the default goal when none is given), not from the target that reaches
# it first. A recursive make (make test's, make release's) computes its own
# from its goals and installs what is still missing. make deps
# DEPS_GROUPS='test web' installs those groups alone.
DEPS_GROUPS = $(sort $(foreach goal,$(or $(MAKECMDGOALS),$(.DEFAULT_GOAL)),$(GROUPS_$(goal))))
deps:
	@sh scripts/deps.sh $(DEPS_GROUPS)

# Configured first without the tests, so that building the program needs
# neither GoogleTest nor any other test tool; make build turns them on in
# the same folder, where they stay. The windows tests of this build run the
# program that make windows builds.
$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
		-DVANTREL_WINDOWS_PROGRAM=$(abspath $(WINDOWS_BUILD))/app/vantrel-setup.exe \
		-DVANTREL_WEB_PAGE=$(WEB_PAGE)

configure: $(BUILD)/CMakeCache.txt

# The program alone: what make run starts.
program: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target vantrel-setup

# Everything, the tests included.
GROUPS_build = test
build: deps configure
	grep -q '^BUILD_TESTING:BOOL=ON$$' $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS)

# Starts the utility in DIR (default: the folder make was started from);
# its two files are written there.
run: program
	cd "$(DIR)" && "$(abspath $(BUILD))/app/vantrel-setup"

# The sanitizer, fuzz and Windows settings runs, the package checks and the
# documents' links first, so that the suite's summary ends the output; the
# suite runs the Windows program's cases too (label windows), so make
# windows builds it before, and the web page's in Chromium (label web), so
# make web builds the page, which the Debian package carries too;
# first, since the install check of the sanitizer run installs it as well.
GROUPS_test = test web browser fuzz package
# The cases compare the English texts, and a case about another language
# sets that language itself: the language of whoever runs make test stays
# out of it (an empty variable counts as unset, as gettext has it).
test: export LANGUAGE :=
test: export LC_ALL :=
test: export LC_MESSAGES :=
test: export LANG := C.UTF-8
test: deps build
	$(MAKE) --no-print-directory web
	$(MAKE) --no-print-directory test-sanitize
	$(MAKE) --no-print-directory fuzz-smoke
	$(MAKE) --no-print-directory windows-test
	$(MAKE) --no-print-directory windows
	$(MAKE) --no-print-directory windows-package-check
	$(MAKE) --no-print-directory package-check
	$(MAKE) --no-print-directory lint-links
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) $(CTEST_REPORT)

# Each run of make test leaves a report of every case in BUILD/Testing
# (JUnit from ctest, GoogleTest's XML from the Windows runs), where make
# fresh-check reads which cases skipped. A case's output is kept whole up to
# 1 MiB, beyond that without its middle: a GoogleTest program's list of the
# cases it skipped is at its end.
CTEST_REPORT = --output-junit Testing/junit.xml --test-output-size-passed 1048576 --test-output-truncation middle

# The translations' catalogue: po/vantrel-setup.pot made afresh from the
# texts the sources mark, and merged into each po/LL.po of po/LINGUAS for
# its translator (scripts/update-po.sh); make test checks that each is
# complete (ctest -L po).
.PHONY: po
GROUPS_po = test
po: deps
	sh scripts/update-po.sh

# Every build folder the targets below make.
clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(LINT_BUILD) $(PKG_BUILD) $(WINDOWS_BUILD) $(WEB_BUILD) $(RELEASE_BUILD) $(RELEASE_DIR)

# The README's pictures of the window, at 100 % and at 200 %.
GROUPS_screenshot = test screenshot
screenshot: deps build
	scripts/screenshot.sh "$(abspath $(BUILD))/app/vantrel-setup" docs/window.png
	scripts/screenshot.sh "$(abspath $(BUILD))/app/vantrel-setup" docs/window@2x.png 2

# The README's picture of the window in every language: English and each
# of po/LINGUAS, on one sheet (scripts/languages-picture.sh).
.PHONY: languages-picture
GROUPS_languages-picture = test screenshot
languages-picture: deps build
	scripts/languages-picture.sh "$(abspath $(BUILD))/app/vantrel-setup" docs/languages.png

# Times the utility against yardsticks started in the same run
# (scripts/bench.sh): under Xvfb a Qt window with one line of text and the
# same window written as a plain Qt form, under Wine a plain Win32 window
# with one line and the same window as a plain Win32 form; in headless
# Chromium the web page against the same controls as plain HTML (and its
# size); idle, Enter to exit and a 2 GiB Save Config.txt. The
# RelWithDebInfo builds of BUILD and WINDOWS_BUILD; prints the figures,
# never fails on them. Both are configured again: the bench programs are
# off by default, and the probe needs the XCB headers deps.sh may just have
# installed.
GROUPS_bench = test bench browser web
bench: deps configure $(WINDOWS_BUILD)/CMakeCache.txt web
	cmake -S . -B $(BUILD) -DVANTREL_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS) --target vantrel-setup bench-minimal bench-form bench-probe
	cmake -S . -B $(WINDOWS_BUILD) -DVANTREL_BENCH=ON
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target vantrel-setup bench-minimal-windows bench-form-windows
	scripts/bench.sh $(BUILD) $(WINDOWS_BUILD) $(WEB_PAGE)

# ---- Static checks: `make lint` -------------------------------------------
# clang-format in check mode, clang-tidy (.clang-tidy) and cppcheck over the
# project's own sources, found by folder so new files are covered at once.
# clang-tidy reads the compile database of a configure of its own, with the
# Qt generated headers (ui_, moc_) made but nothing compiled.
LINT_BUILD ?= build-lint
LINT_DIRS = $(wildcard settings app tests fuzz bench)
LINT_SOURCES = $(shell find $(LINT_DIRS) -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

GROUPS_lint = lint web
lint: deps lint-links lint-format lint-tidy lint-cppcheck

GROUPS_lint-format = lint
GROUPS_lint-cppcheck = lint

# Every relative link of the README and docs/ names a file that exists.
lint-links:
	sh scripts/check-links.sh README.md docs/*.md

lint-format: deps
	clang-format --dry-run -Werror $(LINT_SOURCES)

# Configured with clang, VANTREL_FUZZ and VANTREL_BENCH, so the fuzz and
# bench programs are in the compile database too; Debug, so that assert() is seen.
# The Windows sources (windows/ folders) and the web page's (web/ folders)
# are in no Linux compile database.
LINT_WINDOWS_SOURCES = $(shell find $(LINT_DIRS) -path '*/windows/*' -type f -name '*.cpp')
LINT_WEB_SOURCES = $(shell find $(LINT_DIRS) -path '*/web/*' -type f -name '*.cpp')
# The Windows program's own layer (app/windows/) is checked as mingw-w64
# compiles it: clang with its target, headers and the program's definitions.
LINT_WINDOWS_APP_SOURCES = $(wildcard app/windows/*.cpp) app/Project1.cpp app/Unit1.cpp app/errorbox.cpp
LINT_WINDOWS_CXX_INCLUDE = $(firstword $(wildcard /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++))
LINT_WINDOWS_FLAGS = --target=x86_64-w64-mingw32 -std=c++20 -nostdinc++ \
	-isystem $(LINT_WINDOWS_CXX_INCLUDE) -isystem $(LINT_WINDOWS_CXX_INCLUDE)/x86_64-w64-mingw32 \
	-isystem /usr/x86_64-w64-mingw32/include \
	-DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX -D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00 \
	-Iapp -Iapp/windows -Isettings -Isettings/windows
# The web page's layers (app/web/, settings/web/) as em++ compiles them:
# clang for WebAssembly with emscripten's own libc++ and headers.
EMSCRIPTEN_SYSROOT = /usr/share/emscripten/cache/sysroot
LINT_WEB_FLAGS = --target=wasm32-unknown-emscripten -std=c++20 -fexceptions -D__EMSCRIPTEN__ -DEMSCRIPTEN \
	-D_LIBCPP_ABI_VERSION=2 -nostdinc++ --sysroot=$(EMSCRIPTEN_SYSROOT) -isystem $(EMSCRIPTEN_SYSROOT)/include/c++/v1 \
	-isystem $(EMSCRIPTEN_SYSROOT)/include/compat -isystem $(EMSCRIPTEN_SYSROOT)/include \
	-Iapp -Iapp/web -Isettings
GROUPS_lint-tidy = lint web
lint-tidy: deps
	CC=clang CXX=clang++ cmake -S . -B $(LINT_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVANTREL_FUZZ=ON -DVANTREL_BENCH=ON \
		-DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_GLOBAL_AUTOGEN_TARGET=ON
	cmake --build $(LINT_BUILD) --target autogen -j $(JOBS)
	printf '%s\n' $(filter-out $(LINT_WINDOWS_SOURCES) $(LINT_WEB_SOURCES),$(filter %.cpp,$(LINT_SOURCES))) | \
		xargs -P $(JOBS) -n 1 clang-tidy -p $(LINT_BUILD) --quiet
	printf '%s\n' $(LINT_WINDOWS_APP_SOURCES) | \
		xargs -P $(JOBS) -I '{}' clang-tidy --quiet '{}' -- $(LINT_WINDOWS_FLAGS)
	printf '%s\n' $(LINT_WEB_SOURCES) app/Project1.cpp | \
		xargs -P $(JOBS) -I '{}' clang-tidy --quiet '{}' -- $(LINT_WEB_FLAGS)

# cppcheck finds no Qt or GoogleTest headers; its qt and googletest
# libraries tell it what their macros mean, scripts/emscripten.cfg the web
# layer's EM_JS.
lint-cppcheck: deps
	cppcheck --std=c++20 --language=c++ --library=qt --library=googletest --library=posix --library=scripts/emscripten.cfg \
		--enable=warning,performance,portability --inline-suppr --error-exitcode=1 \
		--suppress=missingIncludeSystem --suppress=missingInclude --suppress=unmatchedSuppression \
		--quiet -j $(JOBS) $(addprefix -I,$(wildcard settings app app/qt)) $(LINT_DIRS)

# ---- Sanitizer build: `make test-sanitize`, part of `make test` ------------
# The unit and widget tests again, built in build-asan with AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer; any finding fails its test.
# The e2e, card, Windows and web tests (labels e2e, storage, windows, web)
# drive the whole program and run in the normal build only: in user-mode
# Linux, AddressSanitizer cannot place its shadow memory, and neither the
# Windows program nor the web page is built with it. tests/lsan.supp is read from a copy in /tmp, since the
# tests that run as nobody may not reach the work tree.
ASAN_BUILD ?= build-asan
SANITIZER_OPTIONS = \
	ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=print_stacktrace=1
.PHONY: test-sanitize

$(ASAN_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_SANITIZE=ON

GROUPS_test-sanitize = test
test-sanitize: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	supp=$$(mktemp /tmp/vantrel-lsan.XXXXXX) && cp tests/lsan.supp "$$supp" && chmod 644 "$$supp" && \
	status=0 && $(SANITIZER_OPTIONS) LSAN_OPTIONS=suppressions=$$supp \
		ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE 'e2e|storage|windows|web' $(CTEST_REPORT) || status=$$?; \
	rm -f "$$supp"; exit $$status

# ---- Fuzzing: `make fuzz`, and `make fuzz-smoke` as part of `make test` ----
# fuzz/savedselections_fuzz, built with clang in build-fuzz. New inputs go to
# a working corpus in the build folder, never into the seeds in fuzz/corpus;
# a crashing input is written into the build folder as crash-*.
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 60
FUZZER = $(FUZZ_BUILD)/fuzz/savedselections_fuzz
FUZZ_FLAGS = -max_len=4096 -artifact_prefix=$(abspath $(FUZZ_BUILD))/
.PHONY: fuzz fuzz-smoke fuzz-build

GROUPS_fuzz = fuzz
GROUPS_fuzz-smoke = fuzz
GROUPS_fuzz-build = fuzz

$(FUZZ_BUILD)/CMakeCache.txt: | deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DVANTREL_FUZZ=ON -DBUILD_TESTING=OFF

fuzz-build: deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) --target savedselections_fuzz -j $(JOBS)

fuzz: fuzz-build
	mkdir -p $(FUZZ_BUILD)/corpus
	$(FUZZER) $(FUZZ_FLAGS) -max_total_time=$(FUZZ_TIME) -print_final_stats=1 $(FUZZ_BUILD)/corpus fuzz/corpus

# Every seed once at its full length, then a fixed number of mutations from
# a fixed seed, so that make test runs the same inputs each time.
fuzz-smoke: fuzz-build
	$(FUZZER) fuzz/corpus/*
	work=$$(mktemp -d) && status=0 && \
	$(FUZZER) $(FUZZ_FLAGS) -runs=100000 -seed=1 "$$work" fuzz/corpus || status=$$?; \
	rm -rf "$$work"; exit $$status

# ---- Windows: `make windows-test`, part of `make test` ----------------------
# The settings library and its tests, and the Windows program's start-up
# pieces (tests/app/windows), cross-built for 64-bit Windows with mingw-w64
# in build-windows (no Qt there: the project builds those alone), GoogleTest
# from Debian's sources, then run under Wine, each in a prefix made for the
# run (scripts/wine-test.sh); --gtest_brief prints failures and totals,
# and each writes every case's result to build-windows/Testing/*.xml.
.PHONY: windows-test

# make release configures its own Windows build: Release, no tests, and
# none of the test packages (WINDOWS_GROUPS: what configuring it needs).
WINDOWS_GROUPS ?= test
WINDOWS_CONFIG ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
$(WINDOWS_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
		$(WINDOWS_CONFIG) -DVANTREL_WEB_PAGE=$(WEB_PAGE)

GROUPS_windows-test = test
windows-test: deps $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) --target settings_tests app_windows_tests -j $(JOBS)
	mkdir -p $(WINDOWS_BUILD)/Testing
	scripts/wine-test.sh $(WINDOWS_BUILD)/tests/settings/settings_tests.exe --gtest_brief=1 \
		--gtest_output=xml:Z:$(abspath $(WINDOWS_BUILD))/Testing/settings_tests.xml
	scripts/wine-test.sh $(WINDOWS_BUILD)/tests/app/windows/app_windows_tests.exe --gtest_brief=1 \
		--gtest_output=xml:Z:$(abspath $(WINDOWS_BUILD))/Testing/app_windows_tests.xml

# The Windows program: one static vantrel-setup.exe on the platform's own
# controls (app/windows/), no Qt, in build-windows/app; with it what its
# end-to-end cases run or plant beside it (tests/windows): the helper that
# holds a file open, the screen-reader probe, the stand-in DLLs and the
# window's fit test in every language (tests/app/windows/fit_test.cpp).
.PHONY: windows windows-e2e
GROUPS_windows = test
windows: deps $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) --target vantrel-setup vantrel-setup-console hold-open windows-screenreader planted-dlls app_windows_fit_tests -j $(JOBS)
	@size=$$(stat -c %s $(WINDOWS_BUILD)/app/vantrel-setup.exe); echo "vantrel-setup.exe: $$size bytes"; \
		[ "$$size" -le 1048576 ] || { echo "vantrel-setup.exe is larger than 1 MiB" >&2; exit 1; }

# The Windows program's end-to-end cases alone (tests/windows/e2e.sh, the
# tests labelled windows in BUILD): under Wine, each in its own Xvfb,
# driven with xdotool. make test runs them with the rest.
GROUPS_windows-e2e = test
windows-e2e: deps build windows
	ctest --test-dir $(BUILD) -L windows --output-on-failure -j $(JOBS)

# What Windows users download: the program, its console program, LICENSE
# and README.txt in build-windows/vantrel-setup-VERSION-windows-x64.zip
# (packaging/windows/); make test checks it (tests/install/windows-package.sh).
.PHONY: windows-package windows-package-check
GROUPS_windows-package = $(WINDOWS_GROUPS)
windows-package: deps $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) --target windows-package -j $(JOBS)
GROUPS_windows-package-check = $(GROUPS_windows-package)
windows-package-check: windows-package
	sh tests/install/windows-package.sh $(WINDOWS_BUILD)/vantrel-setup-$(VERSION)-windows-x64.zip $(WINDOWS_BUILD)

# The README's pictures of the web page: in headless Chromium with a card's
# folder given (docs/web.png), and in headless Firefox (docs/web-firefox.png).
.PHONY: web-screenshot
GROUPS_web-screenshot = web browser
web-screenshot: deps web
	/usr/bin/python3 -I -B scripts/web-screenshot.py $(WEB_PAGE) docs/web.png docs/web-firefox.png

# The README's pictures of the Windows program, under Wine at 96 and 192 DPI.
.PHONY: windows-screenshot
GROUPS_windows-screenshot = test screenshot
windows-screenshot: deps windows
	scripts/screenshot.sh "$(abspath $(WINDOWS_BUILD))/app/vantrel-setup.exe" docs/windows.png
	scripts/screenshot.sh "$(abspath $(WINDOWS_BUILD))/app/vantrel-setup.exe" docs/windows@2x.png 2

# ---- Installing: `make package`, `make install-check` ----------------------
# The Debian package: a Release build of its own with Debian's hardening
# flags, installed into /usr, stripped; written as build-pkg/*.deb. CPack
# takes the modes of the folders it makes and of the package's members from
# the umask, so it runs under 022, as dpkg-buildpackage does; its times are
# SOURCE_DATE_EPOCH's when that is set.
PKG_BUILD ?= build-pkg
.PHONY: package package-check install-check

package: export DEB_BUILD_MAINT_OPTIONS = hardening=+all
GROUPS_package = package web
package: deps web
	CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
		cmake -S . -B $(PKG_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF \
		-DVANTREL_WEB_PAGE=$(WEB_PAGE)
	cmake --build $(PKG_BUILD) -j $(JOBS)
	cd $(PKG_BUILD) && umask 022 && cpack -G DEB

# make test's check of the package: lintian, failing on any error or warning.
GROUPS_package-check = package web
package-check: deps package
	lintian --fail-on error,warning $(PKG_BUILD)/vantrel-setup_$(VERSION)_amd64.deb

# Installs the test build into a scratch folder and checks what lands there
# (make test runs the same check as the ctest test install_layout).
GROUPS_install-check = test web
install-check: deps build web
	sh tests/install/check.sh $(BUILD)

# ---- The web page: `make web` ------------------------------------------------
# build-web/app/vantrel-setup.html: the same program built with Debian's
# emscripten into one self-contained page (app/web/). Debian's Python and
# the JavaScript modules Debian installs for emscripten are named, whatever
# python3 and node come first on PATH; node is the one emscripten's config
# names. The page must stay within 300 KiB, every language's texts included:
# its WebAssembly is carried deflated (scripts/packwasm.py).
WEB_BUILD ?= build-web
WEB_ENV = EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs
.PHONY: web

$(WEB_BUILD)/CMakeCache.txt: | deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF

GROUPS_web = web
web: deps $(WEB_BUILD)/CMakeCache.txt
	$(WEB_ENV) cmake --build $(WEB_BUILD) --target vantrel-setup -j $(JOBS)
	@size=$$(stat -c %s $(WEB_BUILD)/app/vantrel-setup.html); echo "vantrel-setup.html: $$size bytes"; \
		[ "$$size" -le 307200 ] || { echo "vantrel-setup.html is larger than 300 KiB" >&2; exit 1; }

# ---- The web page's tests: `make web-test`, part of `make test` -------------
# The page's cases in Debian's headless Chromium (tests/web, label web).
.PHONY: web-test
GROUPS_web-test = test web browser
web-test: deps build web
	ctest --test-dir $(BUILD) -L web --output-on-failure -j $(JOBS)

# ---- A fresh machine: `make fresh-check` --------------------------------------
# make program and make test as root in a Debian 12 tree that has only make
# and git, unpacked afresh from an archive kept in /var/cache/vantrel-fresh
# (scripts/fresh-check.sh): each step's time and the packages it installed,
# the whole log kept there too.
GROUPS_fresh-check = fresh
fresh-check: deps
	bash scripts/fresh-check.sh

# ---- The release: `make release`, `make release-check` ----------------------
# What users download, in RELEASE_DIR: the Windows zip, the web page, the
# Debian package and SHA256SUMS over them, built afresh in RELEASE_BUILD by
# the rules above (Release builds, no tests), then checked as make test
# checks the zip and the package. Byte for byte reproducible:
# every time in them is the last commit's (SOURCE_DATE_EPOCH), the clone's
# folder is mapped away in the compilers' output, the archives fix their
# files' order, times, owners and modes.
RELEASE_DIR ?= release
RELEASE_BUILD ?= build-release
RELEASE_FILES = vantrel-setup-$(VERSION)-windows-x64.zip vantrel-setup-$(VERSION).html vantrel-setup_$(VERSION)_amd64.deb
RELEASE_MAKE = $(MAKE) --no-print-directory WEB_BUILD=$(RELEASE_BUILD)/web WINDOWS_BUILD=$(RELEASE_BUILD)/windows \
	PKG_BUILD=$(RELEASE_BUILD)/pkg WINDOWS_GROUPS=release WINDOWS_CONFIG='-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF'
.PHONY: release release-check

release: export SOURCE_DATE_EPOCH := $(or $(SOURCE_DATE_EPOCH),$(shell git log -1 --format=%ct 2>/dev/null))
release: export CXXFLAGS = -ffile-prefix-map=$(CURDIR)=.
GROUPS_release = release web package
release: deps
	@[ -n "$$SOURCE_DATE_EPOCH" ] || { echo "No SOURCE_DATE_EPOCH: not a git checkout; set it to the source's time" >&2; exit 1; }
	rm -rf $(RELEASE_BUILD) $(RELEASE_DIR)
	$(RELEASE_MAKE) windows-package package
	mkdir -p $(RELEASE_DIR)
	cp $(RELEASE_BUILD)/windows/vantrel-setup-$(VERSION)-windows-x64.zip $(RELEASE_DIR)/
	cp $(RELEASE_BUILD)/web/app/vantrel-setup.html $(RELEASE_DIR)/vantrel-setup-$(VERSION).html
	cp $(RELEASE_BUILD)/pkg/vantrel-setup_$(VERSION)_amd64.deb $(RELEASE_DIR)/
	cd $(RELEASE_DIR) && chmod 644 $(RELEASE_FILES) && sha256sum $(RELEASE_FILES) >SHA256SUMS
	sh tests/install/windows-package.sh $(RELEASE_DIR)/vantrel-setup-$(VERSION)-windows-x64.zip $(RELEASE_BUILD)/windows
	lintian --fail-on error,warning $(RELEASE_DIR)/vantrel-setup_$(VERSION)_amd64.deb
	@ls -l $(RELEASE_DIR)

# Two releases of the last commit from two fresh clones, in folders of
# different lengths, under umasks 022 and 077, the second later, in another
# time zone, by another user (vantrel-build, made for it) and through
# disorderfs (folders listed in reverse order), must be the same bytes;
# diffoscope shows where not. As root: its deps installs what both builds
# need, since the second may not.
GROUPS_release-check = $(GROUPS_release)
release-check: deps
	sh scripts/release-check.sh
