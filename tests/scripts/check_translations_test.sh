#!/usr/bin/env bash
# The translation check refuses a native text shown without gettext, naming its file and line,
# and passes texts handed to Tr, TrNoop or TrFormat (also continued over lines), comments, trace
# lines and ASCII texts.
set -u
check="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat >"$dir/leak.cpp" <<'CODE'
void Show()
{
    MessageBox(nullptr, "退出", "ok");
}
CODE
if "$check" "$dir/leak.cpp" >"$dir/out.txt" 2>&1; then
  echo "a native text without gettext passed"
  exit 1
fi
if ! grep -q 'leak.cpp:3: "退出"' "$dir/out.txt"; then
  echo "the refusal does not name the file, line and text:"
  cat "$dir/out.txt"
  exit 1
fi
cat >"$dir/clean.cpp" <<'CODE'
// "显示主窗口" in a comment is not shown.
/* nor "检查更新" in a block
   comment, "关于..." */
constexpr const char* kQuestion = TrNoop("真的想退出吗?");
void Show()
{
    MessageBox(nullptr, Tr("退出"), "ok"); // "否"
    Notify(TrFormat("“%1$s”已保存到 %2$s", "a", "b"));
    Explain(Tr("first line, "
               "然后第二行"));
    Trace("出错: " + page);
    Print("plain ASCII text");
}
CODE
if ! "$check" "$dir/clean.cpp" >"$dir/out.txt" 2>&1; then
  echo "a file whose native texts all go through gettext was refused:"
  cat "$dir/out.txt"
  exit 1
fi
echo "the translation check refused the text shown without gettext and passed the clean file"
