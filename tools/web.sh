#!/usr/bin/env bash
# The game for the browser (WebAssembly + WebGL 2), built with Debian's Emscripten.
#
#   tools/web.sh deps    SDL2, SQLite and OpenSSL's libcrypto built with emcc from Debian's
#                        source packages, once, into build/web-deps/<package>-<version>/
#   tools/web.sh build   the game into build/web/ (index.html, tintory.js/.wasm/.data)
#   tools/web.sh serve   builds, then serves build/web/ at http://localhost:8080/ (PORT= to change) with the
#                        cross-origin isolation headers
#   tools/web.sh test    the browser tests in headless Chromium (tests/web/)
#
# Emscripten's own "ports" download from the internet, so none is used: the libraries come from
# the deb-src lines of a private apt configuration, which leaves the system's apt alone.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
deps=$root/build/web-deps
out=$root/build/web
jobs=${WEB_JOBS:-$(nproc)}
# emcc's optimising link runs JavaScript tools that need Debian's node modules.
export NODE_PATH=/usr/share/nodejs

log() { echo "web: $*"; }

apt_opts() {
  local state=$deps/apt
  echo -o Dir::Etc::sourcelist="$state/sources.list" -o Dir::Etc::sourceparts=/dev/null \
    -o Dir::State::Lists="$state/lists" -o Debug::NoLocking=1
}

apt_src() {
  local state=$deps/apt
  mkdir -p "$state/lists/partial"
  cat >"$state/sources.list" <<'EOF'
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
EOF
  apt-get -o Dir::Etc::sourcelist="$state/sources.list" -o Dir::Etc::sourceparts=/dev/null \
    -o Dir::State::Lists="$state/lists" -o Debug::NoLocking=1 "$@"
}

# The cache key of each library is its Debian source version; the versions are those the
# private source list offers, asked once per run.
src_version() {  # package -> version
  # shellcheck disable=SC2046
  apt-cache $(apt_opts) showsrc "$1" 2>/dev/null | awk -v p="$1" '$1=="Package:"{ok=($2==p)} ok&&$1=="Version:"{print $2; exit}'
}

# Unpacks Debian's source package (with Debian's patches applied) into $deps/src/.
fetch() {  # package version -> prints the source directory
  local pkg=$1 version=$2 dir=$deps/src/$1-$2
  if [ ! -d "$dir" ]; then
    mkdir -p "$deps/src/dl"
    (cd "$deps/src/dl" && apt_src source --download-only "$pkg=$version" >/dev/null 2>&1) ||
      { echo "web: cannot download the source of $pkg $version" >&2; exit 1; }
    local dsc
    dsc=$(ls "$deps/src/dl/${pkg}_${version#*:}.dsc")
    rm -rf "$dir.tmp"
    dpkg-source --no-check -x "$dsc" "$dir.tmp" >/dev/null
    mv "$dir.tmp" "$dir"
  fi
  echo "$dir"
}

build_sdl2() {
  local version=$1 prefix=$2 src
  src=$(fetch libsdl2 "$version")
  log "SDL2 $version (the configure step takes a few minutes)"
  rm -rf "$src/build-web"
  # Only what the game uses: video, events, touch, timers, audio.
  emcmake cmake -S "$src" -B "$src/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF \
    -DSDL_POWER=OFF -DSDL_FILESYSTEM=ON -DSDL_LOCALE=OFF -DSDL_MISC=OFF \
    -DCMAKE_C_FLAGS="-O2" >"$src/configure-web.log" 2>&1 ||
    { tail -30 "$src/configure-web.log" >&2; exit 1; }
  cmake --build "$src/build-web" -j"$jobs" >"$src/build-web.log" 2>&1 ||
    { tail -30 "$src/build-web.log" >&2; exit 1; }
  cmake --install "$src/build-web" >/dev/null
}

build_sqlite() {
  local version=$1 prefix=$2 src
  src=$(fetch sqlite3 "$version")
  log "SQLite $version"
  rm -rf "$src/bld-web" && mkdir -p "$src/bld-web"
  # The amalgamation is made by the host's tools; only sqlite3.c is compiled with emcc.
  (cd "$src/bld-web" && ../configure --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
  mkdir -p "$prefix/include" "$prefix/lib"
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -c "$src/bld-web/sqlite3.c" -o "$src/bld-web/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$src/bld-web/sqlite3.o"
  cp "$src/bld-web/sqlite3.h" "$src/bld-web/sqlite3ext.h" "$prefix/include/"
}

build_openssl() {
  local version=$1 prefix=$2 src
  src=$(fetch openssl "$version")
  log "OpenSSL libcrypto $version"
  (
    cd "$src"
    make -s clean >/dev/null 2>&1 || true
    # The save cipher needs AES-CBC, SHA-1 and the EVP interface: everything else is left out,
    # which halves the build.
    CC=emcc AR=emar RANLIB=emranlib ./Configure linux-generic32 no-asm no-threads no-shared \
      no-dso no-engine no-sock no-tests no-afalgeng no-ui-console no-legacy no-ec no-ec2m \
      no-dh no-dsa no-sm2 no-sm3 no-sm4 no-ocsp no-cms no-ts no-srp no-ct no-rfc3779 no-comp \
      no-idea no-rc2 no-rc4 no-rc5 no-bf no-cast no-camellia no-seed no-aria no-des no-md4 \
      no-mdc2 no-whirlpool no-rmd160 no-scrypt no-siphash no-blake2 no-chacha no-poly1305 \
      no-ocb no-siv no-srtp no-psk no-gost no-cmp no-multiblock no-padlockeng no-capieng \
      no-nextprotoneg no-ssl3 no-tls1 no-dtls -O2 >/dev/null
    # The generic 32-bit target still names a cross prefix-less toolchain: emcc does it all.
    make -s -j"$jobs" build_generated >/dev/null
    make -s -j"$jobs" libcrypto.a >/dev/null
  )
  mkdir -p "$prefix/include" "$prefix/lib"
  cp -r "$src/include/openssl" "$prefix/include/"
  cp "$src/libcrypto.a" "$prefix/lib/"
}

# Builds each library unless its version's folder is complete. Prints nothing when all are.
cmd_deps() {
  command -v emcc >/dev/null || { echo "web: emcc is missing (scripts/setup --web)" >&2; exit 1; }
  mkdir -p "$deps"
  # The source list is read again only when it is a day old.
  if [ -z "$(find "$deps/apt/lists" -maxdepth 1 -name '*Sources*' -mtime -1 2>/dev/null)" ]; then
    apt_src update -qq >/dev/null 2>&1 || { echo "web: cannot read Debian's source list" >&2; exit 1; }
  fi
  local name lib pkg version prefix pids=() libs=()
  for name in sdl2:libsdl2 sqlite:sqlite3 openssl:openssl; do
    lib=${name%%:*}
    pkg=${name#*:}
    version=$(src_version "$pkg")
    [ -n "$version" ] || { echo "web: no source package $pkg" >&2; exit 1; }
    # Keyed by the Debian version and by how it is built (this script's recipe for it).
    prefix=$deps/$lib-${version//[:~+]/_}-$(declare -f "build_$lib" | md5sum | cut -c1-8)
    echo "$prefix" >"$deps/$lib.prefix"
    [ -f "$prefix/.done" ] && continue
    # The sources are fetched one at a time (apt), then the builds run side by side: SDL's
    # configure step runs one compiler check after another and leaves the other cores idle.
    fetch "$pkg" "$version" >/dev/null
    rm -rf "$prefix"
    ("build_$lib" "$version" "$prefix" && touch "$prefix/.done") >"$deps/$lib.log" 2>&1 &
    pids+=($!)
    libs+=("$lib")
  done
  local i failed=0
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
      grep '^web:' "$deps/${libs[$i]}.log" || true
    else
      echo "web: building ${libs[$i]} failed:" >&2
      tail -20 "$deps/${libs[$i]}.log" >&2
      failed=1
    fi
  done
  [ "$failed" = 0 ] || exit 1
}

cmd_build() {
  cmd_deps
  local sdl sqlite openssl
  sdl=$(cat "$deps/sdl2.prefix")
  sqlite=$(cat "$deps/sqlite.prefix")
  openssl=$(cat "$deps/openssl.prefix")
  log "building the game into build/web/"
  emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DTINTORY_WERROR=ON -DTINTORY_TESTS=OFF \
    -DTINTORY_BENCH=OFF -DTINTORY_WEB_OUT="$out" \
    -DSDL2_DIR="$sdl/lib/cmake/SDL2" \
    -DSQLite3_INCLUDE_DIR="$sqlite/include" -DSQLite3_LIBRARY="$sqlite/lib/libsqlite3.a" \
    -DOPENSSL_ROOT_DIR="$openssl" -DOPENSSL_INCLUDE_DIR="$openssl/include" \
    -DOPENSSL_CRYPTO_LIBRARY="$openssl/lib/libcrypto.a" -DOPENSSL_USE_STATIC_LIBS=ON \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$(command -v ccache || true)" >/dev/null
  cmake --build build/web-build --target tintory -j"$jobs"
  ls -l "$out"
}

cmd_serve() {
  cmd_build
  exec python3 tools/web/serve.py "$out" "${PORT:-8080}"
}

cmd_test() {
  cmd_build  # nothing to do when it is up to date
  exec tools/web/run_tests.sh
}

case "${1:-}" in
  deps) cmd_deps ;;
  build) cmd_build ;;
  serve) cmd_serve ;;
  test) cmd_test ;;
  *)
    echo "usage: tools/web.sh deps|build|serve|test" >&2
    exit 2
    ;;
esac
