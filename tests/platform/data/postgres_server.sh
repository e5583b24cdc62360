#!/bin/bash
# Starts or stops a throw-away PostgreSQL server for the data tests.
#   postgres_server.sh start DIR   initdb into a new temporary directory, listen on 127.0.0.1 at a
#                                  free port, write DIR/server.env (PORT, USER, PASSWORD) or DIR/skip
#   postgres_server.sh stop DIR    stop the server, remove its directory and DIR
# As root the server runs as the user nobody. Missing server programs are not a failure: the
# reason goes into DIR/skip and the tests that need the server skip.
set -u
action=${1:?start or stop}
dir=${2:?directory}
user=tessary
password=tessary-test-password

bindir=""
for candidate in /usr/lib/postgresql/*/bin; do
  [ -x "$candidate/initdb" ] && [ -x "$candidate/pg_ctl" ] && bindir=$candidate
done

as_server_user() {
  if [ "$(id -u)" = 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
  else
    "$@"
  fi
}

port_taken() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

case $action in
start)
  rm -rf "$dir"
  mkdir -p "$dir"
  if [ -z "$bindir" ]; then
    echo "PostgreSQL server programs (initdb, pg_ctl) are not installed" > "$dir/skip"
    cat "$dir/skip"
    exit 0
  fi
  # The server's own files live where its user can reach them, whoever owns DIR's parents.
  run=$(mktemp -d /tmp/tessary-pg-XXXXXX) || exit 1
  echo "$run" > "$dir/run_path"
  mkdir "$run/cluster"
  echo "$password" > "$run/pwfile"
  if [ "$(id -u)" = 0 ]; then chown -R nobody:nogroup "$run"; fi
  as_server_user "$bindir/initdb" -D "$run/cluster" -U "$user" --pwfile="$run/pwfile" \
    --auth=scram-sha-256 --encoding=UTF8 --locale=C.UTF-8 > "$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log"; exit 1; }
  for attempt in 1 2 3 4 5 6 7 8; do
    port=$(( 20000 + (RANDOM * 32768 + RANDOM) % 40000 ))
    port_taken "$port" && continue
    if as_server_user "$bindir/pg_ctl" -D "$run/cluster" -l "$run/server.log" -w -t 30 \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $run -c fsync=off" start > /dev/null; then
      printf 'PORT=%s\nUSER=%s\nPASSWORD=%s\n' "$port" "$user" "$password" > "$dir/server.env"
      echo "PostgreSQL $("$bindir/postgres" -V | awk '{print $3}') on 127.0.0.1:$port"
      exit 0
    fi
  done
  cat "$run/server.log"
  exit 1
  ;;
stop)
  run=$(cat "$dir/run_path" 2>/dev/null)
  case $run in
  /tmp/tessary-pg-*)
    if [ -n "$bindir" ] && [ -f "$run/cluster/postmaster.pid" ]; then
      as_server_user "$bindir/pg_ctl" -D "$run/cluster" -m fast -w stop > /dev/null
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
