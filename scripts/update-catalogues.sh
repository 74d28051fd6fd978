#!/usr/bin/env bash
# Brings every catalogue in po/ up to date with the texts the code marks for translation: new
# texts are added untranslated, texts no longer used become obsolete. Translate the new entries
# of po/en.po (every non-ASCII text) before committing; ./test.sh checks that.
set -euo pipefail
cd "$(dirname "$0")/.."
template="$(mktemp)"
trap 'rm -f "$template" "$template.log"' EXIT
./scripts/translatable-sources.sh | xargs xgettext --from-code=UTF-8 --language=C++ --keyword=Tr \
  --keyword=TrNoop --keyword=TrFormat --flag=TrFormat:1:c-format --package-name=telvara \
  --no-location --sort-output -o "$template" 2>"$template.log" || { cat "$template.log" >&2; exit 1; }
for catalogue in po/*.po; do
  msgmerge --quiet --update --backup=none --no-location --sort-output "$catalogue" "$template"
done
