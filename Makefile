# The two commands of the README: `make demo` and `make check`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build demo check check-format check-package bench clean docs deb check-reuse \
	check-docs

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

demo: build
	@$(BUILD)/demo/PendraxDemo

# The check build treats warnings as errors; the option stays in the build's cache afterwards.
check: CMAKE_FLAGS += -DPENDRAX_WERROR=ON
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
	@rm -rf $(BUILD)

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
