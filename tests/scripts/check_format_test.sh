#!/usr/bin/env bash
# The format check refuses a file the formatter would change and passes one it would leave alone.
set -u
check="$1"
config="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$config" "$dir/.clang-format"
printf 'int Sum(int a, int b)\n{\n    return a + b;\n}\n' >"$dir/formatted.cpp"
printf 'int  Sum( int a,int b ) { return a+b; }\n' >"$dir/unformatted.cpp"
if ! "$check" "$dir/formatted.cpp"; then
  echo "a formatted file was refused"
  exit 1
fi
if "$check" "$dir/unformatted.cpp" 2>"$dir/refusal.txt"; then
  echo "an unformatted file passed"
  exit 1
fi
if ! grep -q "unformatted.cpp" "$dir/refusal.txt"; then
  echo "the refusal does not name the file:"
  cat "$dir/refusal.txt"
  exit 1
fi
echo "the format check refused the unformatted file and passed the formatted one"
