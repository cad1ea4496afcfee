# Set-up, build, run and test on Debian 12. Run as root (or with sudo available).
# Where make itself is missing, make.sh installs it and runs these targets.

BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

PACKAGES := cmake make g++ \
	qt6-base-dev qt6-base-dev-tools qt6-5compat-dev qt6-qpa-plugins \
	fonts-dejavu-core fonts-liberation2 \
	libx11-dev xvfb xauth xdotool poppler-utils mount

.PHONY: all deps build display run test clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
		echo "Installing:$$missing"; \
		bash as-root.sh apt-get update && \
		bash as-root.sh env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

# The program draws its window on a desktop session; say so before the set-up rather
# than let Qt abort at the start.
display:
	@if [ -z "$${DISPLAY:-}" ] && [ -z "$${WAYLAND_DISPLAY:-}" ] && [ -z "$${QT_QPA_PLATFORM:-}" ]; then \
		echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): the program needs a desktop session; without one, start it under a virtual display with 'xvfb-run -a bash make.sh run' (xvfb-run is in the Debian package xvfb)." >&2; \
		exit 1; \
	fi

# The organization details live in src/setting.conf under the working directory,
# and the program never creates that folder: run it where one exists.
run: display build
	mkdir -p $(BUILD_DIR)/src
	cd $(BUILD_DIR) && ./immuneseverity

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel $(JOBS)

# Clears the build but keeps $(BUILD_DIR)/src, where make run keeps the organization details.
clean:
	@if [ -d $(BUILD_DIR) ]; then \
		find $(BUILD_DIR) -mindepth 1 -maxdepth 1 ! -name src -exec rm -rf {} +; \
	fi
