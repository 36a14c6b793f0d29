# Sourced by the project's scripts: shared build settings.
DV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export DV_ROOT
# One compiler cache for every clone on this machine: paths are hashed relative to the clone.
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/dravolith-ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-/}
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-10G}
DV_JOBS=${DV_JOBS:-$(nproc)}

# dv_line_tables: ON with DV_LINE_TABLES=1 (debug information of source lines only), OFF otherwise.
dv_line_tables() { if [[ "${DV_LINE_TABLES:-0}" == 1 ]]; then echo ON; else echo OFF; fi; }

# dv_configure_and_build <build dir> [cmake args...]
dv_configure_and_build() {
  local build=$1
  shift
  local werror=OFF
  [[ "${DV_WERROR:-0}" == 1 ]] && werror=ON
  cmake -S "$DV_ROOT" -B "$build" -G Ninja -DDV_WERROR=$werror -DDV_LINE_TABLES_ONLY="$(dv_line_tables)" \
    "$@" >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; return 1; }
  cmake --build "$build" -j "$DV_JOBS"
}
