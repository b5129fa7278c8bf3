#!/usr/bin/python3
"""Checks every language's texts against the generated key list.

Usage: check_coverage.py KEYS TEXTS_DIR COMPLETE

KEYS lists "FORM<TAB>KEY" lines (the forms' captions and the message texts, the
latter under the form "message"). Each TEXTS_DIR/<locale>.lang has a [Captions]
section of "KEY=text" lines and a [Messages] section of "English=text" lines.
Fails when a table holds a key no form or message has (a stale key), when a line
is no entry, or when a language named in COMPLETE (one locale a line) lacks a
message or a main-window caption. Prints the coverage of every language.
"""
import re
import sys
from pathlib import Path

# Locales of the codes 1 to 34, in code order.
LOCALES = ["pt_BR", "ca", "zh_CN", "zh_TW", "da", "nl", "fr", "de", "it", "pt", "ru", "es",
           "sv", "nb", "ja", "pl", "sl", "tr", "hu", "gl", "ar", "he", "uk", "ko", "id", "fi",
           "sk", "el", "ro", "sr", "fa", "cs", "hi", "ur"]


def unescape_message_key(line):
    """The English key of a message line (up to the first unescaped '=')."""
    out, i = [], 0
    while i < len(line):
        c = line[i]
        if c == "=":
            return "".join(out), line[i + 1:]
        if c == "\\" and i + 1 < len(line):
            i += 1
            out.append({"r": "\r", "n": "\n"}.get(line[i], line[i]))
        else:
            out.append(c)
        i += 1
    return None, None


def read_keys(path):
    forms = {}
    for line in Path(path).read_text(encoding="utf-8").splitlines():
        form, _, key = line.partition("\t")
        if form == "message":
            key, _ = unescape_message_key(key + "=")
        forms.setdefault(form, set()).add(key)
    return forms


def read_language(path):
    captions, messages, faults = {}, {}, []
    section = None
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if line in ("[Captions]", "[Messages]"):
            section = line
            continue
        if not line or line.startswith("#"):
            continue
        if section == "[Captions]":
            key, sep, text = line.partition("=")
            if not sep or not key or not text.strip():
                faults.append(f"{path.name}:{number}: not an entry: {line!r}")
            elif key in captions:
                faults.append(f"{path.name}:{number}: key twice: {key!r}")
            else:
                captions[key] = text
        elif section == "[Messages]":
            key, text = unescape_message_key(line)
            if key is None or not text:
                faults.append(f"{path.name}:{number}: not an entry: {line!r}")
            elif key in messages:
                faults.append(f"{path.name}:{number}: message twice: {key!r}")
            else:
                messages[key] = text
        else:
            faults.append(f"{path.name}:{number}: outside a section: {line!r}")
    return captions, messages, faults


def percent(have, total):
    return 100.0 * have / total if total else 100.0


def main():
    keys_path, texts_dir, complete_path = sys.argv[1:4]
    forms = read_keys(keys_path)
    english_messages = forms.pop("message", set())
    caption_keys = set().union(*forms.values()) if forms else set()
    complete = {l.strip() for l in Path(complete_path).read_text().splitlines()
                if l.strip() and not l.startswith("#")}
    faults = []
    print(f"{len(english_messages)} messages; captions: " +
          ", ".join(f"{form} {len(keys)}" for form, keys in sorted(forms.items())))
    print(f"{'language':8} {'messages':>9} {'main':>7} " +
          " ".join(f"{form:>8}" for form in sorted(forms) if form != "main") + "  status")
    for locale in LOCALES:
        path = Path(texts_dir) / f"{locale}.lang"
        if not path.exists():
            print(f"{locale:8} {'-':>9} {'-':>7}  no texts")
            if locale in complete:
                faults.append(f"{locale}: listed as complete but has no texts")
            continue
        captions, messages, line_faults = read_language(path)
        faults += line_faults
        faults += [f"{locale}: stale caption key {k!r}" for k in sorted(set(captions) - caption_keys)]
        faults += [f"{locale}: stale message {k!r}" for k in sorted(set(messages) - english_messages)]
        msg = percent(len(english_messages & set(messages)), len(english_messages))
        cover = {form: percent(len(keys & set(captions)), len(keys)) for form, keys in forms.items()}
        full = msg == 100.0 and cover.get("main", 100.0) == 100.0
        status = "complete" if full else "incomplete"
        if locale in complete and not full:
            missing = sorted((english_messages - set(messages)) | (forms.get("main", set()) - set(captions)))
            faults.append(f"{locale}: listed as complete but lacks {len(missing)}: {missing[:8]}")
        elif locale not in complete and full:
            status += " (not yet listed as complete)"
        print(f"{locale:8} {msg:8.1f}% {cover.get('main', 100.0):6.1f}% " +
              " ".join(f"{cover[f]:7.1f}%" for f in sorted(forms) if f != "main") + f"  {status}")
    for fault in faults:
        print("FAULT:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
