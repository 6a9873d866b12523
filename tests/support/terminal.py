"""A command alone on a pseudo-terminal, as a console program is alone in the
window Explorer gives it: script(1) runs it, and typed keys go to its input.

script(1) hands the line to $SHELL -c. Without `exec` a shell that stays
behind shares the terminal's process group, so a typed Ctrl+C ends that
shell too (dash, as /bin/sh, dies of it at once) and its status, 130, would
stand for the program's. With `exec` the program is the terminal's only
process, whatever $SHELL is."""
import shlex
import subprocess


def start_on_terminal(command, folder):
    """The running script(1), with `command` started in `folder`; its stdin
    is the keyboard, its stdout what the terminal shows."""
    line = "exec " + " ".join(shlex.quote(word) for word in command)
    return subprocess.Popen(["script", "-qec", line, "/dev/null"], cwd=folder,
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE)
