#!/usr/bin/python3
"""Prints the values of a settings INI file as JSON: {"key\\path\\name": value},
key paths lower-case, read with configparser independently of the program."""
import configparser
import json
import sys
import urllib.parse

parser = configparser.ConfigParser(interpolation=None, strict=False)
parser.optionxform = str
parser.read(sys.argv[1], encoding="utf-8")
values = {}
for section in parser.sections():
    for key, value in parser.items(section):
        path = key if section == "General" else section + "\\" + key
        path = urllib.parse.unquote(path).replace("/", "\\").lower()
        if len(value) >= 2 and value[0] == value[-1] == '"':
            value = value[1:-1]
        values[path] = value
print(json.dumps(values))
