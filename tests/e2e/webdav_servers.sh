# WebDAV servers on loopback for the position sync's tests: lighttpd with
# mod_webdav or Apache with mod_dav_fs, each with its own configuration in the
# test's directory, a user with a password (basic authentication), serving a
# fresh directory. Sourced after lib.sh.
#   start_webdav lighttpd|apache  sets DAV_URL, DAV_FILES (the directory behind it), DAV_USER, DAV_PASSWORD
#   stop_webdav                   ends the server (the files stay)

DAV_USER=reader
DAV_PASSWORD='s3cret-不外传'
DAV_ROOT="$WORK/dav-root"
DAV_FILES="$DAV_ROOT/dav"
DAV_PORT=
DAV_PID=

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

start_webdav() {
  local kind=$1 conf="$WORK/dav-$1"
  mkdir -p "$DAV_ROOT" "$conf"
  [ -n "$DAV_PORT" ] || DAV_PORT=$(free_port)
  DAV_URL="http://127.0.0.1:$DAV_PORT/dav/"
  # Servers started as root serve as nobody: the files must be theirs to write.
  local user=
  if [ "$(id -u)" = 0 ]; then
    user=nobody
    chmod o+x "$WORK"
    chmod 0777 "$DAV_ROOT" "$conf"
  fi
  case $kind in
  lighttpd)
    local lighttpd_user=
    [ -n "$user" ] && lighttpd_user="server.username = \"$user\""
    mkdir -p "$DAV_ROOT/dav"
    [ -n "$user" ] && chown -R nobody "$DAV_ROOT"
    printf '%s:%s\n' "$DAV_USER" "$DAV_PASSWORD" >"$conf/users"
    cat >"$conf/lighttpd.conf" <<CONF
server.document-root = "$DAV_ROOT"
server.bind = "127.0.0.1"
server.port = $DAV_PORT
server.errorlog = "$conf/error.log"
$lighttpd_user
server.modules = ("mod_webdav", "mod_auth", "mod_authn_file")
webdav.activate = "enable"
webdav.is-readonly = "disable"
auth.backend = "plain"
auth.backend.plain.userfile = "$conf/users"
auth.require = ("/dav/" => ("method" => "basic", "realm" => "dav", "require" => "valid-user"))
CONF
    lighttpd -D -f "$conf/lighttpd.conf" >"$conf/out.log" 2>&1 &
    DAV_PID=$!
    ;;
  apache)
    mkdir -p "$DAV_ROOT/dav"
    [ -n "$user" ] && chown -R nobody "$DAV_ROOT"
    local m=/usr/lib/apache2/modules
    # Apache's own tool would do, but a hash from Python needs no extra package.
    python3 -c 'import crypt,sys; print(sys.argv[1] + ":" + crypt.crypt(sys.argv[2], crypt.mksalt(crypt.METHOD_SHA512)))' \
      "$DAV_USER" "$DAV_PASSWORD" 2>/dev/null >"$conf/users"
    cat >"$conf/apache.conf" <<CONF
ServerRoot "$conf"
ServerName 127.0.0.1
Listen 127.0.0.1:$DAV_PORT
PidFile "$conf/apache.pid"
ErrorLog "$conf/error.log"
LoadModule mpm_event_module $m/mod_mpm_event.so
LoadModule authz_core_module $m/mod_authz_core.so
LoadModule authn_core_module $m/mod_authn_core.so
LoadModule authn_file_module $m/mod_authn_file.so
LoadModule authz_user_module $m/mod_authz_user.so
LoadModule auth_basic_module $m/mod_auth_basic.so
LoadModule dav_module $m/mod_dav.so
LoadModule dav_fs_module $m/mod_dav_fs.so
${user:+User nobody}
${user:+Group nogroup}
DAVLockDB "$conf/davlock"
DocumentRoot "$DAV_ROOT"
<Directory "$DAV_ROOT/dav">
  Dav On
  AuthType Basic
  AuthName dav
  AuthUserFile "$conf/users"
  Require valid-user
</Directory>
CONF
    apache2 -f "$conf/apache.conf" -DFOREGROUND >"$conf/out.log" 2>&1 &
    DAV_PID=$!
    ;;
  esac
  pids+=($DAV_PID)
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while [ $SECONDS -lt $deadline ]; do
    curl -s -o /dev/null -u "$DAV_USER:$DAV_PASSWORD" -X PROPFIND -H 'Depth: 0' "$DAV_URL" && return 0
    kill -0 "$DAV_PID" 2>/dev/null || break
    sleep 0.1
  done
  cat "$conf"/*.log >&2 || true
  fail "$kind did not start"
}

stop_webdav() {
  [ -n "$DAV_PID" ] || return 0
  kill -TERM "$DAV_PID" 2>/dev/null || true
  wait "$DAV_PID" 2>/dev/null || true
  DAV_PID=
}

# Run as a script ("webdav_servers.sh lighttpd|apache DIR"), it serves DIR's
# files at an address it prints as its first line, until it is stopped.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  WORK=$2
  E2E_TIMEOUT=${E2E_TIMEOUT:-20}
  pids=()
  fail() { echo "FAIL: $*" >&2; exit 1; }
  DAV_ROOT="$WORK/dav-root"
  DAV_FILES="$DAV_ROOT/dav"
  trap 'stop_webdav; exit 0' TERM INT
  start_webdav "$1"
  echo "$DAV_URL $DAV_USER $DAV_PASSWORD"
  wait "$DAV_PID"
fi
