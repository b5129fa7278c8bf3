# Plotiva Office: `make run` and `make test` install what is missing, build and go.

BUILD_DIR ?= build
SAN_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_RUNS ?= 1000000
JOBS ?= $(shell nproc)
OUT_DIR ?= out

export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DIR ?= $(HOME)/.cache/ccache
# Paths relative to the checkout, so separate checkouts and build trees share cache hits.
export CCACHE_BASEDIR ?= $(CURDIR)

PREFIX ?= /usr/local
SAMPLE ?= data/charts/TAreaSeries.kel

.PHONY: all deps deps-run configure configure-run build build-run test run install sanitize fuzz bench format clean

all: build

deps:
	@bash scripts/install-deps.sh

# Only what building and running the two programs needs, not the test tools.
deps-run:
	@bash scripts/install-deps.sh run

# Configuring every time is cheap and picks up new source folders.
configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DPLOTIVA_BUILD_TESTS=ON -DPLOTIVA_BUILD_BENCH=ON > /dev/null

configure-run: deps-run
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DPLOTIVA_BUILD_TESTS=OFF -DPLOTIVA_BUILD_BENCH=OFF > /dev/null

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The application and `plotiva` with the libraries they link, nothing else.
build-run: configure-run
	cmake --build $(BUILD_DIR) -j $(JOBS) --target plotiva-office plotiva

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The main job: the desktop application on a sample chart when a display is
# reachable; without one, the command line renders the sample to a picture.
run: build-run
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD_DIR)/app/plotiva-office $(SAMPLE); \
	else \
	  mkdir -p $(OUT_DIR); \
	  $(BUILD_DIR)/cli/plotiva render $(SAMPLE) -o $(OUT_DIR)/sample.png --size 800x500 && \
	  echo "No display to show Plotiva Office on: rendered $(SAMPLE) to $(OUT_DIR)/sample.png"; \
	fi

# Both programs, the menu entry, the chart file type and the icon under PREFIX
# (DESTDIR stages them elsewhere, without touching the system's databases).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	cmake -S . -B $(SAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLOTIVA_SANITIZE=ON -DPLOTIVA_BUILD_BENCH=OFF
	cmake --build $(SAN_DIR) -j $(JOBS)
	cd $(SAN_DIR) && QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-system.supp \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Each fuzz target from its seed corpus for FUZZ_RUNS executions, with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer; new inputs go to a scratch
# corpus so the committed seeds stay as they are. A finding stops the run.
fuzz:
	@bash scripts/install-deps.sh fuzz
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOTIVA_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_all
	@set -e; for t in fuzz/corpus/*/; do \
	  name=$$(basename $$t); mkdir -p $(FUZZ_DIR)/found/$$name; \
	  echo "fuzz_$$name: $(FUZZ_RUNS) runs"; \
	  QT_QPA_PLATFORM=offscreen $(FUZZ_DIR)/fuzz/fuzz_$$name -runs=$(FUZZ_RUNS) -max_len=4096 \
	    -timeout=10 -artifact_prefix=$(FUZZ_DIR)/found/$$name/ $(FUZZ_DIR)/found/$$name $$t; \
	done

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(SAN_DIR) $(FUZZ_DIR) $(OUT_DIR)
