# Plotiva Office: `make run` and `make test` install what is missing, build and go.

BUILD_DIR ?= build
SAN_DIR ?= build-sanitize
JOBS ?= $(shell nproc)
OUT_DIR ?= out

export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DIR ?= $(HOME)/.cache/ccache
# Paths relative to the checkout, so separate checkouts and build trees share cache hits.
export CCACHE_BASEDIR ?= $(CURDIR)

.PHONY: all deps configure build test run sanitize bench format clean

all: build

deps:
	@bash scripts/install-deps.sh

# Configuring every time is cheap and picks up new source folders.
configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The main job: the desktop application once it exists; today the command line,
# which renders a sample chart to a picture.
run: build
	@mkdir -p $(OUT_DIR)
	$(BUILD_DIR)/cli/plotiva new --series TAreaSeries,TLineSeries --seed 1 --3d -o $(OUT_DIR)/sample.png

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	cmake -S . -B $(SAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLOTIVA_SANITIZE=ON -DPLOTIVA_BUILD_BENCH=OFF
	cmake --build $(SAN_DIR) -j $(JOBS)
	cd $(SAN_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(SAN_DIR) $(OUT_DIR)
