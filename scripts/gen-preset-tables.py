#!/usr/bin/env python3
"""Turns the preset voice catalogues under src/model-specs/data/ into plain C++
arrays, one source file per table. Run it after editing a data file:

    python3 scripts/gen-preset-tables.py

Voice tables (<model>_preset_voices.tsv) and folder trees
(<model>_preset_folders.tsv) become PresetVoiceData_<Model>.cpp; the Corvik5's
preset element rows (corvik5_preset_elements.tsv) become
PresetElementData_Corvik5.cpp. Each data file's header describes its columns.
The script checks what the catalogue code relies on (ascending unique
addresses, every voice in exactly one folder whose path leads to its file,
folders built after the folders they hold, element rows that form a search
tree) and stops with the file and line of the first fault.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src", "model-specs")
DATA = os.path.join(SRC, "data")

NAME_CHARS = re.compile(r"^[A-Za-z0-9 !&'+\-_]+$")
PITCHES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
WILDCARD = "*"
SEARCH_FIELDS = ["bankCount", "noteLimitHi", "noteLimitLo", "velocityLimitHi", "velocityLimitLo",
                 "oscillatorBankEnable", "triggerBankEnable", "panBankEnable", "lfoBankEnable",
                 "pitchBankEnable", "amplitudeBankEnable", "filterBankEnable", "eqBankEnable"]
WAVEFORM_COUNT = 4044


def fail(where, message):
    sys.exit("%s: %s" % (where, message))


def note_name(note):
    return "%s%d" % (PITCHES[note % 12], note // 12 - 2)


def rows(name):
    out = []
    with open(os.path.join(DATA, name), encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            out.append(("%s:%d" % (name, number), line.split("\t")))
    return out


def address(where, text):
    parts = text.split("/")
    if len(parts) != 3 or not all(p.isdigit() and int(p) < 128 for p in parts):
        fail(where, "bad voice address %r" % text)
    return tuple(int(p) for p in parts)


def stand_in_name(key):
    return "VCE_%03d_%03d_%03d" % key


def note_list(where, layout):
    """Keys and sound names of a kit: "N", "A-B" or "N=SOUND" items."""
    out = []
    for item in layout.split("|"):
        sound = ""
        if "=" in item:
            item, sound = item.split("=", 1)
        if re.match(r"^\d+-\d+$", item):
            a, b = (int(x) for x in item.split("-"))
            if sound or a > b:
                fail(where, "bad key run %r" % item)
            out += [(n, "") for n in range(a, b + 1)]
        elif item.isdigit():
            out.append((int(item), sound))
        else:
            fail(where, "bad key %r" % item)
    notes = [n for n, _ in out]
    if len(set(notes)) != len(notes) or not all(0 <= n < 128 for n in notes):
        fail(where, "kit keys must be distinct MIDI notes")
    return out


def element_labels(where, layout, kit):
    if kit:
        if not layout.startswith("K"):
            fail(where, "a drum kit's elements begin with K")
        body = layout[1:].lstrip("~")
        return ["[%s] %s" % (note_name(n), sound) for n, sound in note_list(where, body)]
    if layout.startswith("K"):
        fail(where, "a normal voice has key ranges, not kit keys")
    if layout.startswith("?"):
        count = int(layout[1:] or "1")
        if not 1 <= count <= 8:
            fail(where, "a normal voice has 1 to 8 elements")
        ranges = [(0, 127)] * count
    else:
        ranges = []
        for item in layout.split(";"):
            m = re.match(r"^(\d+)-(\d+)$", item)
            if not m or int(m.group(1)) > int(m.group(2)) or int(m.group(2)) > 127:
                fail(where, "bad key range %r" % item)
            ranges.append((int(m.group(1)), int(m.group(2))))
        if not 1 <= len(ranges) <= 8:
            fail(where, "a normal voice has 1 to 8 elements")
    return ["Element #%03d[%s:%s]" % (i + 1, note_name(lo), note_name(hi)) for i, (lo, hi) in enumerate(ranges)]


def read_voices(name, kit_banks):
    voices = []
    by_key = {}
    entries = rows(name)
    for where, fields in entries:
        if len(fields) != 6:
            fail(where, "expected six TAB-separated fields")
        key = address(where, "/".join(fields[:3]))
        if voices and key <= voices[-1]["key"]:
            fail(where, "voices must be in ascending order of address")
        voices.append({"where": where, "key": key, "name": fields[3], "folder": fields[4].lstrip("~"),
                       "elements": fields[5]})
        by_key[key] = voices[-1]
    for v in voices:
        where, name_field = v["where"], v["name"]
        if name_field == "?":
            v["name"] = stand_in_name(v["key"])
        elif name_field.startswith("="):
            other = address(where, name_field[1:])
            if other not in by_key or by_key[other]["key"] >= v["key"]:
                fail(where, "a shared name refers to an earlier voice")
            v["name"] = stand_in_name(other)
        elif not NAME_CHARS.match(name_field) or not 3 <= len(name_field) <= 19:
            fail(where, "bad voice name %r" % name_field)
        kit = v["key"][0] in kit_banks
        top = v["folder"].split("/")[0]
        if top != ("DRUM_KIT" if kit else "EKB_LEGACY"):
            fail(where, "a voice of bank %d lies in the wrong type folder" % v["key"][0])
        v["path"] = v["folder"] + "/" + v["name"] + ".uvf"
        v["labels"] = element_labels(where, v["elements"], kit)
    return voices, by_key


def read_folders(name, voices, by_key):
    folders = []
    index = {}
    members = {}
    for v in voices:
        members.setdefault(v["folder"], []).append(v)
    listed = set()
    for where, fields in rows(name):
        if len(fields) != 3 or fields[0] not in ("D", "F"):
            fail(where, "expected kind, folder and content")
        kind, path, content = fields
        if path in index:
            fail(where, "folder %r appears twice" % path)
        folder = {"path": path, "name": path.rsplit("/", 1)[-1], "children": [], "voices": []}
        if kind == "D":
            names = content.split("|")
            if len(set(names)) != len(names):
                fail(where, "sub-folder names repeat")
            for child in names:
                child_path = (path + "/" if path else "") + child
                if child_path not in index:
                    fail(where, "sub-folder %r must come before its parent" % child_path)
                folder["children"].append(index[child_path])
        else:
            mine = members.get(path, [])
            given = []
            for item in content.split("|"):
                if item == WILDCARD:
                    given.append(WILDCARD)
                    continue
                key = address(where, item)
                if key not in by_key or by_key[key]["folder"] != path:
                    fail(where, "voice %s is not one of this folder's" % item)
                given.append(key)
            if given.count(WILDCARD) > 1 or len(set(given)) != len(given):
                fail(where, "a voice or '*' is listed twice")
            named = set(k for k in given if k != WILDCARD)
            rest = sorted((v["key"] for v in mine if v["key"] not in named),
                          key=lambda k: (k[0], k[2], k[1]))
            if rest and WILDCARD not in given:
                fail(where, "the order leaves out voices of the folder")
            order = []
            for item in given:
                order += rest if item == WILDCARD else [item]
            folder["voices"] = [voices.index(by_key[k]) for k in order]
            listed.update(order)
        index[path] = len(folders)
        folders.append(folder)
    for v in voices:
        if v["key"] not in listed:
            fail(v["where"], "voice lies in no folder of the tree")
    parents = {}
    for i, f in enumerate(folders):
        for c in f["children"]:
            if c in parents:
                fail(name, "folder %r has two parents" % folders[c]["path"])
            parents[c] = i
    for root in ("EKB_LEGACY", "DRUM_KIT"):
        if root not in index:
            fail(name, "the tree has no folder %r" % root)
    return folders, index


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write(unit, sources, body):
    text = ("// Generated by scripts/gen-preset-tables.py from %s.\n"
            "// Do not edit: change the data files and run the script again.\n\n"
            '#include "model-specs/PresetCatalogData.h"\n\n'
            "namespace Instrument {\nnamespace ModelSpec {\nnamespace data {\n\n"
            "%s\n} // namespace data\n} // namespace ModelSpec\n} // namespace Instrument\n"
            % (", ".join(sources), body))
    path = os.path.join(SRC, unit)
    old = open(path, encoding="ascii").read() if os.path.exists(path) else None
    if old != text:
        with open(path, "w", encoding="ascii") as f:
            f.write(text)
        print("wrote", os.path.relpath(path, ROOT))


def generate_catalogue(model, kit_banks):
    lower = model.lower()
    voice_file = "%s_preset_voices.tsv" % lower
    folder_file = "%s_preset_folders.tsv" % lower
    voices, by_key = read_voices(voice_file, kit_banks)
    folders, index = read_folders(folder_file, voices, by_key)
    prefix = "%sPreset" % lower
    out = []
    labels = []
    out.append("const char *const %sLabels[] = {" % prefix)
    for v in voices:
        v["first"] = len(labels)
        labels += v["labels"]
        out.append("    " + ", ".join(quoted(label) for label in v["labels"]) + ",")
    out.append("};\n")
    out.append("const PresetVoiceRow %sVoices[] = {" % prefix)
    for v in voices:
        msb, lsb, program = v["key"]
        out.append("    {0x%02X%02X%02Xu, %s, %s, %d, %d}," % (msb, lsb, program, quoted(v["name"]),
                                                         quoted(v["path"]), v["first"], len(v["labels"])))
    out.append("};\n")
    children = []
    members = []
    out.append("const PresetFolderRow %sFolders[] = {" % prefix)
    for f in folders:
        out.append("    {%s, %d, %d, %d, %d}," % (quoted(f["name"]), len(children), len(f["children"]),
                                               len(members), len(f["voices"])))
        children += f["children"]
        members += f["voices"]
    out.append("};\n")
    for array, values in (("FolderChildren", children), ("FolderVoices", members)):
        out.append("const std::uint16_t %s%s[] = {" % (prefix, array))
        for i in range(0, len(values), 16):
            out.append("    " + ", ".join(str(x) for x in values[i:i + 16]) + ",")
        out.append("};\n")
    out.append("const PresetCatalogueData %sCatalogue = {\n"
               "    %sVoices, %d, %sLabels, %d,\n"
               "    %sFolders, %d, %sFolderChildren, %sFolderVoices,\n"
               "    %d, %d,\n};" % (lower, prefix, len(voices), prefix, len(labels), prefix, len(folders),
                                    prefix, prefix, index["EKB_LEGACY"], index["DRUM_KIT"]))
    write("PresetVoiceData_%s.cpp" % model, [voice_file, folder_file], "\n".join(out) + "\n")


def search_tree_check(where, group, field):
    """The rows of one waveform must form a search tree: at each field either
    every remaining row tests it or none does, and no two rows are alike."""
    if field == len(SEARCH_FIELDS):
        if len(group) > 1:
            fail(where, "two element rows of one waveform cannot be told apart")
        return
    tested = [r for r in group if r["fields"][field] is not None]
    if tested and len(tested) != len(group):
        fail(where, "field %s is tested by some rows of a branch and not by others" % SEARCH_FIELDS[field])
    if not tested:
        search_tree_check(where, group, field + 1)
        return
    for value in sorted(set(r["fields"][field] for r in group)):
        search_tree_check(where, [r for r in group if r["fields"][field] == value], field + 1)


def generate_element_search(catalogue_voices):
    data_file = "corvik5_preset_elements.tsv"
    elements = []
    for where, fields in rows(data_file):
        if len(fields) != 3 + len(SEARCH_FIELDS):
            fail(where, "expected waveform, %d fields, voice and element" % len(SEARCH_FIELDS))
        waveform = int(fields[0])
        if not 0 <= waveform < WAVEFORM_COUNT:
            fail(where, "waveform number out of range")
        values = [None if x == WILDCARD else int(x) for x in fields[1:1 + len(SEARCH_FIELDS)]]
        key = address(where, fields[-2])
        element = int(fields[-1])
        if key not in catalogue_voices or not 0 <= element < len(catalogue_voices[key]["labels"]):
            fail(where, "the answer names no element of a preset voice")
        if elements and (waveform, ) < (elements[-1]["waveform"], ):
            fail(where, "rows must be in ascending order of waveform number")
        elements.append({"where": where, "waveform": waveform, "fields": values, "key": key, "element": element})
    answers = [(e["key"], e["element"]) for e in elements]
    if len(set(answers)) != len(answers):
        fail(data_file, "an element is named twice")
    for waveform in sorted(set(e["waveform"] for e in elements)):
        group = [e for e in elements if e["waveform"] == waveform]
        search_tree_check(group[0]["where"], group, 0)
    out = ["// NT: the element's path does not test the field.",
           "constexpr std::int32_t NT = kPresetElementUntested;\n",
           "const PresetElementRow corvik5PresetElements[] = {"]
    for e in elements:
        tests = ", ".join("NT" if v is None else str(v) for v in e["fields"])
        out.append("    {%d, {%s}, %d, %d, %d, %d}," % ((e["waveform"], tests) + e["key"] + (e["element"],)))
    out.append("};\n")
    out.append("const std::size_t corvik5PresetElementCount = %d;\n" % len(elements))
    first = []
    position = 0
    for waveform in range(WAVEFORM_COUNT + 1):
        while position < len(elements) and elements[position]["waveform"] < waveform:
            position += 1
        first.append(position)
    out.append("// Row of the first element of each waveform number; one more for the end.")
    out.append("const std::uint16_t corvik5PresetElementFirst[%d] = {" % (WAVEFORM_COUNT + 1))
    for i in range(0, len(first), 24):
        out.append("    " + ", ".join(str(x) for x in first[i:i + 24]) + ",")
    out.append("};")
    write("PresetElementData_Corvik5.cpp", [data_file], "\n".join(out) + "\n")


def main():
    generate_catalogue("Arvena", kit_banks={126, 127})
    if os.path.exists(os.path.join(DATA, "corvik5_preset_voices.tsv")):
        generate_catalogue("Corvik5", kit_banks={120, 126, 127})
        voices, by_key = read_voices("corvik5_preset_voices.tsv", {120, 126, 127})
        if os.path.exists(os.path.join(DATA, "corvik5_preset_elements.tsv")):
            generate_element_search(by_key)


if __name__ == "__main__":
    main()
