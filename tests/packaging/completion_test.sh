#!/usr/bin/env bash
# The bash completion of both programs: each line of the table is the words typed (the last one
# the word being completed) and the words offered, sorted. Run once on plain bash (file names
# from compgen) and once with bash-completion loaded (file names from _filedir) where it is
# installed.
#
#   completion_test.sh COMPLETIONS_DIR
set -uo pipefail
completions=$(cd "$1" && pwd) || exit 1
cases=$(cat <<'TABLE'
ruvocfg ''                          | --apply --check --export --help --no-mouse --version -h /C /NODV
ruvocfg --e                         | --export
ruvocfg -                           | --apply --check --export --help --no-mouse --version -h
ruvocfg /                           | /C /NODV
ruvocfg /c                          | /C
ruvocfg /nO                         | /NODV
ruvocfg /C S                        | SQUISH.CFG
ruvocfg /c ''                       | SQUISH.CFG areas.bbs my_areas.bbs sub
ruvocfg /C SQUISH.CFG ''            |
ruvocfg --apply ''                  | - SQUISH.CFG areas.bbs my_areas.bbs sub
ruvocfg --export a                  | areas.bbs
ruvocfg --check sub/                | sub/ruvo.toml
ruvocfg --export out.toml ''        |
ruvocfg /NODV ''                    | --no-mouse
ruvocfg --no-mouse /                | /NODV
ruvocfg /nodv --no-mouse ''         |
ruvocfg --help ''                   |
bbslift -                           | --dry-run --help --version -h
bbslift a                           | areas.bbs
bbslift ''                          | SQUISH.CFG areas.bbs my_areas.bbs sub
bbslift areas.bbs S                 | SQUISH.CFG
bbslift areas.bbs SQUISH.CFG ''     |
bbslift areas.bbs SQUISH.CFG 10 ''  |
bbslift --dry-run a                 | areas.bbs
bbslift --dry-run areas.bbs S       | SQUISH.CFG
bbslift --dry-run a.bbs S.CFG ''    |
bbslift --version ''                |
TABLE
)

run() {  # $1: a line of bash run before the completion files are read
    local work
    work=$(mktemp -d) || exit 1
    mkdir "$work/sub"
    touch "$work/SQUISH.CFG" "$work/areas.bbs" "$work/my areas.bbs" "$work/sub/ruvo.toml"
    # The table writes the space of "my areas.bbs" as _, so that a line stays words.
    (
        cd "$work" || exit 1
        bash --norc --noprofile -c '
            '"$1"'
            source "$1/ruvocfg" && source "$1/bbslift" || exit 1
            complete -p ruvocfg bbslift >/dev/null || exit 1
            status=0
            while IFS="|" read -r typed expected; do
                eval "COMP_WORDS=($typed)"
                COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
                COMP_LINE="${COMP_WORDS[*]}"
                COMP_POINT=${#COMP_LINE}
                COMPREPLY=()
                "_${COMP_WORDS[0]}" 2>/dev/null
                got=$(for w in "${COMPREPLY[@]}"; do echo "${w// /_}"; done | LC_ALL=C sort | xargs)
                want=$(echo $expected)
                if [ "$got" != "$want" ]; then
                    echo "$2: $typed: offered [$got], expected [$want]"
                    status=1
                fi
            done <<<"$3"
            exit $status' completion "$completions" "$2" "$cases"
    )
    local status=$?
    rm -rf "$work"
    return $status
}

status=0
run '' 'plain bash' || status=1
bash_completion=/usr/share/bash-completion/bash_completion
if [ -r "$bash_completion" ]; then
    run "source $bash_completion" 'with bash-completion' || status=1
fi
exit $status
