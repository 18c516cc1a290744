#!/usr/bin/env python3
"""Compiles language_ja.ts into language_ja.qm (the toolkit's binary catalog
format), for machines without the toolkit's lrelease. Standard library only.

Run: python3 src/gui/translations/make_qm.py
"""
import os
import struct
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
MAGIC = bytes([0x3C, 0xB8, 0x64, 0x18, 0xCA, 0xEF, 0x9C, 0x95, 0xCD, 0x21, 0x1C, 0xBF, 0x60, 0xA1, 0xBD, 0xDD])
TAG_END, TAG_TRANSLATION, TAG_SOURCE, TAG_CONTEXT = 1, 3, 6, 7
HASHES, MESSAGES, LANGUAGE = 0x42, 0x69, 0xA7


def elf_hash(data):
    h = 0
    for byte in data:
        h = ((h << 4) + byte) & 0xFFFFFFFF
        g = h & 0xF0000000
        if g:
            h ^= g >> 24
        h &= ~g & 0xFFFFFFFF
    return h or 1


def section(tag, data):
    return bytes([tag]) + struct.pack(">I", len(data)) + data


def compile_ts(ts_path, qm_path):
    root = ET.parse(ts_path).getroot()
    messages = bytearray()
    hashes = []
    for context in root.findall("context"):
        name = context.findtext("name").encode("utf-8")
        for message in context.findall("message"):
            source = message.findtext("source").encode("utf-8")
            translation = message.findtext("translation").encode("utf-16-be")
            offset = len(messages)
            messages += bytes([TAG_TRANSLATION]) + struct.pack(">I", len(translation)) + translation
            messages += bytes([TAG_SOURCE]) + struct.pack(">I", len(source)) + source
            messages += bytes([TAG_CONTEXT]) + struct.pack(">I", len(name)) + name
            messages += bytes([TAG_END])
            hashes.append((elf_hash(source), offset))
    hashes.sort()
    table = b"".join(struct.pack(">II", h, o) for h, o in hashes)
    language = root.get("language", "").encode("latin-1")
    with open(qm_path, "wb") as out:
        out.write(MAGIC + section(LANGUAGE, language) + section(HASHES, table) + section(MESSAGES, bytes(messages)))


compile_ts(os.path.join(HERE, "language_ja.ts"), os.path.join(HERE, "language_ja.qm"))
