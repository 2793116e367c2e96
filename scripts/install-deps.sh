#!/usr/bin/env bash
# The one list of what the project needs on Debian 12: build tools, libraries,
# fonts that cover Chinese, and what the end-to-end tests drive the reader with.
# Installs only what is missing; uses sudo when not run as root.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format
  # libraries
  qt6-base-dev qt6-base-dev-tools libqt6gui6 libqt6widgets6 libqt6network6 libgl-dev
  libboost-regex-dev libminizip-dev zlib1g-dev libsodium-dev libuchardet-dev libxml2-dev
  libxcb1-dev libxcb-xinput-dev libxcb-keysyms1-dev libxcb-shape0-dev libxcb-xfixes0-dev x11proto-dev
  libxcb-xtest0-dev libxcb-damage0-dev
  # the key names offered to a Wayland desktop's global shortcuts (QtDBus comes with qt6-base-dev)
  libxkbcommon-dev
  # HTTP(S) for the update check and the updater's download
  libcurl4-openssl-dev
  libgtest-dev libgmock-dev
  # reading aloud: Qt's speech module (its CMake files need QmlIntegration from
  # qt6-declarative-dev) with the speech-dispatcher and flite plugins, and
  # speech-dispatcher with espeak-ng's voices, which the tests speak into a
  # null ALSA device
  qt6-speech-dev qt6-declarative-dev qt6-speech-speechd-plugin qt6-speech-flite-plugin
  speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  # the position sync: MD5 of the book keys (libssl), the WebDAV client and its
  # XML answers, the desktop's secret store for the password
  libssl-dev libsecret-1-dev
  # fonts: a CJK serif and sans, Latin faces for "Arial", emoji in colour
  fonts-noto-cjk fonts-wqy-microhei fonts-liberation fonts-dejavu-core fonts-noto-color-emoji
  # Traditional Chinese for the encoding-detection corpus (bench/)
  opencc
  # end-to-end tests: a virtual X server, a window manager, input and screenshots
  xvfb xauth xdotool openbox x11-utils imagemagick
  # the desktop colour behind the see-through page, a compositor, a tray host
  x11-xserver-utils xcompmgr trayer
  # a tiling Wayland desktop, run headless, with its X server
  sway xwayland
  # a pointer of its own on that desktop, which scrolls smoothly (wayland-client)
  libwayland-dev
  # the update tests' HTTP server; the Debian package (CPack needs file for
  # dpkg-shlibdeps), the validators of its menu entry and AppStream file, and
  # Debian's package checker
  python3 file desktop-file-utils appstream lintian
  # a private session bus with the real desktop portal, KDE's backend and its
  # shortcut daemon, for the boss key on a Wayland desktop (about 45 s to install)
  dbus-daemon dbus-bin xdg-desktop-portal xdg-desktop-portal-kde libkf5globalaccel-bin
  # a portal of the tests' own that binds as GNOME 48 does
  python3-dbus python3-gi
  # the position sync's tests: WebDAV servers on loopback
  lighttpd lighttpd-mod-webdav apache2 curl openssl
  # and two Syncthing instances on loopback, for a synced folder
  syncthing
  # a secret store on a private session bus, for the WebDAV password
  gnome-keyring
  # EPUB books made by tools no one here wrote, for the conversion tests
  pandoc live-manual-epub python3-ebooklib
  # the benchmarks' Big5 book: Simplified text made Traditional
  opencc
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
