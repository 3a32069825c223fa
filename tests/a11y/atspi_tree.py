#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Pendrax developers
# SPDX-License-Identifier: MIT
"""Reads a running Qt program's accessible tree from the AT-SPI bus, as a screen reader does.

    atspi_tree.py dump APP SCENARIO -- PROGRAM ARGS...   prints the tree of PROGRAM, named APP
    atspi_tree.py check APP SCENARIO -- PROGRAM ARGS...  checks what a person must hear
                                                          (SCENARIO: demo or host)

It starts the program itself, once it listens for events, so that the program's first
announcements are heard. Run it in a D-Bus session of its own (dbus-run-session) on an X
server, with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1; PENDRAX_STDERR names the file that receives
the program's standard error.
"""

import os
import re
import subprocess
import sys
import time

import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

warnings.simplefilter("ignore", DeprecationWarning)

STATES = ("focusable", "focused", "selectable", "selected", "showing", "visible")


def find_app(name, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                return app
        time.sleep(0.1)
    raise SystemExit(f"no application named {name!r} on the accessibility bus")


def text_of(node):
    t = node.get_text_iface()
    if t is None:
        return None
    return t.get_text(0, t.get_character_count())


def describe(node):
    role = node.get_role_name()
    name = node.get_name()
    states = node.get_state_set()
    shown = [s for s in STATES if states.contains(getattr(Atspi.StateType, s.upper()))]
    ext = node.get_extents(Atspi.CoordType.WINDOW)
    line = f"{role} {name!r} {ext.width}x{ext.height}"
    text = text_of(node)
    if text is not None and role not in ("text",):
        line += f" text={text!r}"
    value = node.get_value_iface()
    if value is not None:
        line += f" value={value.get_current_value():g}"
    actions = node.get_action_iface()
    if actions is not None and actions.get_n_actions() > 0:
        line += " actions=" + ",".join(actions.get_action_name(i) for i in range(actions.get_n_actions()))
    if shown:
        line += " [" + " ".join(shown) + "]"
    return line


def walk(node, depth=0, out=None):
    out = [] if out is None else out
    out.append((depth, node))
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            walk(child, depth + 1, out)
    return out


def dump(app):
    for depth, node in walk(app):
        print("  " * depth + describe(node))


class Failures:
    def __init__(self):
        self.items = []

    def check(self, ok, what):
        if not ok:
            self.items.append(what)
            print("FAIL: " + what)


COMPONENT_NAME = re.compile(r"^(PageControl|Memo|Image|Panel|Pendrax|StaticText|Label|BitBtn|"
                            r"Clock\d|DateTimePicker|TrackBar|CheckBox)\w*$")


# Every event of these kinds since before the program started: the program's first
# announcements come as soon as it shows its window.
EVENTS = []
EVENT_KINDS = ("object:text-changed:insert", "object:state-changed:selected")


def record(event):
    EVENTS.append((event.type, event.source.get_name(), event.detail1, event.any_data))


LISTENER = Atspi.EventListener.new(record)


def wait_for_event(predicate, timeout):
    """Waits for a recorded event that predicate accepts; returns those there are."""
    end = time.monotonic() + timeout
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        got = [e for e in EVENTS if predicate(e)]
        if got:
            return got
        time.sleep(0.01)
    return []


def check_common(app, fail):
    nodes = [n for _, n in walk(app)]
    for n in nodes[1:]:
        name = n.get_name()
        fail.check(not COMPONENT_NAME.match(name or ""), f"component name reaches a person: {describe(n)}")
        fail.check(n.get_role_name() != "unknown", f"role unknown: {describe(n)}")
    return nodes


def check_demo(app, fail):
    nodes = check_common(app, fail)
    clocks = [n for n in nodes if re.fullmatch(r"\d\d:\d\d:\d\d", text_of(n) or "")]
    fail.check(len(clocks) >= 1, "no clock shows its time as text")
    for c in clocks:
        fail.check(c.get_role_name() == "label", f"a clock is not a label: {describe(c)}")
        fail.check(bool(c.get_name()), f"a clock has no name: {describe(c)}")
    tabs = [n for n in nodes if n.get_role_name() == "page tab"]
    fail.check(len(tabs) == 7, f"{len(tabs)} tabs, not 7")
    selected = [t for t in tabs if t.get_state_set().contains(Atspi.StateType.SELECTED)]
    fail.check(len(selected) == 1, f"{len(selected)} tabs selected")
    for t in tabs:
        states = t.get_state_set()
        fail.check(states.contains(Atspi.StateType.SELECTABLE), f"tab not selectable: {describe(t)}")
        ext = t.get_extents(Atspi.CoordType.WINDOW)
        fail.check(ext.width > 0 and ext.height > 0, f"tab without a size: {describe(t)}")
        a = t.get_action_iface()
        fail.check(a is not None and a.get_n_actions() > 0, f"tab without an action: {describe(t)}")
    sliders = {n.get_name() for n in nodes if n.get_role_name() == "slider"}
    pages = {n.get_name(): n for n in tabs}
    # Pressing a tab shows its page and tells the client that it is selected.
    target = pages.get("Clock with controls")
    if target is not None:
        target.get_action_iface().do_action(0)
        got = wait_for_event(lambda e: e[0].startswith("object:state-changed:selected")
                             and e[1] == "Clock with controls" and e[2] == 1, 5)
        fail.check(bool(got), "no selected event for the pressed tab")
        fail.check(target.get_state_set().contains(Atspi.StateType.SELECTED), "pressed tab not selected")
        sliders = {n.get_name() for _, n in walk(app) if n.get_role_name() == "slider"}
        fail.check({"Hours", "Minutes", "Seconds"} <= sliders, f"sliders not named by their labels: {sliders}")


def check_announcement(app, fail, name_pattern):
    """One announcement of a clock's time arrives as a text change."""
    def is_clock(event):
        return (event[0].startswith("object:text-changed:insert")
                and re.fullmatch(r"\d\d:\d\d:\d\d", str(event[3]))
                and re.search(name_pattern, event[1] or ""))

    got = wait_for_event(is_clock, 10)
    fail.check(len(got) >= 1, "no announcement of a clock's time arrived")
    for e in got:
        print(f"announcement: {e[1]!r} {e[3]}")


def check_form(app, fail):
    """pendrax-form show tests/a11y/ClocksOnPages.dfm: clocks named by their label, their hint,
    or "Clock"; the page not shown is a tab, and pressing it shows its clock."""
    nodes = check_common(app, fail)
    clocks = {n.get_name(): text_of(n) for n in nodes
              if re.fullmatch(r"\d\d:\d\d:\d\d", text_of(n) or "")}
    fail.check(set(clocks) == {"Home", "The time in Tokyo"}, f"clocks shown: {clocks}")
    tabs = {n.get_name(): n for n in nodes if n.get_role_name() == "page tab"}
    fail.check(set(tabs) == {"Here", "There"}, f"tabs: {sorted(tabs)}")
    there = tabs.get("There")
    if there is None:
        return
    fail.check(there.get_child_count() == 0, "the page not shown is there")
    there.get_action_iface().do_action(0)
    got = wait_for_event(lambda e: e[0].startswith("object:state-changed:selected")
                         and e[1] == "There" and e[2] == 1, 5)
    fail.check(bool(got), "no selected event for There")
    shown = [n for _, n in walk(there) if re.fullmatch(r"\d\d:\d\d:\d\d", text_of(n) or "")]
    fail.check([n.get_name() for n in shown] == ["Clock"], f"clocks on There: {shown}")


def check_host(app, fail):
    nodes = check_common(app, fail)
    clocks = [n for n in nodes if re.fullmatch(r"\d\d:\d\d:\d\d", text_of(n) or "")
              and n.get_role_name() == "label"]
    fail.check(len(clocks) == 3, f"{len(clocks)} clocks, not 3")
    for c in clocks:
        fail.check(bool(c.get_name()), f"a clock has no name: {describe(c)}")


def tick(app, fail, seconds):
    """Shows "Clock with controls", ticks Tick as a person would, and lets it tick."""
    nodes = [n for _, n in walk(app)]
    tab = next((n for n in nodes if n.get_role_name() == "page tab"
                and n.get_name() == "Clock with controls"), None)
    fail.check(tab is not None, "no tab Clock with controls")
    if tab is None:
        return
    tab.get_action_iface().do_action(0)
    box = None
    end = time.monotonic() + 5
    while box is None and time.monotonic() < end:
        box = next((n for _, n in walk(app) if n.get_role_name() == "check box"
                    and n.get_name() == "Tick"), None)
        time.sleep(0.05)
    fail.check(box is not None, "no check box Tick")
    if box is None:
        return
    # As a person does: the focus on the box, then the space bar.
    box.get_component_iface().grab_focus()
    time.sleep(0.2)
    subprocess.run(["xdotool", "key", "space"], check=True)
    end = time.monotonic() + 5
    while not box.get_state_set().contains(Atspi.StateType.CHECKED) and time.monotonic() < end:
        time.sleep(0.02)
    fail.check(box.get_state_set().contains(Atspi.StateType.CHECKED), "Tick is not checked")
    print(f"ticking at {time.monotonic():.3f}", flush=True)
    time.sleep(seconds)
    subprocess.run(["xdotool", "key", "space"], check=True)


def main():
    mode, name = sys.argv[1], sys.argv[2]
    program = sys.argv[sys.argv.index("--") + 1:]
    for kind in EVENT_KINDS:
        LISTENER.register(kind)
    with open(os.environ.get("PENDRAX_STDERR", os.devnull), "w") as err:
        process = subprocess.Popen(program, stdout=subprocess.DEVNULL, stderr=err)
    try:
        return run(mode, name)
    finally:
        process.terminate()
        process.wait()


def run(mode, name):
    app = find_app(name)
    if mode == "dump":
        dump(app)
        return 0
    fail = Failures()
    scenario = sys.argv[3]
    if scenario == "demo":
        check_demo(app, fail)
        check_announcement(app, fail, r".")
    elif scenario == "form":
        check_form(app, fail)
        check_announcement(app, fail, r"Home|Tokyo|Clock")
    elif scenario == "tick":
        tick(app, fail, float(os.environ.get("PENDRAX_TICK_SECONDS", "5")))
    elif scenario == "host":
        check_host(app, fail)
        check_announcement(app, fail, r"Clock|time|ahead|hand")
    dump(app) if fail.items else None
    print(f"{len(fail.items)} failures")
    return 1 if fail.items else 0


if __name__ == "__main__":
    sys.exit(main())
