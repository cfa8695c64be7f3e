#!/bin/sh
# A private CUPS scheduler for the receipt tests: its own configuration,
# spool, logs and Unix socket under one folder, so the tests never touch the
# machine's own printing system.
#
#   private-cupsd.sh start DIR [WATCH_PID]   start cupsd; print its socket path
#   private-cupsd.sh add-queue DIR NAME FILE a raw queue whose jobs land in FILE
#   private-cupsd.sh add-paperless-queue DIR NAME
#                                            a raw queue whose printer reports
#                                            paper out at its first job
#   private-cupsd.sh set-default DIR NAME
#   private-cupsd.sh stop DIR
#
# With WATCH_PID the scheduler is also stopped once that process is gone, so a
# crashed test leaves no cupsd behind.
set -eu

command=${1:?command}
dir=${2:?folder}
sock=$dir/cups.sock

# lpadmin against the private scheduler, tried again a few times: one that
# has only just started may still refuse the first try.
#   lpadmin_retrying "what failed" LPADMIN-ARGS...
lpadmin_retrying() {
    what=$1
    shift
    i=0
    until lpadmin -h "$sock" "$@" 2>"$dir/log/lpadmin.err"; do
        i=$((i + 1))
        [ $i -lt 10 ] || fail "lpadmin $what: $(cat "$dir/log/lpadmin.err")"
        sleep 0.3
    done
}

fail() {
    echo "private-cupsd: $*" >&2
    if [ -f "$dir/log/error_log" ]; then
        echo "--- $dir/log/error_log (last lines)" >&2
        tail -n 40 "$dir/log/error_log" >&2
    fi
    exit 1
}

case $command in
start)
    watch=${3:-}
    cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
    [ -x "$cupsd" ] || fail "cupsd not found"
    [ "$(id -u)" = 0 ] || fail "cupsd needs root to run its backends"
    mkdir -p "$dir/etc/ppd" "$dir/etc/ssl" "$dir/spool/tmp" "$dir/cache" "$dir/state/certs" "$dir/log" \
        "$dir/lib/backend"
    chmod 0755 "$dir" "$dir/lib" "$dir/lib/backend"

    # The scheduler's programs, plus a capture backend. CUPS runs only
    # backends owned by root and not writable by others; mode 0700 also makes
    # it run as root, so it can write below this root-owned folder.
    for entry in /usr/lib/cups/*; do
        [ "$(basename "$entry")" = backend ] || ln -sfn "$entry" "$dir/lib/$(basename "$entry")"
    done
    cat >"$dir/lib/backend/capture" <<'BACKEND'
#!/bin/sh
# capture:/path - appends each job, byte for byte, to /path.
if [ $# -eq 0 ]; then
    echo 'direct capture "Unknown" "Receipt capture"'
    exit 0
fi
out=${DEVICE_URI#capture:}
if [ $# -ge 6 ]; then
    cat -- "$6" >>"$out" || exit 1
else
    cat >>"$out" || exit 1
fi
exit 0
BACKEND
    chown root:root "$dir/lib/backend/capture"
    chmod 0700 "$dir/lib/backend/capture"
    cat >"$dir/lib/backend/nopaper" <<'BACKEND'
#!/bin/sh
# nopaper:/ - a printer out of paper: reports it and stops the queue, as a
# real backend does.
if [ $# -eq 0 ]; then
    echo 'direct nopaper "Unknown" "Receipt printer without paper"'
    exit 0
fi
echo "STATE: +media-empty-error" >&2
echo "ERROR: out of paper" >&2
exit 4
BACKEND
    chown root:root "$dir/lib/backend/nopaper"
    chmod 0700 "$dir/lib/backend/nopaper"

    cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerBin $dir/lib
DataDir /usr/share/cups
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
SystemGroup root
User lp
Group lp
CONF
    cat >"$dir/cupsd.conf" <<CONF
LogLevel debug
Listen $sock
Browsing Off
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
MaxJobTime 60
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
    cp "$dir/cupsd.conf" "$dir/etc/cupsd.conf"

    rm -f "$sock"
    "$cupsd" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
    pid=$!
    echo "$pid" >"$dir/cupsd.pid"
    if [ -n "$watch" ]; then
        (
            while kill -0 "$watch" 2>/dev/null && kill -0 "$pid" 2>/dev/null; do sleep 1; done
            kill "$pid" 2>/dev/null || true
        ) </dev/null >/dev/null 2>&1 &
    fi
    # Bounded wait until the scheduler answers on its socket.
    i=0
    until lpstat -h "$sock" -r >/dev/null 2>&1; do
        i=$((i + 1))
        kill -0 "$pid" 2>/dev/null || fail "cupsd exited: $(cat "$dir/log/cupsd.out")"
        [ $i -lt 150 ] || fail "cupsd did not answer on $sock"
        sleep 0.1
    done
    echo "$sock"
    ;;
add-queue)
    name=${3:?queue name}
    out=${4:?output file}
    # No model: a raw queue (the "raw" model is deprecated in CUPS 2.4).
    lpadmin_retrying "could not add $name" -p "$name" -v "capture:$out" -E
    ;;
add-paperless-queue)
    name=${3:?queue name}
    lpadmin_retrying "could not add $name" -p "$name" -v "nopaper:/" -E
    ;;
set-default)
    name=${3:?queue name}
    lpadmin_retrying "could not make $name the default" -d "$name"
    ;;
stop)
    [ -f "$dir/cupsd.pid" ] || exit 0
    pid=$(cat "$dir/cupsd.pid")
    kill "$pid" 2>/dev/null || exit 0
    i=0
    while kill -0 "$pid" 2>/dev/null; do
        i=$((i + 1))
        if [ $i -ge 100 ]; then
            kill -9 "$pid" 2>/dev/null || true
            break
        fi
        sleep 0.1
    done
    rm -f "$dir/cupsd.pid"
    ;;
*)
    fail "unknown command $command"
    ;;
esac
