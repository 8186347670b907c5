# Front door to the CMake builds. `make help` lists the targets by group. The Debian
# packages the requested targets need are installed first, in one run of
# scripts/install-deps (only those missing), before anything is built.
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=
BUILD       ?= build
BUILD_WIN32 ?= build-win32
BUILD_WIN64 ?= build-win64
BUILD_PPC32 ?= build-ppc32
BUILD_ASAN  ?= build-asan
BUILD_TSAN  ?= build-tsan

.DEFAULT_GOAL := build

# --- Packages: the groups each target needs (scripts/install-deps), gathered
# from every goal of this run and installed once, before any recipe builds.

DEPS_build         = native preview
DEPS_check         = $(DEPS_build) browser convert
DEPS_preview       = $(DEPS_build)
DEPS_preview-references = $(DEPS_build)
DEPS_docs-images   = $(DEPS_build) browser convert
DEPS_convert-sheets = $(DEPS_build) browser convert
DEPS_docs-parameters = $(DEPS_build)
DEPS_build-win32   = native win32
DEPS_test-win32    = $(DEPS_build-win32) win32-run
DEPS_dist-win32    = $(DEPS_build-win32)
DEPS_build-win64   = native win64
DEPS_test-win64    = $(DEPS_build-win64)
DEPS_dist-win64    = $(DEPS_build-win64)
DEPS_build-ppc32   = native ppc32
DEPS_test-ppc32    = $(DEPS_build-ppc32)
DEPS_dist-ppc32    = $(DEPS_build-ppc32)
DEPS_dist-native   = $(DEPS_build)
DEPS_build-asan    = native preview fuzz
DEPS_test-asan     = $(DEPS_build-asan)
DEPS_test-tsan     = $(DEPS_build-asan)
DEPS_test-fuzz     = $(DEPS_build-asan)
DEPS_fuzz          = $(DEPS_build-asan)
DEPS_lint          = $(DEPS_build-asan)
DEPS_lint-tests    = $(DEPS_build-asan)
DEPS_fuzz-seeds    = $(DEPS_build)
DEPS_dist          = $(DEPS_dist-native) $(DEPS_dist-win32) $(DEPS_dist-win64) $(DEPS_dist-ppc32)
DEPS_package       = $(DEPS_dist) package
DEPS_test-package  = $(DEPS_package)
DEPS_bench         = $(DEPS_build) $(DEPS_test-win32) $(DEPS_build-win64) browser
DEPS_bench-binding = $(DEPS_bench)
DEPS_bench-preview = $(DEPS_build)
DEPS_bench-render  = $(DEPS_build)
DEPS_bench-reshade = $(DEPS_build)
DEPS_bench-web     = $(DEPS_build) browser
DEPS_web-screenshot = $(DEPS_build) browser
DEPS_test          = $(DEPS_build) $(DEPS_test-win32) $(DEPS_build-win64) $(DEPS_build-ppc32) $(DEPS_build-asan) $(DEPS_package) browser convert
DEPS_GROUPS = $(sort $(foreach goal,$(or $(MAKECMDGOALS),$(.DEFAULT_GOAL)),$(DEPS_$(goal))))

.PHONY: deps
deps:
	$(if $(DEPS_GROUPS),scripts/install-deps $(DEPS_GROUPS))

# --- native x86-64: the library, its tests, the preview renderer, the benchmarks

# The last step of `make test` compares the case results of every build tree
# this Makefile builds, wherever they are.
NATIVE_CMAKE = -DNAPSHEEN_COMPARED_RESULTS="win32=$(abspath $(BUILD_WIN32))/case-results.txt;win64=$(abspath $(BUILD_WIN64))/case-results.txt;ppc32=$(abspath $(BUILD_PPC32))/case-results.txt"

.PHONY: help build check preview test dist bench clean

# `make help` shows the documented targets (their `##` text, or a comment
# line of the same form for targets a template makes) by group; one that no
# group names is listed last.
HELP_GROUPS     = everyday platforms release quality benchmarks
HELP_everyday   = build check preview test preview-references docs-images docs-parameters web-screenshot clean help
HELP_platforms  = build-win32 test-win32 clean-win32 build-win64 test-win64 clean-win64 build-ppc32 test-ppc32
HELP_release    = dist dist-native dist-win32 dist-win64 dist-ppc32 package test-package
HELP_quality    = build-asan test-asan test-tsan test-fuzz fuzz fuzz-seeds lint lint-tests
HELP_benchmarks = bench bench-binding bench-preview bench-render bench-reshade bench-web

help: ## the targets by group, a line each
	@awk -v groups='$(foreach g,$(HELP_GROUPS),$(g):$(HELP_$(g));)' ' \
	  /^(# )?[a-z0-9-]+:.*## / { t = $$0; sub(/^# /, "", t); sub(/:.*/, "", t); d = $$0; sub(/^.*## /, "", d); doc[t] = d } \
	  END { n = split(groups, list, ";"); \
	    for (i = 1; i <= n; i++) { if (split(list[i], g, ":") < 2) continue; sub(/^ +/, "", g[1]); \
	      printf "%s%s:\n", (i > 1 ? "\n" : ""), g[1]; \
	      m = split(g[2], ts, " "); for (j = 1; j <= m; j++) { printf "  make %-20s %s\n", ts[j], doc[ts[j]]; seen[ts[j]] = 1 } } \
	    for (t in doc) if (!(t in seen)) printf "in no group: make %-20s %s\n", t, doc[t] }' $(MAKEFILE_LIST)

build: | deps ## the native library, its tests, the preview renderer and the benchmarks
	cmake -S . -B $(BUILD) -G Ninja $(NATIVE_CMAKE) $(CMAKE_FLAGS)
	cmake --build $(BUILD)

check: build ## the everyday loop: the native build and its whole suite
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

preview: | deps ## render the default preview to out/preview.png
	cmake -S . -B $(BUILD) -G Ninja $(NATIVE_CMAKE) $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target napsheen-preview
	$(BUILD)/preview/napsheen-preview -o out/preview.png

# Every build's suite, the native one (`make check`) among the others, so
# that its waits (on servers, on the browser) overlap their work; last, the
# comparison of every build's case-table results.
test: check test-win32 test-win64 test-ppc32 test-asan test-tsan test-fuzz lint test-package ## install, build and run every test of every build
	cmake --build $(BUILD) --target compare_builds

dist: dist-native dist-win32 dist-win64 dist-ppc32 ## the deliverables under dist/, each checked for how it binds

clean: clean-win32 clean-win64 ## remove every build tree
	rm -rf $(BUILD) $(BUILD_PPC32) $(BUILD_ASAN) $(BUILD_TSAN)

preview-references: build ## rewrite the preview's image-test references from the current renders
	NAPSHEEN_REGENERATE_REFERENCES=1 ctest --test-dir $(BUILD) -L image --output-on-failure

# The pictures of the README and docs/.
.PHONY: docs-images
docs-images: build ## render the pictures of the README and docs/ again (preview, page, converter's sheets)
	$(BUILD)/preview/napsheen-preview --quiet --size 400 -o docs/preview.png
	$(BUILD)/preview/napsheen-preview --quiet --gallery --size 200 -o docs/gallery.png
	$(BUILD)/preview/napsheen-preview --quiet --sweep retro_weight=0:1:3 --sweep horizon_exponent=2:10:3 \
	  --size 150 -o docs/sweep.png
	$(BUILD)/preview/tests/napsheen_make_weave_texture $(BUILD)/docs-images/weave.png $(BUILD)/docs-images/weave-normals.exr
	$(BUILD)/preview/tests/napsheen_make_test_environment $(BUILD)/docs-images/sun.exr
	$(BUILD)/preview/napsheen-preview --quiet --size 400 --shape cushion --environment $(BUILD)/docs-images/sun.exr \
	  --environment-rotation 60 --background blurred --exposure 0.5 --diffuse-texture $(BUILD)/docs-images/weave.png \
	  --normal-map $(BUILD)/docs-images/weave-normals.exr --texture-tiling 6 -o docs/own-stage.png
	$(MAKE) --no-print-directory web-screenshot
	$(MAKE) --no-print-directory convert-sheets

# The converter's contact sheets of docs/migrate.md: each preset beside its
# converted forms, rendered in Chromium (MaterialX's shader takes SwiftShader
# tens of seconds to compile, so they stay out of the tests).
.PHONY: convert-sheets
convert-sheets: build ## docs/convert/PRESET.png: each preset beside its glTF and MaterialX forms, with the errors
	ctest --test-dir $(BUILD) -R '^convert\.(npm_ci|presets)$$' --output-on-failure
	mkdir -p docs/convert
	NAPSHEEN_NODE_MODULES=$(abspath $(BUILD))/convert/tests/node/node_modules \
	  NAPSHEEN_PREVIEW=$(BUILD)/preview/napsheen-preview NAPSHEEN_CONVERT=$(BUILD)/convert/napsheen-convert \
	  NAPSHEEN_CONVERT_PREDICT=$(BUILD)/convert/tests/napsheen_convert_predict \
	  NAPSHEEN_PRESETS=$(BUILD)/convert/tests/work/presets.mi node convert/sheets/contact_sheets.mjs docs/convert

# The README's parameter table, from the declaration's descriptions (a test
# says when it is stale).
.PHONY: docs-parameters
docs-parameters: build ## write the README's parameter table again from shader/napSheen.mi
	$(BUILD)/package/napsheen-mi section shader/napSheen.mi README.md --write

# A shipped library loses its debug information and is checked for how it
# binds before it takes its place: $(call ship,STRIP,CHECK,BUILT,SHIPPED).
ship = mkdir -p $(dir $(4)) && $(1) --strip-debug -o $(4).tmp $(3) \
	&& { $(2) $(4).tmp || { rm -f $(4).tmp; exit 1; }; } && mv -f $(4).tmp $(4)

.PHONY: dist-native
dist-native: build ## dist/linux-x86_64/napSheen.so
	$(call ship,strip,tests/check_exports.sh,$(BUILD)/shader/napSheen.so,dist/linux-x86_64/napSheen.so)

# --- The shader package: an archive per deliverable, laid out as hosts
# install shaders (package/platforms, docs/install.md).

PACKAGE_PLATFORMS = linux-x86_64 windows-i386 windows-x64 linux-ppc32

.PHONY: package test-package
package: dist ## dist/napSheen-VERSION-PLATFORM.zip or .tar.gz for each deliverable
	scripts/package $(BUILD) $(PACKAGE_PLATFORMS)

test-package: package ## unpack each archive and check its files, library, declaration, examples and checksums
	tests/package/check_archives.sh $(BUILD) $(PACKAGE_PLATFORMS)

bench: build ## the benchmarks: shading, binding cost, the preview and whole renders, as ratios of one run
	$(BUILD)/bench/napsheen_bench
	$(MAKE) --no-print-directory bench-binding
	$(MAKE) --no-print-directory bench-preview
	$(MAKE) --no-print-directory bench-render
	$(MAKE) --no-print-directory bench-reshade
	$(MAKE) --no-print-directory bench-web

# What a bound late-binding stub adds to a host call: natively, then on the
# real DLLs under Wine, whose figures join the native program's table. Each
# Windows build's figures stay in its own tree, which Wine may write.
.PHONY: bench-binding
bench-binding: build build-win32 build-win64 ## the binding cost alone, natively and under Wine (i386 and x64)
	rm -f $(BUILD_WIN32)/bench/binding-wine.txt $(BUILD_WIN64)/bench/binding-wine.txt
	tests/win32/wine-run.sh win32 $(abspath $(BUILD_WIN32))/wineprefix $(BUILD_WIN32)/bench/win32/napsheen_binding_bench.exe \
	  --results $(BUILD_WIN32)/bench/binding-wine.txt
	tests/win32/wine-run.sh win64 $(abspath $(BUILD_WIN64))/wineprefix $(BUILD_WIN64)/bench/win32/napsheen_binding_bench.exe \
	  --results $(BUILD_WIN64)/bench/binding-wine.txt
	$(BUILD)/bench/napsheen_binding_bench \
	  --wine $(BUILD_WIN32)/bench/binding-wine.txt --wine $(BUILD_WIN64)/bench/binding-wine.txt

# The default preview with one thread and with one per core.
.PHONY: bench-preview
bench-preview: build ## the default preview's time, 1 thread and every core
	bench/preview_bench.sh $(BUILD)/preview/napsheen-preview

# Whole renders of the default preview with napSheen, the Lambert kernel, the
# peer sheens and the null material, RENDER_ROUNDS rounds in random order.
RENDER_ROUNDS ?= 7
.PHONY: bench-render
bench-render: build ## whole renders of the default preview: napSheen against Lambert, the peers and ambient only
	bench/render_bench.sh $(BUILD)/preview/napsheen-preview $(BUILD)/shader/napSheen.so $(BUILD)/bench $(RENDER_ROUNDS)

# The page server's re-shading of a material edit at 400x400: against its
# bare shading calls, a full render and recording the stage, and its size.
.PHONY: bench-reshade
bench-reshade: build ## re-shading a material edit against its bare shading calls, a full render and a recording
	$(BUILD)/bench/napsheen_reshade_bench 400 5

# One artist and several clients editing on the page's server, for a bounded
# time, calm and then beside hostile clients (loopback only).
.PHONY: bench-web
bench-web: build ## the page's server: one artist's drag, then load, then both under a hostile load; latencies and their ratios
	node bench/web_load.mjs $(BUILD)/preview/napsheen-preview 4 20

# The README's picture of the page, taken in headless Chromium.
.PHONY: web-screenshot
web-screenshot: build ## docs/web.png: the look-development page, as the README shows it
	ctest --test-dir $(BUILD) -R preview.browser.npm_ci --output-on-failure
	NAPSHEEN_PREVIEW=$(BUILD)/preview/napsheen-preview NAPSHEEN_NODE_MODULES=$(abspath $(BUILD))/preview/tests/page-tests/node_modules \
	  node preview/server/web/tests/screenshot.mjs docs/web.png

# --- Windows: napSheen.dll for i386 (win32) and x64 (win64) hosts, each
# cross-built with mingw-w64 from the same sources in its own tree and tested
# under Wine in a prefix inside that tree (made by the first test run). Where
# this machine runs no i386 programs, or NAPSHEEN_I386=emulated, the i386
# tests run in the i386 machine (scripts/i386/machine).
# $(call windows_build,NAME,TREE,TOOLCHAIN,PE MACHINE,DIST FOLDER)
define windows_build
.PHONY: build-$(1) test-$(1) dist-$(1) clean-$(1)
build-$(1): | deps
	cmake -S . -B $(2) -G Ninja --toolchain cmake/$(3).cmake
	cmake --build $(2)
test-$(1): build-$(1)
	ctest --test-dir $(2) --output-on-failure -L $(1) -j $$(JOBS)
dist-$(1): build-$(1)
	$$(call ship,$(3)-strip,tests/win32/check_pe_exports.sh --machine $(4),$(2)/shader/napSheen.dll,dist/$(5)/napSheen.dll)
clean-$(1):
	rm -rf $(2)
endef
$(eval $(call windows_build,win32,$(BUILD_WIN32),i686-w64-mingw32,i386,windows-i386))
$(eval $(call windows_build,win64,$(BUILD_WIN64),x86_64-w64-mingw32,x86-64,windows-x64))
# build-win32: ## the Windows i386 DLL and its tests
# test-win32: ## the Windows i386 tests under Wine
# dist-win32: ## dist/windows-i386/napSheen.dll
# clean-win32: ## remove the Windows i386 build tree
# build-win64: ## the Windows x64 DLL and its tests
# test-win64: ## the Windows x64 tests under Wine
# dist-win64: ## dist/windows-x64/napSheen.dll
# clean-win64: ## remove the Windows x64 build tree

# --- 32-bit big-endian PowerPC: napSheen.so cross-built, tested under qemu-ppc

.PHONY: build-ppc32 test-ppc32 dist-ppc32

build-ppc32: | deps ## the PowerPC library and its case runner
	cmake -S . -B $(BUILD_PPC32) -G Ninja --toolchain cmake/powerpc-linux-gnu.cmake -DNAPSHEEN_BUILD_TESTS=OFF
	cmake --build $(BUILD_PPC32)

test-ppc32: build-ppc32 ## the PowerPC tests under qemu-ppc
	ctest --test-dir $(BUILD_PPC32) --output-on-failure -L ppc32 -j $(JOBS)

dist-ppc32: build-ppc32 ## dist/linux-ppc32/napSheen.so
	$(call ship,powerpc-linux-gnu-strip,tests/check_exports.sh,$(BUILD_PPC32)/shader/napSheen.so,dist/linux-ppc32/napSheen.so)

# --- Hardening, with clang: the library, its test host and its tests under
# AddressSanitizer with UndefinedBehaviorSanitizer (with the fuzzer beside
# them) and under ThreadSanitizer, each in a tree of its own; the fuzzer for
# a bounded time; clang-tidy and cppcheck over the sources.

FUZZ_SECONDS ?= 60
FUZZ_LONG_SECONDS ?= 1800
CLANG_CMAKE = -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
FUZZER = $(BUILD_ASAN)/tests/napsheen_shading_fuzzer
FUZZ_ARGS = -dict=tests/fuzz/shading.dict -print_final_stats=1 \
	-artifact_prefix=$(BUILD_ASAN)/fuzz-artifacts/ $(BUILD_ASAN)/fuzz-corpus tests/fuzz/corpus
# The scene-language reader's fuzzer, for a third of the shading fuzzer's time,
# seeded from the shipped declaration and the tests' scene files.
SCENE_FUZZ_SECONDS = $(shell echo $$(( $(FUZZ_SECONDS) / 3 + 1 )))
SCENE_FUZZ_LONG_SECONDS = $(shell echo $$(( $(FUZZ_LONG_SECONDS) / 3 + 1 )))
SCENE_FUZZER = $(BUILD_ASAN)/tests/napsheen_scene_reader_fuzzer
SCENE_FUZZ_ARGS = -dict=tests/fuzz/scene.dict -print_final_stats=1 -seed_inputs=shader/napSheen.mi \
	-artifact_prefix=$(BUILD_ASAN)/scene-fuzz-artifacts/ $(BUILD_ASAN)/scene-fuzz-corpus tests/fuzz/scene-corpus
CPPCHECK_ARGS = --enable=warning,style,performance,portability --inconclusive --std=c++17 \
	--library=googletest --library=posix --inline-suppr --quiet --error-exitcode=1 \
	--suppressions-list=.cppcheck-suppressions

.PHONY: build-asan test-asan test-tsan test-fuzz fuzz fuzz-seeds lint lint-tests

build-asan: | deps ## the ASan+UBSan tree, with the fuzzer
	cmake -S . -B $(BUILD_ASAN) $(CLANG_CMAKE) -DNAPSHEEN_SANITIZE="address;undefined" \
	  -DNAPSHEEN_FUZZ=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
	cmake --build $(BUILD_ASAN) -j $(JOBS)

test-asan: build-asan ## every test under AddressSanitizer and UndefinedBehaviorSanitizer
	UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS)

test-tsan: | deps ## the tests of code that runs threads (CTest label threads) under ThreadSanitizer
	cmake -S . -B $(BUILD_TSAN) $(CLANG_CMAKE) -DNAPSHEEN_SANITIZE=thread
	cmake --build $(BUILD_TSAN) -j $(JOBS) --target threaded_tests
	TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/tsan.supp" \
	  ctest --test-dir $(BUILD_TSAN) --output-on-failure -j $(JOBS) -L threads

# The bounded run of `make test` keeps libFuzzer's chatter in a log and shows
# its totals; on a failure, the end of the log with the call as a table row.
test-fuzz: build-asan ## fuzz the shading call for FUZZ_SECONDS (60), the scene reader for a third of it
	@mkdir -p $(BUILD_ASAN)/fuzz-corpus $(BUILD_ASAN)/fuzz-artifacts
	@echo "fuzzing napSheen for $(FUZZ_SECONDS) s (log: $(BUILD_ASAN)/fuzz.log)"
	@$(FUZZER) -max_total_time=$(FUZZ_SECONDS) $(FUZZ_ARGS) >$(BUILD_ASAN)/fuzz.log 2>&1 \
	  || { tail -n 80 $(BUILD_ASAN)/fuzz.log; exit 1; }
	@grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' $(BUILD_ASAN)/fuzz.log
	@echo "corpus: $$(ls $(BUILD_ASAN)/fuzz-corpus | wc -l) inputs found, $$(ls tests/fuzz/corpus | wc -l) seeds"
	@mkdir -p $(BUILD_ASAN)/scene-fuzz-corpus $(BUILD_ASAN)/scene-fuzz-artifacts
	@echo "fuzzing the scene reader for $(SCENE_FUZZ_SECONDS) s (log: $(BUILD_ASAN)/scene-fuzz.log)"
	@$(SCENE_FUZZER) -max_total_time=$(SCENE_FUZZ_SECONDS) $(SCENE_FUZZ_ARGS) >$(BUILD_ASAN)/scene-fuzz.log 2>&1 \
	  || { tail -n 80 $(BUILD_ASAN)/scene-fuzz.log; exit 1; }
	@grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' $(BUILD_ASAN)/scene-fuzz.log
	@echo "corpus: $$(ls $(BUILD_ASAN)/scene-fuzz-corpus | wc -l) inputs found, $$(ls tests/fuzz/scene-corpus | wc -l) seeds and the declaration"

fuzz: build-asan ## fuzz for FUZZ_LONG_SECONDS (1800), the scene reader for a third of it, keeping what they find
	@mkdir -p $(BUILD_ASAN)/fuzz-corpus $(BUILD_ASAN)/fuzz-artifacts
	$(FUZZER) -max_total_time=$(FUZZ_LONG_SECONDS) $(FUZZ_ARGS)
	@mkdir -p $(BUILD_ASAN)/scene-fuzz-corpus $(BUILD_ASAN)/scene-fuzz-artifacts
	$(SCENE_FUZZER) -max_total_time=$(SCENE_FUZZ_LONG_SECONDS) $(SCENE_FUZZ_ARGS)

# Writes the case table's rows as seeds into tests/fuzz/corpus.
fuzz-seeds: build ## write the case table's rows as fuzzer seeds
	$(BUILD)/tests/napsheen_fuzz_seeds tests/cases/shading.cases tests/fuzz/corpus

# clang-tidy reads the code we ship, every check on (clang-analyzer's
# path-sensitive ones are most of its time), with the headers it includes;
# cppcheck reads every source the ASan tree compiles, the tests' too. The
# tests and benchmarks get clang-tidy's other checks from `make lint-tests`,
# kept out of `make test`: 370 s of processor time (on two cores, three
# minutes of CI's 25) for code that the sanitizer builds run and two
# compilers' warnings already hold.
LINT_TESTS = $(CURDIR)/(.*/)?(tests|bench)/
LINT_GENERATED = $(CURDIR)/build
lint: build-asan ## clang-tidy over the shipped code, cppcheck over every source
	run-clang-tidy -p $(BUILD_ASAN) -j $(JOBS) -quiet '^(?!$(LINT_TESTS)|$(LINT_GENERATED))'
	cppcheck $(CPPCHECK_ARGS) --project=$(BUILD_ASAN)/compile_commands.json

lint-tests: build-asan ## clang-tidy over the tests and benchmarks, every check but clang-analyzer's
	run-clang-tidy -p $(BUILD_ASAN) -j $(JOBS) -quiet '-checks=-clang-analyzer-*' '^$(LINT_TESTS)'
