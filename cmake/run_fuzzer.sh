#!/usr/bin/env bash
# A short bounded fuzz run: new inputs go to a scratch folder, the committed seeds are only read.
# Arguments after the third go to libFuzzer.
set -euo pipefail
exe=$1 seeds=$2 work=$3
shift 3
seconds=${MAPDESK_FUZZ_SECONDS:-20}
rm -rf "$work" && mkdir -p "$work/new" "$work/artifacts"
exec "$exe" -max_total_time="$seconds" -rss_limit_mb=2560 -timeout=25 -print_final_stats=1 \
     -artifact_prefix="$work/artifacts/" "$@" "$work/new" "$seeds"
