#!/usr/bin/env bash
# Drives the menu's pages as a player (tutorial first, against the in-process server) and writes a
# screenshot of each page into OUT (default: ./menu-pages-shots). Usage: menu-pages-shots.sh BUILD [OUT]
set -euo pipefail
build=${1:?build folder}
out=$(realpath -m "${2:-menu-pages-shots}")
home=$(mktemp -d)
mkdir -p "$out"
build=$(realpath "$build")
here=$(dirname "$(realpath "$0")")
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/lsan.supp} ASAN_OPTIONS=${ASAN_OPTIONS:-intercept_tls_get_addr=0}
# The player lives in a home of its own: a restart finds the same device and settings.
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data
script=$home/pages.jsonl
s() { printf '%s\n' "$1" >>"$script"; }
shot() { s "{\"cmd\":\"screenshot\",\"file\":\"$out/$1.png\"}"; }
tap() { s "{\"cmd\":\"tap\",\"name\":\"$1\"}"; s "{\"cmd\":\"advance\",\"seconds\":${2:-0.6}}"; }
wait_shown() { s "{\"cmd\":\"waitFor\",\"name\":\"$1\",\"active\":true,\"limit\":$2}"; }
read_text() { s "{\"cmd\":\"read\",\"name\":\"$1\"}"; }
# The tutorial race and naming.
wait_shown ButtonPlay 10; s '{"cmd":"advance","seconds":0.5}'; tap ButtonPlay 0.1
wait_shown panelTutorial1 20; tap panelTutorial1 0.1
wait_shown panelTutorial2 400; s '{"cmd":"advance","seconds":0.5}'; tap panelTutorial2/next 0.1; tap panelTutorial3/next 0.3
tap panelGender/female 0.3
s '{"cmd":"type","name":"nameInputFild","text":"Zoe42"}'; tap panelName/save 0.3
wait_shown ButtonPlay 30; s '{"cmd":"advance","seconds":1}'
# Race tab with the level table.
tap ButtonPlay 1.0; shot p01-race-level-table
# Loot: boxes page, open the starting box.
tap buttons1 1.0; shot p02-loot-boxes
tap buttonOpenBox1 1.0; tap box1 0.3; tap box1 0.3; tap box1 0.6; shot p03-box-new-car
tap buttonNewCar 0.8
tap buttonOpenBox1 0.6; shot p04-info-buy-box; tap panelInfo/card/close 0.5
# Bag page (page 4, one step back), open the starting bag.
tap buttonSubPageLoot 0.8; shot p05-loot-bag
tap buttonOpenBag 1.0; tap bag 2.0; shot p06-bag-item-on-character
# Character page: change head and body, save.
tap buttonSubPageLoot 1.0; shot p07-character
tap buttonAddHead 0.3; tap buttonAddBody 0.3; shot p08-character-changed
tap buttonSave 2.0; read_text buttonSave
# Offer and garage pages.
tap buttonSubPageLoot 1.0; shot p09-offer
tap buttonSubPageLoot 1.0; shot p10-garage
# Season and top tabs.
tap buttons2 1.5; shot p11-season
tap buttons3 3.0; shot p12-top
tap ButtonCancelPanel1 1.0
# Options: sound off and on, distance up twice; credits.
tap ButtonOptions 1.0; shot p13-options
tap soundButton 0.3; shot p14-options-sound-off; tap soundButton 0.3
tap buttonAddDistance 0.3; tap buttonAddDistance 0.5; read_text textDistance; shot p15-options-distance
tap panelOptions/ButtonCancelPanelOther 1.0
tap ButtonCredits 1.0; shot p16-credits
tap panelCredits/ButtonCancelPanelOther 1.0; shot p17-main
start=$(date +%s)
"$build/deadheat" --offscreen --width 1280 --height 720 --mute --autopilot --script "$script" || { echo "script failed ($home)"; exit 1; }
echo "run took $(( $(date +%s) - start )) s; screenshots in $out"
# A restart on the same device: the options page shows the stored distance.
: >"$script"
wait_shown ButtonPlay 30; s '{"cmd":"advance","seconds":1}'
tap ButtonOptions 1.0; read_text textDistance; shot p18-options-after-restart
"$build/deadheat" --offscreen --width 1280 --height 720 --mute --script "$script"
rm -rf "$home"
