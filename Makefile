# SPDX-FileCopyrightText: 2026 The Pendrax developers
# SPDX-License-Identifier: MIT
# The two commands of the README: `make demo` and `make check`.
#   JOBS        parallel jobs of the builds and of ctest (default: the number of processors)
#   BUILD       the build folder of make check, the tests, tools and benchmarks (default: build)
#   DEMO_BUILD  the build folder of make demo (default: build-demo)
# Each command configures its own folder with every setting it relies on, so that neither
# inherits the other's cache: the check build treats warnings as errors, the demonstration's
# build does not and builds neither tests nor benchmarks.
BUILD ?= build
DEMO_BUILD ?= build-demo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
CHECK_CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPENDRAX_WERROR=ON -DBUILD_TESTING=ON \
	-DPENDRAX_BUILD_BENCHMARKS=ON -DPENDRAX_BUILD_PROGRAMS=ON $(CMAKE_FLAGS)
DEMO_CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPENDRAX_WERROR=OFF -DBUILD_TESTING=OFF \
	-DPENDRAX_BUILD_BENCHMARKS=OFF -DPENDRAX_BUILD_PROGRAMS=ON $(CMAKE_FLAGS)

.PHONY: all deps deps-demo configure build demo check check-format check-package bench clean \
	docs deb check-reuse check-docs

all: build

# What building and running the demonstration needs, and what the checks need besides.
deps-demo:
	@bash scripts/install-deps demo

deps:
	@bash scripts/install-deps check

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CHECK_CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the demonstration program (and the libraries it links) is built.
demo: deps-demo
	@cmake -S . -B $(DEMO_BUILD) -G Ninja $(DEMO_CMAKE_FLAGS) >/dev/null
	@cmake --build $(DEMO_BUILD) -j $(JOBS) --target PendraxDemo
	@$(DEMO_BUILD)/demo/PendraxDemo

check: check-format check-reuse check-docs build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	@BUILD=$(BUILD) JOBS=$(JOBS) bash scripts/check-package
	@BUILD=$(BUILD) JOBS=$(JOBS) bash scripts/check-deb
	@$(MAKE) --no-print-directory fuzz-smoke check-sanitizers

# Every C++ file as .clang-format lays it out (scripts/check-format --fix rewrites them).
check-format: deps
	@bash scripts/check-format

# The installed package, seen from a client program (scripts/check-package).
check-package: build
	@BUILD=$(BUILD) JOBS=$(JOBS) bash scripts/check-package

bench: build
	@for b in $(BUILD)/bench/bench_*; do $$b; done
	@BUILD=$(BUILD) bash scripts/measure-screen

clean:
	@rm -rf $(BUILD) $(DEMO_BUILD)

# Robustness (fuzz/README.md): the fuzz programs briefly (make check) or for a campaign
# (make fuzz, FUZZ_SECONDS per program), and the whole suite under the sanitizers.
.PHONY: fuzz-smoke fuzz check-sanitizers
FUZZ_SECONDS ?= 900

fuzz-smoke: deps
	@JOBS=$(JOBS) bash scripts/fuzz-smoke

fuzz: deps
	@JOBS=$(JOBS) FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/fuzz-smoke

check-sanitizers: deps
	@JOBS=$(JOBS) bash scripts/check-sanitizers

# Licences (scripts/check-reuse), the API reference (build/docs/html) and the Debian packages
# (scripts/check-deb, which leaves them in build/deb/).
check-reuse: deps
	@bash scripts/check-reuse

docs: configure
	@cmake --build $(BUILD) --target docs

# The same, failing on any Doxygen warning (every public declaration is documented).
check-docs: configure
	@cmake --build $(BUILD) --target docs
	@cmake -DLOG=$(BUILD)/docs/doxygen-warnings.txt -DFAIL=ON -P cmake/CountWarnings.cmake

deb: deps
	@BUILD=$(BUILD) JOBS=$(JOBS) bash scripts/check-deb
