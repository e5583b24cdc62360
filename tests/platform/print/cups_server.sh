#!/bin/bash
# Starts or stops a throw-away CUPS scheduler for the printing tests.
#   cups_server.sh start DIR   run cupsd from a configuration of its own in a new temporary
#                              directory, listening on a Unix socket only; write DIR/server.env
#                              (CUPS_SERVER=the socket) or DIR/skip
#   cups_server.sh stop DIR    stop the scheduler, remove its directory and DIR
# The tests add their queues themselves (lpadmin), with devices they listen on. cupsd must run
# as root; it runs its jobs as the user lp, so its directories belong to lp. A missing cupsd or
# a caller who is not root is not a failure: the reason goes into DIR/skip and the tests that
# need the scheduler skip.
set -u
action=${1:?start or stop}
dir=${2:?directory}

cupsd=$(command -v cupsd || { [ -x /usr/sbin/cupsd ] && echo /usr/sbin/cupsd; })

case $action in
start)
  rm -rf "$dir"
  mkdir -p "$dir"
  if [ -z "$cupsd" ] || ! command -v lpadmin > /dev/null || ! command -v lpstat > /dev/null; then
    echo "the CUPS scheduler and its tools (cupsd, lpadmin, lpstat) are not installed" > "$dir/skip"
    cat "$dir/skip"
    exit 0
  fi
  if [ "$(id -u)" != 0 ]; then
    echo "the CUPS scheduler must be started as root" > "$dir/skip"
    cat "$dir/skip"
    exit 0
  fi
  if ! id lp > /dev/null 2>&1; then
    echo "there is no user lp for the CUPS scheduler's jobs" > "$dir/skip"
    cat "$dir/skip"
    exit 0
  fi
  run=$(mktemp -d /tmp/tessary-cups-XXXXXX) || exit 1
  echo "$run" > "$dir/run_path"
  mkdir -p "$run/etc/ppd" "$run/etc/ssl" "$run/spool/tmp" "$run/cache" "$run/state/certs" "$run/log"
  cat > "$run/etc/cups-files.conf" <<CONF
ServerRoot $run/etc
RequestRoot $run/spool
TempDir $run/spool/tmp
CacheDir $run/cache
StateDir $run/state
ErrorLog $run/log/error_log
AccessLog $run/log/access_log
PageLog $run/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User lp
Group lp
SystemGroup root
FileDevice No
CONF
  cat > "$run/etc/cupsd.conf" <<CONF
Listen $run/cups.sock
LogLevel info
MaxLogSize 0
WebInterface No
Browsing No
BrowseLocalProtocols none
DefaultShared No
DefaultAuthType None
JobRetryLimit 0
PreserveJobHistory No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  chown -R lp:lp "$run"
  chmod 0755 "$run"
  setsid "$cupsd" -f -c "$run/etc/cupsd.conf" -s "$run/etc/cups-files.conf" \
    < /dev/null > "$run/log/cupsd.out" 2>&1 &
  echo $! > "$run/cupsd.pid"
  for attempt in $(seq 1 100); do
    if [ -S "$run/cups.sock" ] && lpstat -h "$run/cups.sock" -r 2>/dev/null | grep -q "is running"; then
      printf 'CUPS_SERVER=%s\n' "$run/cups.sock" > "$dir/server.env"
      echo "cupsd on $run/cups.sock"
      exit 0
    fi
    kill -0 "$(cat "$run/cupsd.pid")" 2>/dev/null || break
    sleep 0.1
  done
  cat "$run/log/cupsd.out" "$run/log/error_log" 2>/dev/null
  exit 1
  ;;
stop)
  run=$(cat "$dir/run_path" 2>/dev/null)
  case $run in
  /tmp/tessary-cups-*)
    pid=$(cat "$run/cupsd.pid" 2>/dev/null)
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid"
      for attempt in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -rf "$run"
    ;;
  esac
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
