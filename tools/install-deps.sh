#!/usr/bin/env bash
# Installs every Debian package that building VELMORA, running its tests and
# making its test data needs. Idempotent: safe to run again.
set -euo pipefail

packages=(
  # toolchain (build-essential's GCC is the compiler of the README's run
  # command and of the test script's plain build)
  build-essential cmake ninja-build pkg-config ccache git
  # JUCE and the libraries Debian's JUCE leaves to us
  juce-modules-source
  libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev x11proto-dev libxext-dev
  libxrandr-dev libxinerama-dev libxcursor-dev libxrender-dev libxcomposite-dev
  libpng-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev zlib1g-dev
  libcurl4-openssl-dev libgl-dev
  # JACK headers for the audio-devices module (libjack itself is loaded at run time)
  libjack-jackd2-dev
  # tests and benchmarks (the application's tests click through XTEST)
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libxtst-dev
  # a window manager for the window tests that run under one on a display of
  # their own, and wmctrl to ask it for the same by hand
  openbox wmctrl
  # a JACK server with a dummy backend for the application's audio tests
  jackd2
  # the compiler of the test script's sanitizer builds (tools/test.sh):
  # clang with its sanitizer and libFuzzer runtimes, and its linker
  clang libclang-rt-14-dev lld
  # fonts: Latin and a CJK-capable fallback
  fonts-dejavu-core fonts-droid-fallback
  # real test data and tools that make or check it
  timgm6mb-soundfont fluid-soundfont-gs freewheeling calf-plugins sox fluidsynth
  # the tape codec's tests: sox's FLAC, Ogg Vorbis and AIFF formats, an outside FSK modem
  libsox-fmt-all minimodem
  # asset generators in tools/ (fontTools builds the LCD font and the brand
  # face, which it makes from fonts-dseg's DSEG14)
  python3 python3-fonttools fonts-dseg
  # the source pickers' label face (its TTF is committed in resources/programs)
  fonts-quicksand
  # a real host for the VST3 plug-in: ardour's headless plug-in scanner and
  # Lua session tool (about 195 MB, 64 packages without recommends)
  ardour
  # the host checks read a crashed session's stack from its core, to make
  # again only a crash in the host's own code
  gdb
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# sudo drops the environment: jackd2 would ask about realtime priority.
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
