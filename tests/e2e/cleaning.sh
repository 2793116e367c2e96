#!/usr/bin/env bash
# Cleaner text on the real reader: a web novel with indentation of every
# kind, blank lines and advertising lines, read with "文本净化" on and the
# rules file "净化规则.txt" in the run directory, shows exactly the page of
# the same novel cleaned by hand and read without cleaning.
source "$(dirname "$0")/lib.sh"
start_x
mkdir -p "$WORK/dirty" "$WORK/clean"
{
  printf '本书首发起点网，请记住本站网址\r\n'
  for i in $(seq 1 60); do
    case $((i % 3)) in
      0) printf '    第%s段，四个空格的缩进。\r\n \r\n' "$i" ;;
      1) printf '\t第%s段，制表符的缩进。\r\n　\r\n' "$i" ;;
      2) printf '第%s段，没有缩进。\r\n请记住本站网址：www.example.com\r\n' "$i" ;;
    esac
  done
} >"$WORK/dirty/小说.txt"
for i in $(seq 1 60); do
  case $((i % 3)) in
    0) printf '　　第%s段，四个空格的缩进。\r\n' "$i" ;;
    1) printf '　　第%s段，制表符的缩进。\r\n' "$i" ;;
    2) printf '　　第%s段，没有缩进。\r\n' "$i" ;;
  esac
done >"$WORK/clean/小说.txt"

page_of() { # home book shot
  export TAVRELO_HOME=$1
  start_reader "$2"
  main=$(wait_title '小说')
  sleep 1
  shot "$main" "$3"
  quit_from_menu "$main"
}

mkdir -p "$WORK/home-cleaning" "$WORK/home-plain"
TAVRELO_HOME=$WORK/home-cleaning write_settings '[其他]' '自动更新=假' '文本净化=真'
printf '# 广告\n本书首发\n请记住本站\n' >"$WORK/home-cleaning/净化规则.txt"
TAVRELO_HOME=$WORK/home-plain write_settings '[其他]' '自动更新=假'
page_of "$WORK/home-cleaning" "$WORK/dirty/小说.txt" "$WORK/cleaned.png"
page_of "$WORK/home-plain" "$WORK/clean/小说.txt" "$WORK/by-hand.png"
differ=$(compare -metric AE "$WORK/cleaned.png" "$WORK/by-hand.png" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "the cleaned page differs from the page cleaned by hand in $differ pixels"
[ "$(count_ink "$WORK/cleaned.png" 380 400 10 40)" -gt 2000 ] || fail "the cleaned page shows no text"
echo "cleaning: ok"
