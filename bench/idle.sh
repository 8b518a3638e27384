#!/usr/bin/env bash
# The whole program, idle on a virtual X display, side by side with the floor
# of its design (a shell loop running `ip -s link` and `free -m` once a
# second) and with conky printing up/down speed and memory percent to its
# console once a second. All three run at the same time; their CPU (own and
# that of their reaped children, from /proc/PID/stat) is read over the same
# windows. Prints Markdown table rows; progress goes to standard error.
#
#   bench/idle.sh PATH-TO-FERROWISP [WINDOWS] [SECONDS]
set -euo pipefail
# The contenders run in the caller's environment, locale included; only the
# figures this script computes are read and printed in the C locale.

gauge_bin="$1"
windows="${2:-3}"
seconds="${3:-20}"
settle_seconds=4

work="$(mktemp -d /tmp/ferrowisp-idle.XXXXXX)"
started=()
cgdir=""

# Ends what this script started, by pid, and removes its files; also when it
# fails or is interrupted.
cleanup() {
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${started[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    if [ -n "$cgdir" ]; then
        rmdir "$cgdir"/* "$cgdir" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

say() { echo "idle: $*" >&2; }

alive() { kill -0 "$1" 2>/dev/null; }

# CPU of a process in clock ticks: "own children" (utime+stime, cutime+cstime).
cpu_ticks() {
    local stat fields
    stat="$(<"/proc/$1/stat")"
    stat="${stat##*) }" # past "pid (comm) ", whatever the name holds
    read -r -a fields <<<"$stat"
    # Fields 14-17 of stat, counted from 1; here from the state (field 3) on.
    echo "$((fields[11] + fields[12])) $((fields[13] + fields[14]))"
}

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# /proc/PID/stat counts in clock ticks (10 ms), coarse beside a floor of a
# few milliseconds a second. Where a cgroup2 hierarchy can be written, each
# contender also runs in a group of its own, whose cpu.stat counts the CPU of
# the process and all its children in microseconds: a cross-check.
cgroup2="$(awk '$3 == "cgroup2" { print $2; exit }' /proc/mounts)"
if [ -n "$cgroup2" ] && mkdir "$cgroup2/ferrowisp-bench.$$" 2>/dev/null; then
    cgdir="$cgroup2/ferrowisp-bench.$$"
    mkdir "$cgdir/gauge" "$cgdir/floor" "$cgdir/conky"
fi

# Runs a command in the contender's group (when there are groups) as the
# same process, so that $! is its pid. Only ever started in the background:
# the function's subshell execs a shell that moves itself into the group and
# execs the command.
launch() {
    local group="$1"
    shift
    exec bash -c '[ -z "$1" ] || echo $$ >"$1/cgroup.procs"; shift; exec "$@"' _ \
        "${cgdir:+$cgdir/$group}" "$@"
}

# CPU of a process's own threads in microseconds, from their schedstat.
own_us() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ ns += $1 } END { printf "%d\n", ns / 1000 }'
}

usage_us() {
    if [ -n "$cgdir" ]; then
        awk '$1 == "usage_usec" { print $2 }' "$cgdir/$1/cpu.stat"
    else
        echo 0
    fi
}

# A display nobody uses.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
started+=("$xvfb")
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    alive "$xvfb" || { say "Xvfb did not start"; cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
[ -e "/tmp/.X11-unix/X$display" ] || { say "Xvfb did not open :$display"; exit 1; }

mkdir -m 700 "$work/config" "$work/runtime"
launch gauge env DISPLAY=":$display" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" "$gauge_bin" >"$work/gauge.log" 2>&1 &
gauge=$!
started+=("$gauge")

# The floor: both tools once a second, nothing else. The wait is bash's own
# read timing out on a FIFO nobody writes to, so the loop starts no third
# program, and it aims at whole seconds so that it runs as often as a
# 1000 ms timer fires.
mkfifo "$work/never"
cat >"$work/floor.sh" <<'EOF'
exec 3<>"$1"
point="$(printf '%.1f' 1 2>/dev/null | tr -d '0-9')"
point="${point:-.}"
next=${EPOCHREALTIME//[!0-9]/} # microseconds, whatever the decimal point
while :; do
    ip -s link >/dev/null
    free -m >/dev/null
    next=$((next + 1000000))
    now=${EPOCHREALTIME//[!0-9]/}
    left=$((next - now))
    if ((left > 0)); then
        # read -t takes the locale's decimal point
        printf -v t '%d%s%06d' $((left / 1000000)) "$point" $((left % 1000000))
        read -r -t "$t" -u 3 || true
    else
        next=$now
    fi
done
EOF
launch floor bash "$work/floor.sh" "$work/never" &
floor=$!
started+=("$floor")

# conky on the interface of the default route (or the first one that is not
# the loopback), printing to its console.
iface="$(ip route show default 2>/dev/null | awk '{ for (i = 1; i < NF; ++i) if ($i == "dev") { print $(i + 1); exit } }')"
if [ -z "$iface" ]; then
    iface="$(ip -o link show | awk -F': ' '$2 != "lo" { sub(/@.*/, "", $2); print $2; exit }')"
fi
cat >"$work/conky.conf" <<EOF
conky.config = {
    out_to_console = true,
    out_to_x = false,
    background = false,
    update_interval = 1,
};
conky.text = [[\${upspeed $iface} \${downspeed $iface} \${memperc}%]];
EOF
launch conky env -u DISPLAY conky -c "$work/conky.conf" >"$work/conky.out" 2>"$work/conky.log" &
conky=$!
started+=("$conky")

say "settling for $settle_seconds s (display :$display, conky on $iface)"
sleep "$settle_seconds"
for pid in "$gauge" "$floor" "$conky"; do
    if ! alive "$pid"; then
        say "a contender died before the measurement"
        cat "$work/gauge.log" "$work/conky.log" >&2
        exit 1
    fi
done

names=(gauge floor conky xvfb)
pids=("$gauge" "$floor" "$conky" "$xvfb")
rss_start="$(rss_kib "$gauge")"
clk="$(getconf CLK_TCK)"

sample() {
    local i
    for i in "${!pids[@]}"; do
        cpu_ticks "${pids[$i]}"
    done
    usage_us gauge
    usage_us floor
    usage_us conky
    own_us "$gauge"
}

results="$work/windows"
: >"$results"
before=($(sample))
t0=${EPOCHREALTIME//[!0-9]/}
for w in $(seq "$windows"); do
    sleep "$seconds"
    after=($(sample))
    t1=${EPOCHREALTIME//[!0-9]/}
    # One line per window: seconds, then own and children ticks per contender.
    line="$(LC_ALL=C awk -v us=$((t1 - t0)) 'BEGIN { printf "%.3f", us / 1e6 }')"
    for i in "${!after[@]}"; do
        line+=" $((after[i] - before[i]))"
    done
    echo "$line" >>"$results"
    say "window $w: $line (seconds; own and children clock ticks of ${names[*]}; µs of the cgroups)"
    before=("${after[@]}")
    t0=$t1
done
rss_end="$(rss_kib "$gauge")"
conky_lines="$(wc -l <"$work/conky.out")"
live_children=0
for stat in /proc/[0-9]*/stat; do
    text="$(cat "$stat" 2>/dev/null)" || continue # gone meanwhile
    read -r -a fields <<<"${text##*) }"
    if [ "${fields[1]:-}" = "$gauge" ]; then
        live_children=$((live_children + 1))
    fi
done

for pid in "$gauge" "$floor" "$conky"; do
    alive "$pid" || { say "a contender died during the measurement"; exit 1; }
done

# Medians over the windows of % of a core; then the rows.
LC_ALL=C awk -v clk="$clk" -v windows="$windows" -v seconds="$seconds" \
    -v rss0="$rss_start" -v rss1="$rss_end" -v kids="$live_children" \
    -v precise="${cgdir:+yes}" -v lines="$conky_lines" '
function pct(ticks, secs) { return 100 * ticks / clk / secs }
function median(arr, n,    i, j, t, s) {
    for (i = 1; i <= n; ++i) s[i] = arr[i]
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (s[j] < s[i]) { t = s[i]; s[i] = s[j]; s[j] = t }
    return n % 2 ? s[(n + 1) / 2] : (s[n / 2] + s[n / 2 + 1]) / 2
}
{
    n = NR; secs = $1
    gown[n] = pct($2, secs); gkid[n] = pct($3, secs); gall[n] = gown[n] + gkid[n]
    fown[n] = pct($4, secs); fkid[n] = pct($5, secs); fall[n] = fown[n] + fkid[n]
    call[n] = pct($6 + $7, secs)
    xall[n] = pct($8 + $9, secs)
    ratio[n] = fall[n] > 0 ? gall[n] / fall[n] : 0
    gsum += $2 + $3; fsum += $4 + $5; csum += $6 + $7; xsum += $8 + $9; secsum += secs
    pg[n] = $10 / secs / 1e4; pf[n] = $11 / secs / 1e4; pc[n] = $12 / secs / 1e4
    po[n] = $13 / secs / 1e4
}
END {
    g = median(gall, n); f = median(fall, n); c = median(call, n)
    go = median(gown, n); fo = median(fown, n); gk = median(gkid, n); fk = median(fkid, n)
    x = median(xall, n)
    per = ""
    for (i = 1; i <= n; ++i) per = per sprintf("%s%.2f", i > 1 ? ", " : "", ratio[i])
    label = sprintf("median of %d × %d s", windows, seconds)
    pooled = fsum > 0 ? gsum / fsum : 0
    mo = median(po, n)
    # With the microsecond figures at hand the verdicts are theirs: a window
    # of clock ticks is good to a tick, some 15 % of the floor.
    whole = g <= 1.25 * f ? "met" : "**MISSED**"
    own = go <= 0.3 ? "met" : "**MISSED**"
    if (precise) whole = "see µs row"
    if (mo > 0) own = "see µs row"
    printf "| Idle on Xvfb, whole program (own + children), %% of a core, %s, /proc/PID/stat | %.3f | %.3f | %.2f × (windows: %s; pooled: %.2f) | ≤ 1.25 × | %s |\n", \
        label, g, f, g / f, per, pooled, whole
    if (precise) {
        mg = median(pg, n); mf = median(pf, n); mc = median(pc, n)
        per = ""
        for (i = 1; i <= n; ++i) per = per sprintf("%s%.2f", i > 1 ? ", " : "", (pf[i] > 0 ? pg[i] / pf[i] : 0))
        printf "| Idle, whole program, µs-precise (cgroup cpu.stat of process and children), %% of a core | %.3f | %.3f | %.2f × (windows: %s) | ≤ 1.25 × | %s |\n", \
            mg, mf, (mf > 0 ? mg / mf : 0), per, (mg <= 1.25 * mf ? "met" : "**MISSED**")
    }
    printf "| Idle, own CPU (children excluded), %% of a core, /proc/PID/stat | %.3f | %.3f (the loop'"'"'s bash) | – | ≤ 0.3 %% | %s |\n", \
        go, fo, own
    if (mo > 0)
        printf "| Idle, own CPU, µs-precise (schedstat of its threads), %% of a core | %.3f | – | – | ≤ 0.3 %% | %s |\n", \
            mo, (mo <= 0.3 ? "met" : "**MISSED**")
    printf "| Idle, children (`ip`, `free`), %% of a core | %.3f | %.3f | %.2f × | – | – |\n", gk, fk, (fk > 0 ? gk / fk : 0)
    cmean = pct(csum, secsum)
    printf "| Idle, conky (`conky-std`, console, 1 s; %d lines printed), %% of a core (mean %.3f%s) | %.3f | %.3f | %.2f × | – | – |\n", \
        lines, cmean, (precise ? sprintf("; µs-precise %.3f", mc) : ""), c, f, (f > 0 ? c / f : 0)
    printf "| Idle, X server (Xvfb) drawing the gauge, %% of a core (mean) | %.3f | – | – | – | – |\n", pct(xsum, secsum)
    printf "| Idle, the gauge'"'"'s RSS, MiB (start → end of the windows); live children at the end | %.1f → %.1f; %d | – | – | – | – |\n", \
        rss0 / 1024, rss1 / 1024, kids
}' "$results"
