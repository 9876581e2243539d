#!/usr/bin/env bash
# The benchmark as a web page, and the same module under Node.
#   scripts/web.sh                      build the module and the site into build/web/site
#   scripts/web.sh --serve [PORT]       ... and serve it on 127.0.0.1 (default port 8032; 0 for
#                                       any free port)
#   scripts/web.sh --node [--report=FILE] [--module=NAME.wasm] [-- ARGS]
#                                       ... and run it under Node, the transcript on standard
#                                       output, as `quorlane --display=none` does
#   scripts/web.sh --test               ... and run the web checks (Node and headless Chromium)
# Needs what `scripts/setup.sh --web` installs, and web/node_modules (npm ci).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
wasm_build=$top/build/wasm
site=$top/build/web/site

# The WebAssembly build's site target (cmake/web_module.cmake) puts the site together.
build_site() {
  if [[ ! -d $top/web/node_modules/@bjorn3/browser_wasi_shim ]]; then
    (cd "$top/web" && npm ci --no-audit --no-fund >&2)
  fi
  # Quiet when it works; what the tools said when it does not.
  mkdir -p "$wasm_build"
  local jobs
  jobs=$("$top/scripts/build_jobs.sh")
  if ! { cmake -S "$top" -B "$wasm_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_TOOLCHAIN_FILE="$top/cmake/wasm32-wasi.cmake" -DQUORLANE_WERROR=ON \
           -DQUORLANE_SITE_DIR="$site" &&
         cmake --build "$wasm_build" --parallel "$jobs" --target quorlane_site; } \
       >"$wasm_build/build.log" 2>&1; then
    cat "$wasm_build/build.log" >&2
    echo "web.sh: the WebAssembly build failed" >&2
    exit 1
  fi
}

mode=${1:-}
case $mode in
  "")
    build_site
    echo "$site"
    ;;
  --serve)
    # The port is checked before anything is built: one line and status 2 if it will not do.
    if (($# > 2)); then
      echo "web.sh: --serve takes one PORT at most, not also '$3'" >&2
      exit 2
    fi
    port=8032
    (($# == 2)) && port=$2
    if ! problem=$(python3 "$top/web/serve.py" --check "$port" 2>&1); then
      echo "web.sh: --serve: $problem" >&2
      exit 2
    fi
    build_site
    exec python3 "$top/web/serve.py" "$site" "$port"
    ;;
  --node)
    shift
    build_site >&2
    exec node "$top/web/node_run.mjs" --site="$site" "$@"
    ;;
  --test)
    build_site
    # The native program to compare with, and the report's schema, which its build writes.
    if [[ ! -x $top/build/quorlane || ! -f $top/build/report.schema.json ]]; then
      "$top/scripts/build.sh" build >/dev/null
    fi
    cd "$top/web"
    QUORLANE_SOURCE_DIR=$top QUORLANE_SITE=$site QUORLANE_BINARY=$top/build/quorlane \
      QUORLANE_SCHEMA=$top/build/report.schema.json \
      exec node --test --test-concurrency=1 tests/
    ;;
  *)
    echo "web.sh: unknown mode '$mode' (--serve [PORT], --node, --test)" >&2
    exit 2
    ;;
esac
