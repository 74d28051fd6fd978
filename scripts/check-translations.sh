#!/usr/bin/env bash
# Checks the native texts against the message catalogues, naming what is wrong:
#  - a string literal with non-ASCII text in product code that is not handed to Tr, TrNoop or
#    TrFormat (the native texts are Chinese, so a text shown without gettext is one of them);
#    lines for the developer (trace and debug-console lines), and the files po/not-translated
#    names with its reason, are left out;
#  - a catalogue msgfmt --check refuses;
#  - a text marked for translation that a catalogue lacks, or a non-ASCII text en.po does not
#    translate.
# Given files, it checks only their literals.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
status=0

if [ $# -gt 0 ]; then
  checked=("$@")
else
  cd "$root"
  mapfile -t excluded < <(sed -e 's/[[:space:]]*#.*//' -e '/^$/d' po/not-translated)
  mapfile -t sources < <(./scripts/translatable-sources.sh)
  checked=()
  for file in "${sources[@]}"; do
    skip=0
    for path in "${excluded[@]}"; do
      [ "$file" = "$path" ] && skip=1
    done
    [ $skip -eq 0 ] && checked+=("$file")
  done
fi

# One perl pass per file: comments and trace lines out, then every literal that is not an
# argument of a translation call, joined with the literals that continue it.
if ! perl -CSD -0777 -ne '
    my $file = $ARGV;
    my $text = $_;
    # Blank out comments, keeping line breaks so line numbers stay right.
    $text =~ s{("(?:[^"\\\n]|\\.)*")|//[^\n]*|/\*.*?\*/}{ defined $1 ? $1 : ($& =~ s/[^\n]//gr) }gse;
    my @lines = split /\n/, $text, -1;
    my $bad = 0;
    my $offset = 0;
    my %translated;
    while ($text =~ m{\b(?:Tr|TrNoop|TrFormat)\s*\(\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+)}g) {
        my $start = $-[1];
        my $run = $1;
        while ($run =~ m{"(?:[^"\\\n]|\\.)*"}g) { $translated{$start + $-[0]} = 1; }
    }
    while ($text =~ m{"((?:[^"\\\n]|\\.)*)"}g) {
        my ($literal, $at) = ($1, $-[0]);
        next unless $literal =~ /[^\x00-\x7f]/;
        next if $translated{$at};
        my $line = (substr($text, 0, $at) =~ tr/\n//) + 1;
        next if $lines[$line - 1] =~ /trace|console/i;
        print "$file:$line: \"$literal\" is shown without gettext (Tr, TrNoop or TrFormat)\n";
        $bad = 1;
    }
    exit 1 if $bad;
    ' "${checked[@]}"; then
  status=1
fi

if [ $# -gt 0 ]; then
  exit $status
fi

template="$(mktemp)"
trap 'rm -f "$template" "$template.log"' EXIT
./scripts/translatable-sources.sh | xargs xgettext --from-code=UTF-8 --language=C++ --keyword=Tr \
  --keyword=TrNoop --keyword=TrFormat --flag=TrFormat:1:c-format --package-name=telvara \
  -o "$template" 2>"$template.log" || { cat "$template.log" >&2; exit 1; }
for catalogue in po/*.po; do
  if ! msgfmt --check -o /dev/null "$catalogue"; then
    echo "check-translations.sh: msgfmt refuses $catalogue" >&2
    status=1
  fi
  if ! msgcmp --use-untranslated "$catalogue" "$template"; then
    echo "check-translations.sh: $catalogue lacks the texts above (./scripts/update-catalogues.sh adds them)" >&2
    status=1
  fi
done
# English needs every native text translated; English texts stand for themselves.
untranslated="$(msgattrib --untranslated --no-obsolete po/en.po | grep -P '^msgid "(?=.*[^\x00-\x7f])' || true)"
if [ -n "$untranslated" ]; then
  printf '%s\n' "$untranslated"
  echo "check-translations.sh: po/en.po does not translate the texts above" >&2
  status=1
fi
if [ $status -ne 0 ]; then
  echo "check-translations.sh: native texts and catalogues disagree" >&2
fi
exit $status
