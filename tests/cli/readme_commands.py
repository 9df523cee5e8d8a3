#!/usr/bin/env python3
"""Runs every quentaro-cli command line that the README shows in its code blocks, as shown,
against the shipped files and a unit emulator, and fails on any that does not do what it
says.

    readme_commands.py README BIN_DIR

A line is run when, after the shell's continuation lines are joined, it calls quentaro-cli
(as `quentaro-cli` or `build/bin/quentaro-cli`); a here-document (`cat > FILE <<'EOF'`) is
run too, since the lines after it read what it writes. Such a line is left out only when it is
marked as an example that needs a unit or a machine set up otherwise: a shell comment on
the line holding "needs a unit", or a cron line (five time fields first).

What a line finds:
- its working directory is a scratch git repository (so `git diff` and `git add` work);
- every FILE.qsf it names that does not exist yet (and that is not what `get` writes) is a
  copy of the shipped default settings file;
- /tmp/ stands for the scratch directory, and every /dev/tty* or /dev/pts/* device for the
  emulator's pseudo-terminal; `--port 1` / COM1 reach the emulator through a port link;
- the lines run in the README's order, so what one writes the next can read.
A line passes when it exits 0 (a `diff` or `lint` may also exit 1: different files and
findings are answers).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

NEEDS_UNIT = "needs a unit"
CRON = re.compile(r"^\s*(\S+\s+){5}\S*quentaro")


HEREDOC = re.compile(r"<<-?\s*'?(\w+)'?")


def code_lines(readme):
    """The command lines of the code blocks: continuation lines joined, a here-document
    kept whole with the line that starts it."""
    lines, block, pending, heredoc = [], False, "", None
    with open(readme, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            text = raw.rstrip("\n")
            if heredoc:
                heredoc[1].append(text)
                if text.strip() == heredoc[0]:
                    lines.append((heredoc[2], "\n".join(heredoc[1])))
                    heredoc = None
                continue
            if text.strip().startswith("```"):
                block = not block
                pending = ""
                continue
            if not block:
                continue
            if text.rstrip().endswith("\\"):
                pending += text.rstrip()[:-1] + " "
                continue
            match = HEREDOC.search(text)
            if match:
                heredoc = (match.group(1), [pending + text], number)
                pending = ""
                continue
            lines.append((number, pending + text))
            pending = ""
    return lines


def strip_comment(line):
    # A '#' that starts a word outside quotes begins a comment.
    quote = None
    for i, c in enumerate(line):
        if quote:
            if c == quote:
                quote = None
        elif c in "'\"":
            quote = c
        elif c == "#" and (i == 0 or line[i - 1].isspace()):
            return line[:i], line[i:]
    return line, ""


def main():
    readme, bin_dir = sys.argv[1], os.path.abspath(sys.argv[2])
    cli = os.path.join(bin_dir, "quentaro-cli")
    emulator_program = os.path.join(bin_dir, "quentaro-emulator")
    default = os.path.join(bin_dir, "data", "6", "61dflt.qsf")
    scratch = tempfile.mkdtemp(prefix="readme-commands-")
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = os.path.join(scratch, ".config")
    env["XDG_STATE_HOME"] = os.path.join(scratch, ".state")
    env["HOME"] = scratch
    env["GIT_AUTHOR_NAME"] = env["GIT_COMMITTER_NAME"] = "Station"
    env["GIT_AUTHOR_EMAIL"] = env["GIT_COMMITTER_EMAIL"] = "station@example.invalid"
    env.pop("QUENTARO_DATA_DIR", None)
    subprocess.run(["git", "init", "-q", scratch], check=True)

    emulator = subprocess.Popen([emulator_program], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, env=env, text=True)
    failures, ran, skipped = 0, 0, 0
    try:
        pty = emulator.stdout.readline().strip()
        if not pty.startswith("/dev/"):
            print("FAIL: the emulator named no line")
            return 1
        ports = os.path.join(env["XDG_CONFIG_HOME"], "Halvex", "QuentaroS", "ports")
        os.makedirs(ports)
        os.symlink(pty, os.path.join(ports, "COM1"))

        for number, line in code_lines(readme):
            if "\n" in line and not re.search(r"quentaro-cli\b", line):
                # A here-document that writes a file the next lines read.
                made = subprocess.run(["bash", "-c", line.replace("/tmp/", scratch + "/")],
                                      cwd=scratch, env=env, capture_output=True, text=True)
                if made.returncode != 0:
                    failures += 1
                    print(f"FAIL: README:{number}: {line.splitlines()[0]}\n  {made.stderr.strip()}")
                continue
            command, comment = strip_comment(line)
            if not re.search(r"(^|[\s/;&|(])quentaro-cli\b", command):
                continue
            if NEEDS_UNIT in comment or CRON.match(command):
                skipped += 1
                continue
            shown = command.strip()
            # The README's own paths first: the program's path may itself lie under /tmp.
            command = command.replace("/tmp/", scratch + "/")
            command = re.sub(r"/dev/(?:tty[A-Za-z]*[0-9]+|pts/[0-9N]+)", pty, command)
            command = re.sub(r"(?<![\w/.-])(?:\S*/)?build/bin/quentaro-cli\b", cli, command)
            command = re.sub(r"(?<![\w/.-])quentaro-cli\b", cli, command)
            words = command.split()
            for i, word in enumerate(words):
                if not word.endswith(".qsf") or word.startswith("-"):
                    continue
                path = word if os.path.isabs(word) else os.path.join(scratch, word)
                writes = i > 0 and words[i - 1] in ("get", "-o")
                if not writes and not os.path.exists(path):
                    shutil.copyfile(default, path)
            result = subprocess.run(["bash", "-c", command], cwd=scratch, env=env,
                                    capture_output=True, text=True, timeout=120)
            # diff and lint answer with 1: the files differ, there are findings.
            allowed = {0, 1} if re.search(r"quentaro-cli\s+(diff|lint)\b", command) else {0}
            ran += 1
            if result.returncode in allowed:
                print(f"ok: README:{number}: {shown}")
            else:
                failures += 1
                print(f"FAIL: README:{number}: {shown}\n  exit {result.returncode}\n"
                      f"  {result.stderr.strip()}")
    finally:
        emulator.terminate()
        try:
            emulator.wait(5)
        except subprocess.TimeoutExpired:
            emulator.kill()
        shutil.rmtree(scratch, ignore_errors=True)

    print(f"{ran - failures} passed, {failures} failed ({skipped} examples that need a unit)")
    if ran == 0:
        print("FAIL: the README shows no quentaro-cli command")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
