#!/usr/bin/env bash
# The checks that run beside the tests (ctest runs them as "lint.format" and "lint.shell"):
#   scripts/lint.sh format   every C and C++ file is laid out as .clang-format says
#   scripts/lint.sh shell    every shell script passes shellcheck
# Build folders (any top-level folder whose name starts with "build") are left out.
set -euo pipefail
cd "$(dirname "$0")/.."

# The project's files, without build folders and the repository's own.
project_files() {
  find . \( -path './build*' -o -path ./.git \) -prune -o -type f "$@" -print | sort
}

check_format() {
  local files
  mapfile -t files < <(project_files \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \))
  if [ ${#files[@]} -eq 0 ]; then
    echo "no C or C++ files found" >&2
    return 1
  fi
  echo "clang-format: ${#files[@]} files"
  clang-format --dry-run --Werror "${files[@]}"
}

check_shell() {
  local files=() file
  while IFS= read -r file; do
    case "$file" in
      *.sh) files+=("$file") ;;
      *) head -n 1 "$file" | grep -qE '^#!.*\b(ba)?sh\b' && files+=("$file") ;;
    esac
  done < <(project_files \( -name '*.sh' -o -path './.ci/*' -o -path './scripts/*' \))
  if [ ${#files[@]} -eq 0 ]; then
    echo "no shell scripts found" >&2
    return 1
  fi
  echo "shellcheck: ${files[*]}"
  shellcheck "${files[@]}"
}

case "${1:-}" in
  format) check_format ;;
  shell) check_shell ;;
  *)
    echo "usage: $0 format|shell" >&2
    exit 2
    ;;
esac
