#!/bin/sh
# Rewrites the old "..."_gbk literals as plain literals: the program's text is
# UTF-8, as the sources are, so a literal is its own text. Also drops the
# include of host/text/GbkLiteral.h and the using-declaration that brought the
# operator in. Safe to run again (after merging a branch that still writes
# _gbk); it prints the files it changed. Run from the repository's root, then
# build: a literal that was concatenated ("a"_gbk + "b") needs a std::string.
set -eu
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | grep -v '^host/text/GbkLiteral\.h$' | while read -r file; do
    grep -q '_gbk\|GbkLiteral\.h\|using namespace tav::literals;' "$file" || continue
    sed -i -E \
        -e 's/"_gbk\b/"/g' \
        -e '/^#include "host\/text\/GbkLiteral\.h"$/d' \
        -e '/^[[:space:]]*using namespace (tav::)?literals;$/d' \
        "$file"
    echo "$file"
done
