#!/usr/bin/env bash
# Two machines share their places through two Syncthing instances on loopback
# (a folder each, kept the same by Syncthing): machine B opens its copy of the
# book on machine A's page once Syncthing has carried A's file over; a
# conflict copy Syncthing makes of a file changed on both sides while apart
# counts as one more machine, and its newer place is taken.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sync_lib.sh"
command -v syncthing >/dev/null || fail "syncthing is not installed"
start_x
here=$(dirname "$0")

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
declare -A gui listen id folder st_pid
for m in a b; do
  HOME="$WORK" syncthing generate --home="$WORK/st-$m" --no-default-folder --skip-port-probing >/dev/null 2>&1 ||
    fail "syncthing generate"
  id[$m]=$(syncthing serve --home="$WORK/st-$m" --device-id)
  gui[$m]=$(free_port)
  listen[$m]=$(free_port)
  folder[$m]="$WORK/sync-$m"
  mkdir -p "${folder[$m]}"
done
python3 "$here/syncthing_config.py" "$WORK/st-a" "${gui[a]}" "${listen[a]}" "${id[b]}" "${listen[b]}" "${folder[a]}" "${id[a]}"
python3 "$here/syncthing_config.py" "$WORK/st-b" "${gui[b]}" "${listen[b]}" "${id[a]}" "${listen[a]}" "${folder[b]}" "${id[b]}"
start_syncthing() {
  HOME="$WORK" STNOUPGRADE=1 syncthing serve --home="$WORK/st-$1" --no-browser --no-restart \
    >"$WORK/st-$1.log" 2>&1 &
  st_pid[$1]=$!
  pids+=($!)
}
stop_syncthing() {
  kill -TERM "${st_pid[$1]}" 2>/dev/null || true
  wait "${st_pid[$1]}" 2>/dev/null || true
}
connected() { # Syncthing $1 is connected to its peer
  local key
  key=$(sed -n 's:.*<apikey>\(.*\)</apikey>.*:\1:p' "$WORK/st-$1/config.xml")
  curl -s -H "X-API-Key: $key" "http://127.0.0.1:${gui[$1]}/rest/system/connections" 2>/dev/null |
    python3 -c 'import json,sys; c=json.load(sys.stdin)["connections"]; sys.exit(0 if any(v["connected"] for v in c.values()) else 1)' 2>/dev/null
}
start_syncthing a
start_syncthing b
E2E_TIMEOUT=60 wait_until connected a

many_pages_book "$WORK/a-books/导览.txt" "$WORK/b-books/导览.txt"
machine() {
  export TAVRELO_HOME="$WORK/home-$1"
  mkdir -p "$TAVRELO_HOME"
  [ -e "$TAVRELO_HOME/Ebook.ini" ] || write_settings '[其他]' '自动更新=假' "同步目录=${folder[$1]}"
}
own_file() { ls "${folder[$1]}"/tavrelo-sync/positions/*.tsv 2>/dev/null | while read -r f; do
  grep -q "^machine	$(cut -c1-32 "$WORK/home-$1/SyncMachine.txt")" "$f" && echo "$f"; done | head -n1; }

# A reads on and quits; Syncthing carries A's file to B's folder.
machine a
start_reader "$WORK/a-books/导览.txt"
main=$(wait_title '导览')
sleep 0.5
for _ in 1 2 3 4 5 6; do "$TAVRELO_BIN" --next; sleep 0.15; done
sleep 0.3
shot "$main" "$WORK/a.png"
status_line "$WORK/a.png" "$WORK/a-status.png"
quit_from_menu "$main"
a_file=$(own_file a)
[ -n "$a_file" ] || fail "A wrote no positions file"
name=$(basename "$a_file")
E2E_TIMEOUT=60 wait_until cmp -s "$a_file" "${folder[b]}/tavrelo-sync/positions/$name"

# B opens its copy on A's page.
machine b
expect_opened_from_peer "$WORK/b-books/导览.txt" "$WORK/a-status.png"
quit_from_menu "$main"

# Apart, A's file changes on both sides (B's side by hand, with a newer place
# and an older modification time): Syncthing keeps one and makes the other a
# conflict copy. Either way the newer place reaches B's reader.
stop_syncthing b
key=$(sed -n 3p "$a_file" | cut -f1)
now=$(($(date +%s) * 1000))
printf 'tavrelo-positions\t1\nmachine\t%s\told-copy\n%s\t%s\tA\t50\t导览\t\n' "$(cut -c1-32 "$WORK/home-a/SyncMachine.txt")" \
  "$key" "$((now + 60000))" >"${folder[b]}/tavrelo-sync/positions/$name"
touch -d '-1 hour' "${folder[b]}/tavrelo-sync/positions/$name"
sleep 1.2
machine a
start_reader "$WORK/a-books/导览.txt"
main=$(wait_title '导览')
sleep 0.5
"$TAVRELO_BIN" --next
sleep 0.3
quit_from_menu "$main"
start_syncthing b
conflicts() { ls "${folder[b]}"/tavrelo-sync/positions/ | grep -q 'sync-conflict'; }
E2E_TIMEOUT=60 wait_until conflicts
machine b
write_settings '[其他]' '自动更新=假' '自动打开=真' "同步目录=${folder[b]}"
start_reader
main=$(wait_main_window)
top() { iconv -f GB18030 -t UTF-8 "$WORK/home-b/Bookmark.lst" | sed -n 2p | grep -q '^\.\.\.50%'; }
wait_until top
quit_from_menu "$main"
echo "sync through syncthing: ok ($(ls "${folder[b]}"/tavrelo-sync/positions/ | tr '\n' ' '))"
